#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "command/invest_recommend_commands.h"
#include "command/quote_commands.h"
#include "command/wire.h"
#include "controllers/user_controller.h"
#include "gateway_outage.h"
#include "pages/candlestick/candlestick_quote_chart.h"
#include "pages/quote_detail/analysis.h"
#include "pages/quote_detail/analysis_controller.h"
#include "pages/quote_detail/analysis_rules.h"
#include "pages/quote_detail/indicator_gauge.h"
#include "pages/quote_detail/pk_bar.h"
#include "qt_app.h"
#include "quote_detail_fixture.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/skeleton.h"

namespace velkan {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PkBar, SharesTextsAndDrawnParts) {
  test::app();
  struct Case {
    double l, s;
    const char *longText, *shortText;
    int longParts, shortParts;
  };
  const Case cases[] = {
      {0, 0, "多 50.0%", "空 50.0%", 50, 50},
      {3, 1, "多 75.0%", "空 25.0%", 75, 25},
      // The short share still reads 0.1% while its part rounds to nothing and is not drawn.
      {999, 1, "多 99.9%", "空 0.1%", 100, 0},
      // Values that cannot be true leave neither share known: no figure and no part.
      {kNaN, 1, "多 --", "空 --", 0, 0},
      {kInf, kNaN, "多 --", "空 --", 0, 0},
      {-1, 2, "多 --", "空 --", 0, 0},
      {1e308, 1e308, "多 --", "空 --", 0, 0},
  };
  PKBar bar;
  bar.resize(200, 40);
  bar.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.longText);
    bar.setValues(c.l, c.s);
    EXPECT_EQ(bar.longLabel()->text(), QString::fromUtf8(c.longText));
    EXPECT_EQ(bar.shortLabel()->text(), QString::fromUtf8(c.shortText));
    EXPECT_EQ(bar.shares().longParts, c.longParts);
    EXPECT_EQ(bar.shares().shortParts, c.shortParts);
    const auto [longLength, shortLength] = bar.partLengths();
    if (c.longParts + c.shortParts == 0) {
      EXPECT_EQ(longLength + shortLength, 0.0);
      continue;
    }
    EXPECT_NEAR(longLength, 200.0 * c.longParts / (c.longParts + c.shortParts), 1e-9);
    EXPECT_NEAR(longLength + shortLength, 200.0, 1e-9);
  }
}

IndicatorAnalysisItem verdict(IndicatorTrend trend) { return {"x", "blog/106", 1.0, trend}; }

TEST(IndicatorGauge, CountsAndMarker) {
  test::app();
  std::vector<IndicatorAnalysisItem> items;
  for (int i = 0; i < 10; ++i) items.push_back(verdict(IndicatorTrend::buy));
  for (int i = 0; i < 3; ++i) items.push_back(verdict(IndicatorTrend::hold));
  for (int i = 0; i < 2; ++i) items.push_back(verdict(IndicatorTrend::sell));

  IndicatorAnalysis gauge;
  gauge.resize(300, 80);
  gauge.show();
  ASSERT_TRUE(test::waitUntil([&] { return gauge.isVisible(); }));
  EXPECT_DOUBLE_EQ(gauge.reading().position, 0.5);  // no verdicts: the middle
  EXPECT_EQ(gauge.buyCount()->text(), "0");

  gauge.setItems(items);
  EXPECT_DOUBLE_EQ(gauge.reading().position, 3.5 / 15);
  EXPECT_NEAR(gauge.markerLeft(), 300 * 3.5 / 15, 1e-9);
  EXPECT_EQ(gauge.buyCount()->text(), "10");
  EXPECT_EQ(gauge.holdCount()->text(), "3");
  EXPECT_EQ(gauge.sellCount()->text(), "2");

  // All sell: the marker stays on the bar at the short end.
  gauge.setItems({verdict(IndicatorTrend::sell)});
  EXPECT_DOUBLE_EQ(gauge.reading().position, 1.0);
  EXPECT_NEAR(gauge.markerLeft(), 300 - 4, 1e-9);
}

}  // namespace
}  // namespace velkan

