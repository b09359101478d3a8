// How replies and shared records are read where the app looks past the envelope: the codes that
// decide what a page does next, and what a record shows and allows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "utils/message_rules/account.h"
#include "utils/message_rules/admin_accounts.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/admin_session.h"
#include "utils/message_rules/quote.h"
#include "utils/message_rules/quote_stat.h"
#include "utils/message_rules/records.h"
#include "utils/message_rules/simulator.h"
#include "utils/message_rules/trade_report.h"

namespace velkan::gateway::rules {
namespace {

// offersUpgrade needs an info with a positive id; a version and an upgrade type alone are not
// enough. isForcedUpgrade also needs the id: type 2 is forced only once id 3 is set, and type 1 is
// not forced.
TEST(Replies, UpgradeOfferedOnlyForAPositiveId) {
  goproto::quant::admin::AppUpgradeGetLastVersionRsp rsp;
  EXPECT_FALSE(admin::offersUpgrade(rsp));
  rsp.mutable_info()->set_appversion("9.9.9");
  rsp.mutable_info()->set_upgradetype(2);
  EXPECT_FALSE(admin::offersUpgrade(rsp));
  EXPECT_FALSE(records::isForcedUpgrade(rsp.info()));
  rsp.mutable_info()->set_id(3);
  EXPECT_TRUE(admin::offersUpgrade(rsp));
  EXPECT_TRUE(records::isForcedUpgrade(rsp.info()));
  rsp.mutable_info()->set_upgradetype(1);
  EXPECT_FALSE(records::isForcedUpgrade(rsp.info()));
}

// needsImageCode turns true as soon as the reply carries any non-empty image content; the bytes
// are not checked.
TEST(Replies, ImageCodeAndMainContract) {
  goproto::quant::account::ImageVerifyCodeRsp image;
  EXPECT_FALSE(account::needsImageCode(image));
  image.set_imagecontent("\x89PNG");
  EXPECT_TRUE(account::needsImageCode(image));

  // mainContractToOffer gives an instrument only when the reply names one that differs from the
  // current code. No info, or the same code, gives nullopt.
  goproto::quant::admin::GetMainInstrumentRsp main;
  EXPECT_EQ(admin::mainContractToOffer(main, "rb888"), std::nullopt);
  main.mutable_info()->set_instrumentid("rb888");
  EXPECT_EQ(admin::mainContractToOffer(main, "rb888"), std::nullopt);
  main.mutable_info()->set_instrumentid("rb2505");
  EXPECT_EQ(admin::mainContractToOffer(main, "rb888"), "rb2505");
}

// orderTimeText keeps the date and the whole seconds, putting a space for the T and dropping the
// fraction and the offset. The trigger text is the condition name alone until a strategy condition
// id is set. After that the trading label goes in front, and without a condition name only the
// label remains.
TEST(Records, OrdersRows) {
  goproto::quant::db_model::Order order;
  order.set_datecreated("2026-03-09T10:15:30.123+08:00");
  order.set_orderconditionname("突破");
  order.set_tradinglabel("双均线");
  EXPECT_EQ(records::orderTimeText(order), "2026-03-09 10:15:30");
  EXPECT_EQ(records::orderTriggerText(order), "突破");
  order.set_userstrategyconditionid(4);
  EXPECT_EQ(records::orderTriggerText(order), "双均线 突破");
  order.clear_orderconditionname();
  EXPECT_EQ(records::orderTriggerText(order), "双均线");

  struct MarkCase {
    std::int32_t status;
    double traded;
    bool success;
  };
  // Status 0 counts as success even with no volume traded, and 5 counts only when some volume
  // traded. Statuses 6 and 9 do not count.
  const MarkCase marks[] = {{0, 0, true}, {5, 1, true}, {5, 0, false}, {6, 3, false}, {9, 0, false}};
  for (const MarkCase& c : marks) {
    order.set_status(c.status);
    order.set_ordertradedvolume(c.traded);
    EXPECT_EQ(records::orderSucceeded(order), c.success) << c.status;
  }
  // A close profit of exactly 0 takes Rise; only a negative value is Fall.
  EXPECT_EQ(records::closeProfitTone(0), Tone::Rise);
  EXPECT_EQ(records::closeProfitTone(-0.01), Tone::Fall);
}

TEST(Records, PositionsAndAccounts) {
  // Only direction 0 has its own label; 1, and the out-of-range 2 and -1, all share the other
  // label.
  const std::pair<std::int32_t, std::string_view> directions[] = {{0, "多"}, {1, "空"}, {2, "空"}, {-1, "空"}};
  for (const auto& [direction, text] : directions) EXPECT_EQ(records::positionDirectionLabel(direction), text);

  goproto::quant::db_model::UserAccountTradingInfo account;
  account.set_investorid("8001");
  // Without a label the title is a fixed text; the line is built from the investor id.
  EXPECT_EQ(records::accountTitle(account), "模拟账号");
  EXPECT_EQ(records::accountLine(account), "交易账户: 8001");
  account.set_label("主账户");
  EXPECT_EQ(records::accountTitle(account), "主账户");
  // Account types 0 and 3 cannot be made current and type 2 can; other types are not checked here.
  for (std::int32_t type : {0, 3}) {
    account.set_accounttype(type);
    EXPECT_FALSE(records::canBeCurrentAccount(account));
  }
  account.set_accounttype(2);
  EXPECT_TRUE(records::canBeCurrentAccount(account));
}

TEST(Records, TaskDownloadOnlyForFinishedTasksWithWebAddresses) {
  struct Case {
    std::int32_t status;
    std::string address;
    bool offered;
  };
  // An address is offered only for status 2 and an http or https scheme, matched without regard to
  // case, with a host after it. Empty text, file and script schemes, a bare scheme and a Windows
  // path give nothing.
  const Case cases[] = {{2, "https://oss.example/ind.csv", true},
                        {2, "HTTP://oss.example/ind.csv", true},
                        {1, "https://oss.example/ind.csv", false},
                        {2, "", false},
                        {2, "file:///C:/Windows/system32/calc.exe", false},
                        {2, "javascript:alert(1)", false},
                        {2, "https://", false},
                        {2, "c:\\temp\\x.exe", false}};
  for (const Case& c : cases) {
    goproto::quant::db_model::SimulatorTaskInfoV2 task;
    task.set_taskstatus(c.status);
    task.set_indicatordataurl(c.address);
    EXPECT_EQ(records::taskDownloadAddress(task).has_value(), c.offered) << c.address;
  }
}

TEST(Records, Favourites) {
  goproto::quant::db_model::PortfolioInfoData list;
  // favourite builds an entry from exchange, instrument id and name. addFavourite's result says
  // whether the list grew, which the size of 2 confirms.
  EXPECT_TRUE(records::addFavourite(list, records::favourite("SHFE", "rb2505", "螺纹钢2505")));
  EXPECT_TRUE(records::addFavourite(list, records::favourite("DCE", "m2505", "豆粕2505")));
  // An instrument already among the favourites is not added a second time.
  EXPECT_FALSE(records::addFavourite(list, records::favourite("DCE", "m2505", "豆粕2505")));
  EXPECT_EQ(list.infolist_size(), 2);
  EXPECT_TRUE(records::isFavourite(list, "m2505"));
  // Entries are removed by instrument id, and the result is false when nothing matched, so the
  // second removal fails.
  EXPECT_TRUE(records::removeFavourite(list, "rb2505"));
  EXPECT_FALSE(records::removeFavourite(list, "rb2505"));
  ASSERT_EQ(list.infolist_size(), 1);
  EXPECT_EQ(list.infolist(0).instrumentid(), "m2505");

  // auto makes entry a copy, so the times set below leave list unchanged; favouriteRow carries id,
  // name, exchange and update time into the row.
  auto entry = list.infolist(0);
  entry.set_updatetime(1700000000);
  entry.set_createtime(1600000000);
  auto row = records::favouriteRow(entry);
  EXPECT_EQ(row.instrumentid(), "m2505");
  EXPECT_EQ(row.instrumentname(), "豆粕2505");
  EXPECT_EQ(row.exchangeid(), "DCE");
  EXPECT_EQ(row.updatetime(), 1700000000);
  // Market figures such as open interest come from the nested statinfo once it is present.
  entry.mutable_statinfo()->set_instrumentid("m2505");
  entry.mutable_statinfo()->set_openinterest(42);
  EXPECT_EQ(records::favouriteRow(entry).openinterest(), 42);
}

TEST(Records, InstrumentClassesAndShares) {
  // The class must equal 2, 6 or 7 as a whole string; "26" shows that a character inside it is not
  // enough.
  for (const char* optionClass : {"2", "6", "7"}) EXPECT_TRUE(records::isOptionClass(optionClass));
  for (const char* other : {"1", "", "3", "26"}) EXPECT_FALSE(records::isOptionClass(other));
  goproto::quant::db_model::InstrumentInfo option;
  // isCall reads optionstype: "1" is a call and "2" is not.
  option.set_optionstype("1");
  EXPECT_TRUE(records::isCall(option));
  option.set_optionstype("2");
  EXPECT_FALSE(records::isCall(option));

  // Counts become percentages of their sum: 3 and 1 make 75 and 25. With both 0 there is no sum,
  // so the result is empty.
  const auto shares = records::recommendationShares(3, 1);
  ASSERT_TRUE(shares);
  EXPECT_DOUBLE_EQ(shares->longPercent, 75);
  EXPECT_DOUBLE_EQ(shares->shortPercent, 25);
  EXPECT_FALSE(records::recommendationShares(0, 0));
}

TEST(Records, QuoteFigures) {
  goproto::quant::quote::BarInfo bar;
  bar.set_close(105);
  bar.set_presettlementprice(100);
  bar.set_high(110);
  bar.set_low(100);
  // The change is close minus previous settlement, 105 − 100 = 5, and as a percent of the
  // settlement 5 / 100 is 5. The amplitude is the high-low range of 10 over 100, given as the
  // fraction 0.1 rather than as a percent.
  EXPECT_DOUBLE_EQ(quote::priceChange(bar), 5);
  EXPECT_DOUBLE_EQ(quote::changePercent(bar), 5);
  EXPECT_DOUBLE_EQ(quote::amplitude(bar), 0.1);
  // A price of 0 is none: no change and no amplitude rest on it.
  bar.set_presettlementprice(0);
  bar.set_low(0);
  // With those bases at 0 the figures come out NaN, not infinity or 0.
  EXPECT_TRUE(std::isnan(quote::priceChange(bar)));
  EXPECT_TRUE(std::isnan(quote::changePercent(bar)));
  EXPECT_TRUE(std::isnan(quote::amplitude(bar)));

  struct Case {
    std::optional<std::string_view> exchange;
    double multiple;
    double divisor;
  };
  // CZCE divides by 1 and SSE and SZSE by 10000; another exchange divides by the contract
  // multiple, 10 for SHFE. No exchange, or a zero multiple, gives 1.
  const Case cases[] = {{"CZCE", 10, 1},  {"SSE", 10, 10000},    {"SZSE", 10, 10000},
                        {"SHFE", 10, 10}, {std::nullopt, 10, 1}, {"SHFE", 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(quote::averagePriceDivisor(c.exchange, c.multiple), c.divisor);
}

TEST(Records, BlockTreeAndVarieties) {
  goproto::quant::quote_stat::GetBlockListRsp blocks;
  auto add = [&](std::int64_t id, std::int32_t level, std::string code, std::string parent) {
    auto* block = blocks.add_infolist();
    block->set_id(id);
    block->set_blocklevel(level);
    block->set_blockid(code);
    block->set_parentblockid(parent);
  };
  add(1, 1, "A", "");
  add(2, 2, "A1", "A");
  add(1, 1, "A", "");
  add(3, 1, "B", "");
  add(2, 2, "A1", "A");
  add(4, 2, "A2", "A");
  // blockTree drops repeated rows and splits the rest into top-level blocks, kept in first-seen
  // order, and children keyed by parent code. The six rows give the two tops A and B, and A has
  // the two distinct children A1 and A2.
  const auto tree = quote_stat::blockTree(blocks);
  ASSERT_EQ(tree.topLevel.size(), 2u);
  EXPECT_EQ(tree.topLevel[1].blockid(), "B");
  ASSERT_EQ(tree.children.at("A").size(), 2u);

  goproto::quant::quote_stat::GetInstrumentVarietyListRsp varieties;
  for (auto [exchange, name] : {std::pair{"上期所", "铜"}, {"大商所", "豆粕"}, {"上期所", "黄金"}}) {
    auto* variety = varieties.add_infolist();
    variety->set_exchangename(exchange);
    variety->set_varietyname(name);
  }
  // Varieties are grouped by exchange name in order of first appearance, so the first group holds
  // both varieties of the repeated exchange. varietyTitle adds a fixed suffix to the variety name.
  const auto groups = quote_stat::varietiesByExchange(varieties);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, "上期所");
  EXPECT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(quote_stat::varietyTitle(groups[1].second[0]), "豆粕期权");

  // The integer is read as year, month and day in decimal digits. A month of 13 with a day of 40,
  // or the number 0, gives nothing.
  const auto day = quote_stat::expiryDay(20260325);
  ASSERT_TRUE(day);
  EXPECT_EQ(static_cast<unsigned>(day->month()), 3u);
  EXPECT_FALSE(quote_stat::expiryDay(20261340));
  EXPECT_FALSE(quote_stat::expiryDay(0));
}

TEST(Replies, DeepBackTestSubmitShowsRetMsgBySign) {
  // submitToast goes by the sign of retcode: 0 and negatives give Success, positives give Warning.
  const std::pair<std::int32_t, simulator::Toast> cases[] = {{0, simulator::Toast::Success},
                                                             {-3, simulator::Toast::Success},
                                                             {1, simulator::Toast::Warning},
                                                             {7, simulator::Toast::Warning}};
  for (const auto& [code, toast] : cases) {
    goproto::quant::simulator::SubmitSimulatorTaskV2Rsp rsp;
    rsp.set_retcode(code);
    EXPECT_EQ(simulator::submitToast(rsp), toast) << code;
  }
}

TEST(Replies, TestResultPhases) {
  // 0 and 1 are Running, 2 Finished, 3 Failed, and both 4 and the unlisted -1 are Ended.
  const std::pair<std::int32_t, trade_report::TestPhase> cases[] = {
      {0, trade_report::TestPhase::Running},  {1, trade_report::TestPhase::Running},
      {2, trade_report::TestPhase::Finished}, {3, trade_report::TestPhase::Failed},
      {4, trade_report::TestPhase::Ended},    {-1, trade_report::TestPhase::Ended}};
  for (const auto& [status, phase] : cases) EXPECT_EQ(trade_report::testPhase(status), phase) << status;

  goproto::quant::trade_report::GetSimulatorTestResultRsp rsp;
  // The failure text puts retmsg after a fixed prefix, and uses a fixed fallback while retmsg is
  // empty.
  rsp.set_taskstatus(3);
  EXPECT_EQ(trade_report::testFailureText(rsp), "测试失败: 未知原因");
  rsp.set_retmsg("合约不存在");
  EXPECT_EQ(trade_report::testFailureText(rsp), "测试失败: 合约不存在");
}

TEST(Replies, ChartedYields) {
  // The yield is scaled from a fraction to a percent: 0.0123 becomes 1.23.
  EXPECT_DOUBLE_EQ(trade_report::chartedYield(0.0123), 1.23);
  // Not known: nothing to chart, which is not 0.
  for (double yield : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")})
    EXPECT_TRUE(std::isnan(trade_report::chartedYield(yield))) << yield;

  google::protobuf::RepeatedPtrField<goproto::quant::trade_report::DailyProfitInfo> days;
  for (double profit : {10.0, -4.0, 2.5}) days.Add()->set_profit(profit);
  // The totals are cumulative in the given order: 10, then 10 − 4 = 6, then 6 + 2.5 = 8.5.
  EXPECT_EQ(trade_report::runningTotals(days), (std::vector<double>{10, 6, 8.5}));
}

TEST(Replies, StrategyOperationsOffered) {
  using Op = admin::StrategyOperation;
  // The running status 1 offers the three stop or close operations; each other status checked
  // offers Run alone.
  EXPECT_EQ(admin::operationsOffered(1), (std::vector<Op>{Op::JustStop, Op::CloseAndStop, Op::CloseKeepRun}));
  for (std::int32_t status : {0, 2, 3, 4}) EXPECT_EQ(admin::operationsOffered(status), std::vector<Op>{Op::Run});
}

TEST(Replies, BatchDeleteRefusedForRunningOrHoldingStrategies) {
  auto strategyWith = [](std::int32_t status, double position) {
    goproto::quant::db_model::AiStrategyInfo info;
    info.set_tradingstatus(status);
    info.set_position(position);
    return info;
  };
  struct Case {
    std::vector<goproto::quant::db_model::AiStrategyInfo> chosen;
    std::optional<std::string> warning;
  };
  // Statuses 0 and 2 are not running and 1 is. A running strategy without a position gives the
  // running warning, and any non-zero position gives the holding warning. With a holding strategy
  // listed before a running one, the holding warning is the one given. An empty choice gives none.
  const Case cases[] = {
      {{strategyWith(2, 0), strategyWith(0, 0)}, std::nullopt},
      {{strategyWith(2, 0), strategyWith(1, 0)}, "策略正在运行，请先关闭"},
      {{strategyWith(2, 0.5)}, "策略存在持仓，请先平仓"},
      {{strategyWith(2, 3), strategyWith(1, 0)}, "策略存在持仓，请先平仓"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto refusal = admin::checkBatchDelete(c.chosen);
    EXPECT_EQ(refusal ? std::optional<std::string>(refusal->warning) : std::nullopt, c.warning);
  }
}

TEST(Records, OtherServerAddressesAreWebAddressesOnly) {
  goproto::quant::db_model::AppUpgradeInfo release;
  release.set_id(2);
  // These fields are passed through only when they hold a web address. A UNC share path and a file
  // URL give nullopt, and so does an order list address that was never set.
  release.set_appurl("https://dl.example/setup-2.0.exe");
  EXPECT_EQ(records::installerAddress(release), "https://dl.example/setup-2.0.exe");
  release.set_appurl("\\\\share\\setup.exe");
  EXPECT_EQ(records::installerAddress(release), std::nullopt);

  goproto::quant::trade_report::GetSimulatorTestResultRsp result;
  EXPECT_EQ(trade_report::orderFileAddress(result), std::nullopt);
  result.set_orderlisturl("http://oss.example/orders.gz");
  result.set_strategyprofitlisturl("file:///etc/passwd");
  EXPECT_EQ(trade_report::orderFileAddress(result), "http://oss.example/orders.gz");
  EXPECT_EQ(trade_report::profitFileAddress(result), std::nullopt);
}

}  // namespace
}  // namespace velkan::gateway::rules
