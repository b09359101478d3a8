#include <gtest/gtest.h>

#include <cmath>

#include "command/admin_commands.h"
#include "controllers/theme_controller.h"
#include "gateway_outage.h"
#include "pages/quote_detail/instrument_info.h"
#include "pages/quote_detail/instrument_info_texts.h"
#include "pages/quote_detail/page_seams.h"
#include "quote_detail_fixture.h"

namespace velkan {
namespace {

TEST(InstrumentInfoTexts, PriceTickInShortestFormKeepingPointZero) {
  const std::pair<double, const char*> cases[] = {
      {1, "1.0"},     {5, "5.0"},         {10, "10.0"}, {0.2, "0.2"}, {0.5, "0.5"},
      {0.05, "0.05"}, {0.0001, "0.0001"}, {2.5, "2.5"}, {0, "0.0"},
  };
  for (const auto& [tick, text] : cases) EXPECT_EQ(priceTickText(tick), text) << tick;
}

std::vector<QString> values(const std::vector<InfoCell>& cells) {
  std::vector<QString> out;
  for (const InfoCell& c : cells) out.push_back(c.value);
  return out;
}

TEST(InstrumentInfoTexts, MarginCardWorksOutOneLot) {
  EXPECT_DOUBLE_EQ(marginPrice(3500, 10, 0.12), 4200);
  EXPECT_EQ(values(marginCard(3500, 10, 0.12)), (std::vector<QString>{"3,500", "x 10", "x 12.00%", "= 4,200"}));
  // Before the margin rate arrives the missing factor is not known, and neither is the margin.
  EXPECT_TRUE(std::isnan(marginPrice(3500, 10, std::nullopt)));
  EXPECT_EQ(values(marginCard(3500, 10, std::nullopt)), (std::vector<QString>{"3,500", "x 10", "x --", "= --"}));
  EXPECT_EQ(values(marginCard(std::nullopt, std::nullopt, std::nullopt)),
            (std::vector<QString>{"--", "x --", "x --", "= --"}));
}

TEST(InstrumentInfoTexts, CellsWithTheMarginOnlyWhenAsked) {
  goproto::quant::admin::GetInstrumentInfoDetailRsp detail;
  auto* info = detail.mutable_info();
  info->set_instrumentname("螺纹钢2605");
  info->set_instrumentid("rb2605");
  info->set_opendate("20250515");
  info->set_startdelivdate("20260515");
  info->set_enddelivdate("20260521");
  info->set_pricetick(1);
  auto* block = detail.mutable_blockinfo();
  block->set_marketnameshort("上期所");
  block->set_blockname("螺纹钢");
  block->set_codeshort("rb");

  const std::vector<QString> reference{"螺纹钢2605", "rb2605", "20250515", "20260515 ~ 20260521",
                                       "1.0",        "上期所", "螺纹钢",   "rb"};
  const auto option = instrumentInfoCells(detail, false, 0.12, 4200);
  EXPECT_EQ(values(option), reference);
  EXPECT_EQ(option[4].label, "最小变动价位");

  const auto future = instrumentInfoCells(detail, true, 0.12, 4200);
  ASSERT_EQ(future.size(), 10u);
  EXPECT_EQ(future[8].label, "交易保证金率");
  EXPECT_EQ(future[8].value, "12.00%");
  EXPECT_EQ(future[9].label, "一手保证金");
  EXPECT_EQ(future[9].value, "4,200");
  EXPECT_EQ(instrumentInfoCells(detail, true, std::nullopt, 0)[8].value, "--");
}

}  // namespace
}  // namespace velkan

