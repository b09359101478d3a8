// The quote detail page's figures as the gateway gives them, through a relay that zeroes, negates
// or garbles them, then as the gateway's book has them: the quote header and the 交易 panel's
// quote card never show a price the gateway does not have, the 技术指标 gauge counts no verdict of
// bars the chart could not draw, and a price at the largest figure the app shows keeps the 交易
// panel inside the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "command/quote_commands.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/order_entry_service.h"
#include "pages/candlestick/bar_durations.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/current_info.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/create_order_form.h"
#include "pages/quote_detail/analysis.h"
#include "pages/quote_detail/indicator_gauge.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "quote_detail_page_fixture.h"
#include "rewritten_answers.h"
#include "sim_instruments.h"
#include "test_support.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/shrink_label.h"

namespace velkan {
namespace {

namespace cmd = gateway::cmd;
using goproto::quant::quote::BarInfo;
using local_gateway::ScriptedQuote;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The text a figure shows, whichever label draws it.
QString textOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* l = qobject_cast<const ShrinkLabel*>(w)) return l->text();
  return QStringLiteral("(none)");
}

// Every price of a bar set to `price`.
void setPrices(BarInfo& bar, double price) {
  for (auto set : {&BarInfo::set_open, &BarInfo::set_high, &BarInfo::set_low, &BarInfo::set_close,
                   &BarInfo::set_presettlementprice, &BarInfo::set_settlementprice, &BarInfo::set_preclose,
                   &BarInfo::set_uplimit, &BarInfo::set_downlimit})
    (bar.*set)(price);
}

class DetailFiguresTest : public test::QuoteDetailPageFixture {
 protected:
  local_gateway::sim::Market& market() { return gateway_->service<local_gateway::MarketService>().market(); }
  local_gateway::OrderEntryService& entry() { return gateway_->service<local_gateway::OrderEntryService>(); }
  const local_gateway::sim::Instrument& rebar() { return *market().mainContract("rb"); }

  // The page of the rebar main contract on screen, `width` wide; in a narrow window its 交易 panel
  // is opened from the bottom bar, as a user does.
  QuoteDetailPage* open(int width) {
    nav_->resize(width, 900);
    auto* page = new QuoteDetailPage(test::codeOf(rebar()), {});
    nav_->push(page);
    test::showExposed(nav_.get());
    if (!page->wide()) {
      QToolButton* trade = nullptr;
      for (auto* b : page->bottomBar()->findChildren<QToolButton*>())
        if (b->text() == QStringLiteral("交易")) trade = b;
      EXPECT_NE(trade, nullptr);
      if (trade) test::press(trade);
    }
    EXPECT_TRUE(test::waitUntil(
        [&] {
          auto* c = Registry::findOrNull<CreateOrderController>();
          return c && c->tick() && page->findChild<CreateOrderForm*>() &&
                 page->findChild<CreateOrderForm*>()->isVisible();
        },
        20000));
    return page;
  }
  static CandlestickChartController* chart() { return Registry::findOrNull<CandlestickChartController>(); }
  // Presses a favourite duration other than the one shown, as a user does, and waits for its bars:
  // the chart loads them anew.
  static void reloadBars(QuoteDetailPage* page) {
    auto* c = chart();
    ASSERT_TRUE(test::waitUntil([&] { return c && !c->loading(); }, 20000));
    const int duration = c->duration() == 900 ? 1800 : 900;
    QLabel* label = nullptr;
    for (QLabel* item : page->findChild<CandlestickWidget*>()->barDurations()->items())
      if (item->text() == barDurationLabel(duration)) label = item;
    ASSERT_NE(label, nullptr);
    test::press(label);
    ASSERT_TRUE(test::waitUntil([&] { return !c->loading() && c->duration() == duration; }, 20000));
  }
};