namespace velkan::test {
namespace {

namespace cmd = gateway::cmd;

using goproto::quant::invest_recommend::GetInstrumentPredictScoreReq;
using goproto::quant::invest_recommend::GetInstrumentPredictScoreRsp;

class AnalysisViewTest : public QuoteDetailFixture {
 protected:
  // The gateway answers every request of the scores with `reply`.
  void answerScores(const GetInstrumentPredictScoreRsp& reply) {
    gateway_.handlers().on<GetInstrumentPredictScoreReq>(
        gateway::kSelectorInvestRecommend, cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD.number,
        [reply](const GetInstrumentPredictScoreReq&, const local_gateway::CallInfo&) {
          return local_gateway::HandlerResult::ok(reply);
        });
  }
};

TEST_F(AnalysisViewTest, SkeletonUntilTheScoresThenBarsAndRankLists) {
  const auto& future = mainContract("rb");
  registerControllers(future.instrumentId, future.exchangeId);
  Analysis view;
  view.resize(800, 900);
  view.show();
  EXPECT_TRUE(view.skeleton()->loading());
  ASSERT_TRUE(waitUntil([&] { return !view.skeleton()->loading(); }));
  const auto& score = *view.controller()->score();
  const double l = score.airecommendinfo().longscore(), s = score.airecommendinfo().shortscore();
  EXPECT_DOUBLE_EQ(view.scoreBar()->shares().longShare, l / (l + s) * 100);
  EXPECT_GT(view.positionBar()->shares().longShare, 0);
  EXPECT_EQ(lastRequest<goproto::quant::invest_recommend::GetInstrumentPredictScoreReq>(
                cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD.number)
                .instrumentid(),
            future.instrumentId);

  // 多单 first, then the choices: the volume list is empty.
  EXPECT_EQ(view.rankTitle()->text(), "多单");
  ASSERT_EQ(view.rankRows().size(), 20);
  EXPECT_FALSE(view.rankEmpty()->isVisible());
  bool zeroInFallColour = false;
  for (const PositionItem* row : view.rankRows())
    if (row->changeLabel()->text() == "0")
      zeroInFallColour = row->changeLabel()->styleSheet().contains(kFallColor.name(), Qt::CaseInsensitive);
  EXPECT_TRUE(zeroInFallColour);
  const QStringList names{"多单", "空单", "成交量"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view.rankChoices()[i]->text(), names[i]);
  press(view.rankChoices()[2]);
  EXPECT_EQ(view.controller()->rankChoice(), 2);
  EXPECT_EQ(view.rankTitle()->text(), "成交量");
  EXPECT_TRUE(view.rankRows().isEmpty());
  EXPECT_TRUE(view.rankEmpty()->isVisible());
  EXPECT_EQ(view.rankEmpty()->text(), "暂无数据");
  press(view.rankChoices()[1]);
  EXPECT_EQ(view.rankRows().size(), 20);
}

// A failed request (refused, a reply that cannot be read, one that comes too late) shows bars
// whose shares are not known, "--" and no part drawn, never an even 50 against 50, and the rank
// lists say that they could not be loaded, not that they are empty; all quietly. A panel opened
// once the gateway answers again shows the scores.
TEST_F(AnalysisViewTest, FailureShowsUnknownBarsAndRanksThatCouldNotBeLoadedQuietly) {
  const auto& future = mainContract("rb");
  registerControllers(future.instrumentId, future.exchangeId);
  ShortDeadline deadline(gateway_, std::chrono::milliseconds(1000));
  const struct {
    const char* name;
    local_gateway::Fault fault;
  } cases[] = {
      {"refused", {.innerError = std::string("分析不可用")}},
      {"unreadable", {.malformedInnerBody = true}},
      {"stalled", {.delay = std::chrono::seconds(3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gateway_.setFault(gateway::kSelectorInvestRecommend, cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD.number, c.fault);
    {
      Analysis view;
      view.resize(800, 900);
      view.show();
      ASSERT_TRUE(waitUntil([&] { return !view.skeleton()->loading(); }, 10000));
      for (const PKBar* bar : {view.scoreBar(), view.positionBar()}) {
        EXPECT_EQ(bar->longLabel()->text(), "多 --");
        EXPECT_EQ(bar->shortLabel()->text(), "空 --");
        EXPECT_EQ(bar->partLengths(), std::make_pair(0.0, 0.0));
      }
      EXPECT_EQ(view.rankTitle()->text(), "多单");
      EXPECT_TRUE(view.rankEmpty()->isVisible());
      EXPECT_EQ(view.rankEmpty()->text(), "数据加载失败");
      EXPECT_TRUE(host_->toasts.empty());
    }
    gateway_.clearFaults();
    Analysis view;
    view.resize(800, 900);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return !view.skeleton()->loading(); }, 10000));
    const auto& score = *view.controller()->score();
    const double l = score.airecommendinfo().longscore(), s = score.airecommendinfo().shortscore();
    EXPECT_EQ(view.scoreBar()->longLabel()->text(), "多 " + QString::number(l / (l + s) * 100, 'f', 1) + "%");
    EXPECT_GT(view.scoreBar()->partLengths().first, 0);
    EXPECT_EQ(view.rankRows().size(), 20);
  }
}

// A gateway that sends nonsense ranks: a rank that no list holds and a count beyond any market
// (or below 0) show as "--", never as figures; a real row beside them stays as it is.
TEST_F(AnalysisViewTest, RanksAndCountsThatCannotBeTrueShowAsDashes) {
  const auto& future = mainContract("rb");
  registerControllers(future.instrumentId, future.exchangeId);
  struct Row {
    std::int64_t rank, qty, change;
    QStringList texts;  // rank, quantity, change
  };
  const Row rows[] = {
      {1, 12345, -678, {"1", "12,345", "-678"}},
      {std::numeric_limits<std::int32_t>::max(),
       std::numeric_limits<std::int64_t>::max(),
       std::numeric_limits<std::int64_t>::max(),
       {"--", "--", "--"}},
      {0, -12345, std::numeric_limits<std::int64_t>::min(), {"--", "--", "--"}},
  };
  GetInstrumentPredictScoreRsp reply;
  for (const Row& r : rows) {
    auto* info = reply.add_buyranklist();
    info->set_rank(static_cast<std::int32_t>(r.rank));
    info->set_orgname("期货公司");
    info->set_qty(r.qty);
    info->set_changeqty(r.change);
  }
  answerScores(reply);
  Analysis view;
  view.resize(800, 900);
  view.show();
  ASSERT_TRUE(waitUntil([&] { return !view.skeleton()->loading(); }));
  ASSERT_EQ(view.rankRows().size(), std::ssize(rows));
  for (qsizetype i = 0; i < view.rankRows().size(); ++i) {
    QStringList texts;
    for (const QLabel* l : view.rankRows()[i]->findChildren<QLabel*>())
      if (l->text() != "期货公司") texts << l->text();
    EXPECT_EQ(texts, rows[i].texts) << i;
  }
}

// A gateway that sends scores or positions that cannot be true: a score beyond any market, a
// position below 0, a value that is no number. The bar fed by such a pair shows "--" on both sides
// and draws no part, never shares worked out from it (0.0 % against 0.0 %, or −100.0 % against
// 200.0 %); a sound pair beside it shows its shares.
TEST_F(AnalysisViewTest, ScoresAndPositionsThatCannotBeTrueShowNoShares) {
  const auto& future = mainContract("rb");
  registerControllers(future.instrumentId, future.exchangeId);
  struct Pair {
    double longValue, shortValue;
    const char *longText, *shortText;
  };
  struct Case {
    const char* what;
    Pair scores, positions;
  };
  const Pair sound{3, 1, "多 75.0%", "空 25.0%"};
  const Pair none{0, 0, "多 --", "空 --"};  // the texts of a pair that cannot be true
  const auto bad = [&](double l, double s) { return Pair{l, s, none.longText, none.shortText}; };
  const Case cases[] = {
      {"scores beyond any market", bad(1e308, 1e308), sound},
      {"a position below 0", sound, bad(-1, 2)},
      {"a score that is no number", bad(kNaN, 1), sound},
      {"an infinite position", sound, bad(1, kInf)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetInstrumentPredictScoreRsp reply;
    reply.mutable_airecommendinfo()->set_longscore(c.scores.longValue);
    reply.mutable_airecommendinfo()->set_shortscore(c.scores.shortValue);
    reply.mutable_positionstat()->set_longposition(c.positions.longValue);
    reply.mutable_positionstat()->set_shortposition(c.positions.shortValue);
    answerScores(reply);
    Analysis view;
    view.resize(800, 900);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return !view.skeleton()->loading(); }));
    for (const auto& [bar, pair] : {std::pair{view.scoreBar(), c.scores}, std::pair{view.positionBar(), c.positions}}) {
      EXPECT_EQ(bar->longLabel()->text(), QString::fromUtf8(pair.longText));
      EXPECT_EQ(bar->shortLabel()->text(), QString::fromUtf8(pair.shortText));
      if (QString::fromUtf8(pair.longText) == QString::fromUtf8(none.longText))
        EXPECT_EQ(bar->partLengths(), std::make_pair(0.0, 0.0));
      else
        EXPECT_GT(bar->partLengths().first, bar->partLengths().second);
    }
  }
}

