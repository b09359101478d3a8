// The shared label maps, one table each; the last row of each table is a code the map lacks.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "rules_test_support.h"
#include "utils/message_rules/account.h"
#include "utils/message_rules/admin_accounts.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/records.h"
#include "utils/message_rules/trade_report.h"

namespace velkan::gateway::rules {
namespace {

using test::expectLabels;

// expectLabels checks each listed code against the map, and nullopt means the code must be absent;
// here 0 is the absent code, so trade modes start at 1.
TEST(RecordLabels, TradeModes) {
  expectLabels(records::tradeModeLabels(), {{1, "模拟盘"}, {2, "实盘"}, {0, std::nullopt}});
}

TEST(RecordLabels, OrderDirectionsAndKinds) {
  expectLabels(records::orderDirectionLabels(), {{0, "买"}, {1, "卖"}, {2, std::nullopt}});
  // The cancel code 2 sits between open and add, and 4 is past the last kind.
  expectLabels(records::orderKindLabels(), {{0, "平仓"}, {1, "开仓"}, {2, "撤单"}, {3, "加仓"}, {4, std::nullopt}});
}

// Text, tone and cancel permission are checked together for each status. Among these codes only 1,
// 4 and 6 allow a cancel. Codes 2 and 3 are not in the table. The unknown 11 has no text but still
// gets the Error tone.
TEST(RecordLabels, OrderStatusesWithToneAndCancel) {
  struct Case {
    std::int32_t status;
    std::optional<std::string_view> text;
    Tone tone;
    bool cancellable;
  };
  const Case cases[] = {
      {0, "全部成功", Tone::Plain, false},    {1, "交易中", Tone::Plain, true},    {4, "交易中", Tone::Plain, true},
      {5, "撤单成功", Tone::Hint, false},     {6, "提交成功", Tone::Plain, true},  {7, "初始化", Tone::Plain, false},
      {8, "提交失败", Tone::Error, false},    {9, "交易失败", Tone::Error, false}, {10, "失效", Tone::Error, false},
      {11, std::nullopt, Tone::Error, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // labelOf is compared as an optional, so a code missing from the map must give nullopt.
    EXPECT_EQ(labelOf(records::orderStatusLabels(), c.status), c.text);
    EXPECT_EQ(records::orderStatusTone(c.status), c.tone);
    EXPECT_EQ(records::orderCancellable(c.status), c.cancellable);
  }
}

TEST(RecordLabels, Strategies) {
  expectLabels(records::strategyTypeLabels(), {{0, "自定义"}, {1, "市场"}, {2, std::nullopt}});
  expectLabels(records::tradingStatusLabels(),
               {{0, "暂停"}, {1, "运行"}, {2, "停止"}, {3, "重启"}, {4, "平仓中"}, {5, std::nullopt}});
  // Only two tones are pinned: the running status 1 is Success and the stopped status 2 is Plain.
  EXPECT_EQ(records::tradingStatusTone(1), Tone::Success);
  EXPECT_EQ(records::tradingStatusTone(2), Tone::Plain);
}

TEST(RecordLabels, BackTestTasksWithToneAndTerminate) {
  struct Case {
    std::int32_t status;
    std::optional<std::string_view> text;
    Tone tone;
    bool terminable;
  };
  // A finished task takes Fall, not Success, and only queued and running tasks can be terminated.
  // The unknown 9 falls back to Plain, unlike order statuses, where the unknown 11 gets Error.
  const Case cases[] = {{0, "排队中", Tone::Plain, true}, {1, "运行中", Tone::Plain, true},
                        {2, "完成", Tone::Fall, false},   {3, "异常", Tone::Error, false},
                        {4, "中止", Tone::Hint, false},   {9, std::nullopt, Tone::Plain, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(labelOf(records::taskStatusLabels(), c.status), c.text);
    EXPECT_EQ(records::taskStatusTone(c.status), c.tone);
    EXPECT_EQ(records::taskTerminable(c.status), c.terminable);
  }
}

TEST(AdminLabels, OrderStatusFilters) {
  // The filter codes start at 1, so 0 has no label.
  expectLabels(admin::orderStatusTypeLabels(), {{1, "挂单"}, {2, "委托"}, {3, "成交"}, {0, std::nullopt}});
}

TEST(AccountLabels, LoginTypes) {
  expectLabels(account::loginTypeLabels(), {{0, "用户名"}, {1, "手机号"}, {2, std::nullopt}});
}

// The codes are not contiguous: 0 to 2 are close variants and 100 and 200 stand alone, so 3 and
// 101 are checked as gaps.
TEST(AdminLabels, StrategyOperationsWithTheirGaps) {
  expectLabels(admin::strategyOperationLabels(), {{0, "关闭, 仍持仓"},
                                                  {1, "平仓, 并关闭"},
                                                  {2, "平仓, 继续运行"},
                                                  {100, "运行"},
                                                  {200, "删除"},
                                                  {3, std::nullopt},
                                                  {101, std::nullopt}});
}

TEST(TradeReportLabels, StatisticsPeriods) {
  // The key is a day count; 0 has a label of its own rather than being absent, and 365 is not
  // offered.
  expectLabels(trade_report::statisticsPeriods(),
               {{7, "近1周"}, {30, "近1月"}, {180, "近6月"}, {0, "全部"}, {365, std::nullopt}});
}

}  // namespace
}  // namespace velkan::gateway::rules