namespace velkan::test {
namespace {

std::vector<QString> cellValues(const InstrumentInfo& view) {
  std::vector<QString> out;
  for (const InstrumentInfoItem* c : view.cells()) out.push_back(c->value());
  return out;
}

class InstrumentInfoViewTest : public QuoteDetailFixture {};

TEST_F(InstrumentInfoViewTest, FutureWorksOutTheMarginOfOneLot) {
  const auto& future = mainContract("rb");
  market().setOverride(future.instrumentId, [](local_gateway::sim::Quote& q) { q.last = 3500; });
  auto* controller = registerControllers(future.instrumentId, future.exchangeId);
  InstrumentInfo view;
  view.resize(800, 600);
  view.show();
  EXPECT_TRUE(view.cells().isEmpty());  // nothing before the detail record
  controller->init();
  ASSERT_TRUE(waitUntil([&] { return view.cardRows().size() == 4 && view.cardRows()[3].value == "= 4,200"; }));
  EXPECT_EQ(velkan::values(view.cardRows()), (std::vector<QString>{"3,500", "x 10", "x 12.00%", "= 4,200"}));
  const auto cells = cellValues(view);
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[1].toStdString(), future.instrumentId);
  EXPECT_EQ(cells[4], "1.0");
  EXPECT_EQ(cells[8], "12.00%");
  EXPECT_EQ(cells[9], "4,200");
}

// What the page does not know yet, or what the gateway cannot price, reads "--" wherever it would
// be a factor or the margin worked out from it, never 0 (the figures once known: the test above).
TEST_F(InstrumentInfoViewTest, AFactorNotKnownReadsAsDashesNotAsZero) {
  struct Case {
    const char* what;
    double last;                // the quote's last price
    bool rateIsLate;            // the margin rate is answered only after the first look
    std::vector<QString> card;  // the card, and the two margin cells, while something is not known
    QString rateCell;
    QString marginCell;
  };
  const Case cases[] = {
      {"the margin rate on its way", 3500, true, {"3,500", "x 10", "x --", "= --"}, "--", "--"},
      {"no price from the gateway", 0, false, {"--", "x 10", "x 12.00%", "= --"}, "12.00%", "--"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const auto& future = mainContract("rb");
    market().setOverride(future.instrumentId, [last = k.last](local_gateway::sim::Quote& q) { q.last = last; });
    if (k.rateIsLate)
      gateway_.setFault(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD.defaultSelector,
                        gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD.number, {.delay = std::chrono::seconds(600)});
    auto* controller = registerControllers(future.instrumentId, future.exchangeId);
    InstrumentInfo view;
    view.resize(800, 600);
    view.show();
    controller->init();
    ASSERT_TRUE(waitUntil([&] { return view.cardRows().size() == 4 && view.cardRows()[1].value == "x 10"; }));
    if (k.last != 0)
      ASSERT_TRUE(waitUntil([&] { return view.cardRows()[0].value == k.card[0]; }));
    else
      ASSERT_TRUE(waitUntil([&] { return controller->marginRate().has_value(); }));
    processPending();
    EXPECT_EQ(velkan::values(view.cardRows()), k.card);
    ASSERT_EQ(cellValues(view).size(), 10u);
    EXPECT_EQ(cellValues(view)[8], k.rateCell) << "交易保证金率";
    EXPECT_EQ(cellValues(view)[9], k.marginCell) << "一手保证金";
    gateway_.clearFaults();
    Sandbox::resetRegistry();
    flushDeletes();
  }
}

// A margin rate answered by another request's reply (the rate of another instrument, or of another
// account) is no answer: the rate and the margin of one lot read "--" rather than that rate's, and
// once the gateway answers properly they come, at the account's own rate of the contract.
TEST_F(InstrumentInfoViewTest, ARateOfAnotherInstrumentOrAccountIsNoAnswer) {
  using Rate = decltype(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD);
  const auto& future = mainContract("rb");
  market().setOverride(future.instrumentId, [](local_gateway::sim::Quote& q) { q.last = 3500; });
  const std::string investor = "8001";
  quote_detail::setInvestorIdSource([investor] { return std::optional<std::string>(investor); });
  // The reply to another request: a rate of 30 %.
  const auto rateOf = [&](const std::string& account, const std::string& instrument) {
    goproto::quant::admin::GetInvestorMarginRateRsp rsp;
    rsp.mutable_info()->set_investorid(account);
    rsp.mutable_info()->set_exchangeid(future.exchangeId);
    rsp.mutable_info()->set_instrumentid(instrument);
    rsp.mutable_info()->set_longmarginratiobymoney(0.3);
    rsp.mutable_info()->set_shortmarginratiobymoney(0.3);
    return rsp;
  };
  struct Case {
    const char* what;
    goproto::quant::admin::GetInvestorMarginRateRsp answered;
  };
  const Case cases[] = {
      {"another instrument's rate", rateOf(investor, mainContract("cu").instrumentId)},
      {"another account's rate", rateOf("9002", future.instrumentId)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gateway_.setFault(Rate::defaultSelector, Rate::number, answeredWith(k.answered));
    const int asked = received(Rate::number);
    auto* controller = registerControllers(future.instrumentId, future.exchangeId);
    InstrumentInfo view;
    view.resize(800, 600);
    view.show();
    controller->init();
    // The rate is taken, or asked again after the other's came.
    ASSERT_TRUE(waitUntil(
        [&] {
          return view.cardRows().size() == 4 && view.cardRows()[0].value == "3,500" &&
                 (controller->marginRate().has_value() || received(Rate::number) > asked + 1);
        },
        20000));
    processPending();
    EXPECT_EQ(velkan::values(view.cardRows()), (std::vector<QString>{"3,500", "x 10", "x --", "= --"}));
    ASSERT_EQ(cellValues(view).size(), 10u);
    EXPECT_EQ(cellValues(view)[8].toStdString(), "--") << "交易保证金率";
    EXPECT_EQ(cellValues(view)[9].toStdString(), "--") << "一手保证金";

    gateway_.clearFaults();
    EXPECT_TRUE(waitUntil([&] { return view.cardRows()[3].value == "= 4,200"; }, 20000))
        << view.cardRows()[3].value.toStdString();
    EXPECT_EQ(cellValues(view)[8].toStdString(), "12.00%");
    EXPECT_EQ(cellValues(view)[9].toStdString(), "4,200");
    Sandbox::resetRegistry();
    flushDeletes();
  }
}

TEST_F(InstrumentInfoViewTest, OptionWithItsUnderlyingShowsTheReferenceCellsOnly) {
  const auto& option = firstCall("m");
  auto* controller = registerControllers(option.instrumentId, option.exchangeId);
  InstrumentInfo view;
  view.show();
  controller->init();
  ASSERT_TRUE(waitUntil([&] { return !view.cells().isEmpty(); }));
  ASSERT_TRUE(controller->underlying());
  EXPECT_EQ(view.cells().size(), 8);
  EXPECT_TRUE(view.cardRows().empty());
}

// A theme change while the information is shown: the app's style sheet goes over every widget
// again after the palette, and the cells are built anew in the new colours, not under its feet.
TEST_F(InstrumentInfoViewTest, FollowsAThemeChange) {
  const auto& future = mainContract("rb");
  auto* controller = registerControllers(future.instrumentId, future.exchangeId);
  applyThemeMode(ThemeMode::Light);
  InstrumentInfo view;
  view.resize(800, 600);
  view.show();
  controller->init();
  ASSERT_TRUE(waitUntil([&] { return view.cardRows().size() == 4 && !view.cells().isEmpty(); }));
  for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
    applyThemeMode(mode);
    ASSERT_TRUE(waitUntil([&] { return view.cells().size() == 10; }));
    EXPECT_EQ(cellValues(view)[1].toStdString(), future.instrumentId);
  }
}

}  // namespace
}  // namespace velkan::test