// A price of 0 is the gateway's way of saying it has none: the header shows "--" for it and for
// the change worked out from it, in no colour of a rise or a fall, and the 交易 panel's quote card
// says "--" for a last, ask or bid price of 0. Once the gateway answers its prices, the header and
// the card show the book's.
TEST_F(DetailFiguresTest, PricesTheGatewayDoesNotHaveReadAsDashes) {
  auto* page = open(1280);
  auto* header = page->findChild<CurrentInfo*>();
  ASSERT_NE(header, nullptr);
  test::press(header->toggle());
  ASSERT_TRUE(header->expanded());
  CreateOrderForm* form = page->findChild<CreateOrderForm*>();
  ASSERT_NE(form, nullptr);

  // What the header and the card show, in one line.
  const auto shown = [&] {
    QStringList parts{header->price()->text(), header->change()->text()};
    for (const auto& [label, value] : header->items())
      if (label == "最高价" || label == "最低价" || label == "昨结价" || label == "今结价")
        parts << label + " " + value;
    for (const char* name : {"cardLast", "cardAsk", "cardBid"})
      parts << textOf(form->quoteCard()->findChild<QWidget*>(QString::fromLatin1(name)));
    return parts.join(QStringLiteral(" | ")).toStdString();
  };
  const auto toned = [&] {
    for (QLabel* l : {header->price(), header->change()}) {
      const QColor c = l->palette().color(QPalette::WindowText);
      if (c == kRiseColor || c == kFallColor) return true;
    }
    return false;
  };
  const auto q = [&] { return market().quote(rebar()); };
  const auto price = [](double p) { return decimal(p, FigureKind::price).toStdString(); };

  // The instrument's quote where the gateway has one: its last price, and the day's range of the
  // three prices. The previous settlement is the book's.
  const ScriptedQuote quoted{.last = 3500, .bid1 = 3499, .ask1 = 3501};
  const std::string range = " | 最高价 3,501 | 最低价 3,499";
  const std::string card = " | 3,500 | 3,501 | 3,499";
  struct Case {
    const char* what;
    std::function<void(BarInfo&)> bar;  // the relay's change to the header's bars
    ScriptedQuote tick;
    std::function<std::string()> expected;
  };
  const Case cases[] = {
      {"no price at all", [](BarInfo& b) { setPrices(b, 0); }, ScriptedQuote{},
       [&] { return std::string("-- | -- | 最高价 -- | 最低价 -- | 昨结价 -- | 今结价 -- | -- | -- | --"); }},
      {"no previous settlement", [](BarInfo& b) { b.set_presettlementprice(0); }, quoted,
       [&] { return "3,500 | --" + range + " | 昨结价 -- | 今结价 --" + card; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto rewrite = k.bar;
    test::rewriteAnswers(*gateway_, cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, [rewrite](auto& reply) {
      for (auto& bar : *reply.mutable_infolist()) rewrite(bar);
    });
    entry().scriptQuote(rebar().instrumentId, k.tick);
    EXPECT_TRUE(test::waitUntil([&] { return shown() == k.expected(); }, 10000)) << shown();
    EXPECT_FALSE(toned()) << "a change not known is no rise and no fall";
  }

  // The gateway's own answers: the book's prices and the change from its previous settlement. Its
  // day has not closed, so it has no settlement price yet.
  gateway_->clearFaults();
  ASSERT_EQ(q().settlement, 0);
  const auto expected = [&] {
    const double change = (3500 - q().preSettlement) / q().preSettlement * 100;
    return "3,500 | " + changePercentText(change, true).toStdString() + range + " | 昨结价 " +
           price(q().preSettlement) + " | 今结价 --" + card;
  };
  EXPECT_TRUE(test::waitUntil([&] { return shown() == expected(); }, 10000)) << shown() << "\n" << expected();
  EXPECT_TRUE(toned());
}

// Bars whose prices cannot be true (0, below 0, no number) cannot be drawn, and no indicator has a
// value on them: the 技术指标 gauge shows "--" for every count, never 0 against 15 against 0. The
// bars the gateway then answers are counted, fifteen verdicts in all.
TEST_F(DetailFiguresTest, TheGaugeCountsNoVerdictOfBarsTheChartCouldNotDraw) {
  auto* page = open(1280);
  auto* analysis = page->findChild<Analysis*>();
  ASSERT_NE(analysis, nullptr);
  IndicatorAnalysis* gauge = analysis->gauge();
  const auto counts = [&] {
    return (QStringList{gauge->buyCount()->text(), gauge->holdCount()->text(), gauge->sellCount()->text()})
        .join(QLatin1Char(' '))
        .toStdString();
  };
  const struct {
    const char* what;
    double price;
  } cases[] = {{"prices of 0", 0}, {"prices below 0", -3500}, {"no numbers", kNaN}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const double p = k.price;
    test::rewriteAnswers(*gateway_, cmd::QUOTE_GET_BAR_REQ_CMD, [p](auto& reply) {
      for (auto& bar : *reply.mutable_infolist()) setPrices(bar, p);
    });
    ASSERT_NO_FATAL_FAILURE(reloadBars(page));
    ASSERT_FALSE(chart()->bars().empty()) << "the bars came, undrawable";
    EXPECT_TRUE(test::waitUntil([&] { return counts() == "-- -- --"; }, 10000)) << counts();
  }

  gateway_->clearFaults();
  ASSERT_NO_FATAL_FAILURE(reloadBars(page));
  const auto counted = [&] {
    const QStringList n = QString::fromStdString(counts()).split(QLatin1Char(' '));
    int sum = 0;
    for (const QString& c : n) {
      bool ok = false;
      sum += c.toInt(&ok);
      if (!ok) return -1;
    }
    return sum;
  };
  EXPECT_TRUE(test::waitUntil([&] { return counted() == 15; }, 10000)) << counts();
}

// At the largest price the app shows as a figure (a quote of 1e15) the 交易 panel keeps its width,
// beside the chart and in the sheet of a narrow window: the prices shrink or end in "…" in their
// places, and 平仓 stays whole in the window, where a press reaches it.
TEST_F(DetailFiguresTest, APriceAtTheBoundKeepsTheTradePanelInTheWindow) {
  const struct {
    const char* what;
    int width;
  } layouts[] = {{"beside the chart", 1280}, {"in the sheet", 800}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.what);
    entry().clearScripts();
    auto* page = open(layout.width);
    CreateOrderForm* form = page->findChild<CreateOrderForm*>();
    ASSERT_NE(form, nullptr);
    test::processPending();
    const int width = form->width();
    const QRect window = nav_->rect();
    entry().scriptQuote(rebar().instrumentId, {.last = kLargestFigure, .bid1 = kLargestFigure, .ask1 = kLargestFigure});
    ASSERT_TRUE(test::waitUntil(
        [&] { return Registry::find<CreateOrderController>().tick()->lastprice() == kLargestFigure; }, 10000));
    test::processPending();
    EXPECT_EQ(textOf(form->quoteCard()->findChild<QWidget*>(QStringLiteral("cardLast"))),
              decimal(kLargestFigure, FigureKind::price))
        << "a figure the app shows";
    EXPECT_EQ(form->width(), width) << "the panel widened";
    for (QPushButton* b : {form->buyButton(), form->sellButton(), form->closeButton()}) {
      const QRect inWindow(b->mapTo(nav_.get(), QPoint(0, 0)), b->size());
      EXPECT_TRUE(window.contains(inWindow)) << b->text().toStdString() << " is cut at " << inWindow.right();
    }
    QSignalSpy pressed(form->closeButton(), &QPushButton::clicked);
    test::press(form->closeButton());
    EXPECT_EQ(pressed.count(), 1) << "平仓 out of reach";
    nav_->pop();
    test::flushDeletes();
  }
}

}  // namespace
}  // namespace velkan
