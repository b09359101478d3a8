// How replies and shared records are read where the app looks past the envelope: the codes that
// decide what a page does next, and what a record shows and allows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "utils/message_rules/account.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/admin_session.h"
#include "utils/message_rules/quote.h"
#include "utils/message_rules/quote_stat.h"
#include "utils/message_rules/records.h"

namespace velkan::gateway::rules {
namespace {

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

TEST(Replies, ImageCodeAndMainContract) {
  goproto::quant::account::ImageVerifyCodeRsp image;
  EXPECT_FALSE(account::needsImageCode(image));
  image.set_imagecontent("\x89PNG");
  EXPECT_TRUE(account::needsImageCode(image));

  goproto::quant::admin::GetMainInstrumentRsp main;
  EXPECT_EQ(admin::mainContractToOffer(main, "rb888"), std::nullopt);
  main.mutable_info()->set_instrumentid("rb888");
  EXPECT_EQ(admin::mainContractToOffer(main, "rb888"), std::nullopt);
  main.mutable_info()->set_instrumentid("rb2505");
  EXPECT_EQ(admin::mainContractToOffer(main, "rb888"), "rb2505");
}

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
  const MarkCase marks[] = {{0, 0, true}, {5, 1, true}, {5, 0, false}, {6, 3, false}, {9, 0, false}};
  for (const MarkCase& c : marks) {
    order.set_status(c.status);
    order.set_ordertradedvolume(c.traded);
    EXPECT_EQ(records::orderSucceeded(order), c.success) << c.status;
  }
  EXPECT_EQ(records::closeProfitTone(0), Tone::Rise);
  EXPECT_EQ(records::closeProfitTone(-0.01), Tone::Fall);
}

TEST(Records, PositionsAndAccounts) {
  const std::pair<std::int32_t, std::string_view> directions[] = {{0, "多"}, {1, "空"}, {2, "空"}, {-1, "空"}};
  for (const auto& [direction, text] : directions) EXPECT_EQ(records::positionDirectionLabel(direction), text);

  goproto::quant::db_model::UserAccountTradingInfo account;
  account.set_investorid("8001");
  EXPECT_EQ(records::accountTitle(account), "模拟账号");
  EXPECT_EQ(records::accountLine(account), "交易账户: 8001");
  account.set_label("主账户");
  EXPECT_EQ(records::accountTitle(account), "主账户");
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
  EXPECT_TRUE(records::addFavourite(list, records::favourite("SHFE", "rb2505", "螺纹钢2505")));
  EXPECT_TRUE(records::addFavourite(list, records::favourite("DCE", "m2505", "豆粕2505")));
  // An instrument already among the favourites is not added a second time.
  EXPECT_FALSE(records::addFavourite(list, records::favourite("DCE", "m2505", "豆粕2505")));
  EXPECT_EQ(list.infolist_size(), 2);
  EXPECT_TRUE(records::isFavourite(list, "m2505"));
  EXPECT_TRUE(records::removeFavourite(list, "rb2505"));
  EXPECT_FALSE(records::removeFavourite(list, "rb2505"));
  ASSERT_EQ(list.infolist_size(), 1);
  EXPECT_EQ(list.infolist(0).instrumentid(), "m2505");

  auto entry = list.infolist(0);
  entry.set_updatetime(1700000000);
  entry.set_createtime(1600000000);
  auto row = records::favouriteRow(entry);
  EXPECT_EQ(row.instrumentid(), "m2505");
  EXPECT_EQ(row.instrumentname(), "豆粕2505");
  EXPECT_EQ(row.exchangeid(), "DCE");
  EXPECT_EQ(row.updatetime(), 1700000000);
  entry.mutable_statinfo()->set_instrumentid("m2505");
  entry.mutable_statinfo()->set_openinterest(42);
  EXPECT_EQ(records::favouriteRow(entry).openinterest(), 42);
}

TEST(Records, InstrumentClassesAndShares) {
  for (const char* optionClass : {"2", "6", "7"}) EXPECT_TRUE(records::isOptionClass(optionClass));
  for (const char* other : {"1", "", "3", "26"}) EXPECT_FALSE(records::isOptionClass(other));
  goproto::quant::db_model::InstrumentInfo option;
  option.set_optionstype("1");
  EXPECT_TRUE(records::isCall(option));
  option.set_optionstype("2");
  EXPECT_FALSE(records::isCall(option));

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
  EXPECT_DOUBLE_EQ(quote::priceChange(bar), 5);
  EXPECT_DOUBLE_EQ(*quote::changePercent(bar), 5);
  EXPECT_DOUBLE_EQ(*quote::amplitude(bar), 0.1);
  bar.set_presettlementprice(0);
  bar.set_low(0);
  EXPECT_FALSE(quote::changePercent(bar));
  EXPECT_FALSE(quote::amplitude(bar));

  struct Case {
    std::optional<std::string_view> exchange;
    double multiple;
    double divisor;
  };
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
  const auto groups = quote_stat::varietiesByExchange(varieties);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, "上期所");
  EXPECT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(quote_stat::varietyTitle(groups[1].second[0]), "豆粕期权");

  const auto day = quote_stat::expiryDay(20260325);
  ASSERT_TRUE(day);
  EXPECT_EQ(static_cast<unsigned>(day->month()), 3u);
  EXPECT_FALSE(quote_stat::expiryDay(20261340));
  EXPECT_FALSE(quote_stat::expiryDay(0));
}

}  // namespace
}  // namespace velkan::gateway::rules