// The 技术指标 gauge counts the verdicts on the chart's bars. While those bars could not be loaded
// (the gateway answers what cannot be read) no verdict is known: the gauge shows "--" for every
// count, never 0 against 0 against 0. Once the gateway answers again the chart's bars come and the
// gauge counts their verdicts.
TEST_F(AnalysisViewTest, TheGaugeOfBarsThatCouldNotBeLoadedCountsNothing) {
  const auto& future = mainContract("rb");
  auto options = CandlestickQuoteChart::quoteDetailOptions();
  options.analyze = [](const IndicatorBars&) {
    return std::vector<IndicatorAnalysisItem>{verdict(IndicatorTrend::buy), verdict(IndicatorTrend::buy),
                                              verdict(IndicatorTrend::sell)};
  };
  // The demo user's session: the chart reads the user's stored configuration.
  Registry::put(std::make_unique<UserController>())->loginInfo.update([&](auto& info) {
    info.emplace();
    info->mutable_accountinfo()->set_id(gateway_.sessions().demoUserId());
  });
  gateway_.setFault(cmd::QUOTE_GET_BAR_REQ_CMD.defaultSelector, cmd::QUOTE_GET_BAR_REQ_CMD.number, kUnreadable);
  chart_ = Registry::put<QuoteChart>(std::make_unique<CandlestickQuoteChart>(options));
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  column->addWidget(chart_->createWidget(&window));
  chart_->init(future.instrumentId, future.exchangeId);
  auto* view = new Analysis;
  column->addWidget(view);
  window.resize(800, 1400);
  window.show();
  IndicatorAnalysis* gauge = view->gauge();
  const auto counts = [&] {
    return QStringList{gauge->buyCount()->text(), gauge->holdCount()->text(), gauge->sellCount()->text()};
  };
  ASSERT_TRUE(
      waitUntil([&] { return received(cmd::QUOTE_GET_BAR_REQ_CMD.number) > 0 && !chart_->verdictsPending(); }, 10000));
  test::processPending();
  EXPECT_FALSE(view->gaugeSkeleton()->loading());
  EXPECT_EQ(counts(), (QStringList{"--", "--", "--"}));

  gateway_.clearFaults();
  const QStringList counted{"2", "0", "1"};
  EXPECT_TRUE(waitUntil([&] { return counts() == counted; }, 20000)) << counts().join(' ').toStdString();
}

TEST_F(AnalysisViewTest, EverySwitchAsksForTheNewInstrument) {
  const auto& a = mainContract("rb");
  const auto& b = mainContract("cu");
  auto* controller = registerControllers(a.instrumentId, a.exchangeId);
  Analysis view;
  view.show();
  ASSERT_TRUE(waitUntil([&] { return !view.skeleton()->loading(); }));
  // A late reply for A must not land on B's tab.
  gateway_.setFault(gateway::kSelectorInvestRecommend, cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD.number,
                    {.delay = std::chrono::milliseconds(400), .times = 1});
  view.controller()->load(a.exchangeId, a.instrumentId);
  controller->setInstrument(b.instrumentId, b.exchangeId);
  EXPECT_TRUE(view.skeleton()->loading());
  ASSERT_TRUE(waitUntil([&] { return !view.skeleton()->loading(); }));
  const auto bScores = view.controller()->score()->airecommendinfo().longscore();
  EXPECT_EQ(view.controller()->score()->airecommendinfo().instrumentid(), b.instrumentId);
  EXPECT_FALSE(waitUntil([&] { return view.controller()->score()->airecommendinfo().longscore() != bScores; }, 800));
}

}  // namespace
}  // namespace velkan::test
