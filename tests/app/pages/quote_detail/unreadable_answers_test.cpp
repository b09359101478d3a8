// The quote detail page with its chart and the 交易 panel beside it, opened while every answer of
// the gateway cannot be read: once it answers well again the page ends as after a good start,
// the chart drawn and the panel on the page's contract with its prices, without being opened
// again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>

#include "command/quote_commands.h"
#include "framework/page.h"
#include "framework/registry.h"
#include "framework/routes.h"
#include "gateway_outage.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/current_info.h"
#include "pages/candlestick/settings.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/instrument_select.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "local_gateway/services/market_service.h"
#include "quote_detail_page_fixture.h"
#include "sim_instruments.h"
#include "user_input.h"

namespace velkan {

namespace {

constexpr std::uint32_t kBars = gateway::cmd::QUOTE_GET_BAR_REQ_CMD.number;

class UnreadableAnswersPageTest : public test::QuoteDetailPageFixture {
 protected:
  void SetUp() override {
    QuoteDetailPageFixture::SetUp();
    if (HasFatalFailure()) return;
    nav_->resize(1280, 900);  // wide: the 交易 panel stands beside the chart
  }

  // What the chart and the 交易 panel show of the page's contract, in words.
  static std::string shown(QuoteDetailPage* page, const std::string& id) {
    const auto* chart = Registry::findOrNull<CandlestickChartController>();
    const auto* widget = page->findChild<CandlestickWidget*>();
    std::string text;
    if (!chart || chart->loading()) {
      text = "chart loading";
    } else if (widget && widget->emptyText()->isVisible()) {
      text = "chart reads " + widget->emptyText()->text().toStdString();
    } else {
      text = chart->bars().empty() ? "chart without bars" : "chart drawn";
    }
    const auto* order = Registry::findOrNull<CreateOrderController>();
    const auto* form = page->findChild<CreateOrderForm*>();
    if (!order || !order->instrument() || !form || form->instrumentSelect()->field()->text().isEmpty())
      return text + ", 交易 without a contract";
    if (order->instrument()->instrumentid() != id) return text + ", 交易 on " + order->instrument()->instrumentid();
    return text + (order->tick() && order->instrumentInfo() ? ", 交易 priced" : ", 交易 without prices");
  }

};

TEST_F(UnreadableAnswersPageTest, AQuoteDetailPageOpenedMeanwhileEndsAsAfterAGoodStart) {
  auto& market = gateway_->service<local_gateway::MarketService>().market();
  const auto& rb = *market.mainContract("rb");
  for (const test::Outage& o : test::kUnreadableAnswers) {
    SCOPED_TRACE(o.name);
    gateway_->setFaultOnEveryCommand(o.fault);
    auto* page = new QuoteDetailPage(test::codeOf(rb), {});
    nav_->push(page);
    test::showExposed(nav_.get());
    ASSERT_TRUE(test::waitUntil(
        [&] {
          const auto* chart = Registry::findOrNull<CandlestickChartController>();
          return chart && chart->loadFailed();
        },
        20000))
        << shown(page, rb.instrumentId);
    // For a while: the page asks again meanwhile, and is answered the same.
    const int asked = received(kBars);
    ASSERT_TRUE(test::waitUntil([&] { return received(kBars) >= asked + 2; }, 20000)) << "never asked again";

    gateway_->clearFaults();
    EXPECT_TRUE(test::waitUntil([&] { return shown(page, rb.instrumentId) == "chart drawn, 交易 priced"; }, 30000))
        << shown(page, rb.instrumentId);
    nav_->pop();
    test::flushDeletes();
  }
}

}  // namespace
}  // namespace velkan
