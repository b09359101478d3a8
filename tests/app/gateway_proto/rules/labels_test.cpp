// Every label map the pages show, one table each; the last row of each table is a code
// the map lacks.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "rules/account.h"
#include "rules/admin_accounts.h"
#include "rules/admin_market.h"
#include "rules/recommend.h"
#include "rules/records.h"
#include "rules/relay.h"
#include "rules/strategy.h"
#include "rules/strategy_template.h"
#include "rules/trade_report.h"

namespace velkan::gateway::rules {
namespace {

namespace sp = goproto::quant::strategy;

// One expectation row: the code looked up and the text labelOf should give for it, or nullopt when
// the map holds no entry for that code.
struct LabelCase {
  std::int64_t code;
  std::optional<std::string_view> text;
};

// Each row is checked with labelOf on the same map. SCOPED_TRACE tags a failure with the row's
// code, so a mismatch in a long table names the failing code rather than only this line. EXPECT_EQ
// is non-fatal, so a failing row doesn't stop the rows after it.
void expectLabels(std::span<const Label> map, const std::vector<LabelCase>& cases) {
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(labelOf(map, c.code), c.text);
  }
}

// The codes of a map in the order it offers them.
std::vector<std::int64_t> codesOf(std::span<const Label> map) {
  std::vector<std::int64_t> codes;
  // Order and duplicates are kept exactly as stored. Comparing this vector with an expected one
  // therefore checks the offered order, and that no extra code is present, which the label rows
  // alone can't show.
  for (const Label& entry : map) codes.push_back(entry.code);
  return codes;
}

// Trade modes start at 1, so 0 is the unlabelled code here.
TEST(RecordLabels, TradeModes) {
  expectLabels(records::tradeModeLabels(), {{1, "模拟盘"}, {2, "实盘"}, {0, std::nullopt}});
}

// Directions use 0 and 1 and kinds use 0 to 3; the first code past each range must have no label.
TEST(RecordLabels, OrderDirectionsAndKinds) {
  expectLabels(records::orderDirectionLabels(), {{0, "买"}, {1, "卖"}, {2, std::nullopt}});
  expectLabels(records::orderKindLabels(), {{0, "平仓"}, {1, "开仓"}, {2, "撤单"}, {3, "加仓"}, {4, std::nullopt}});
}

// Each status is checked three ways at once: label, tone and whether cancel is offered. Codes 1
// and 4 share the label 交易中. Among these rows, only 1, 4 and 6 are cancellable. The unknown code
// 11 is expected to read as Tone::Error with no cancel.
TEST(RecordLabels, OrderStatusesWithToneAndCancel) {
  struct Case {
    std::int32_t status;
    std::optional<std::string_view> text;
    Tone tone;
    bool cancellable;
  };
  const Case cases[] = {
      {0, "全部成功", Tone::Plain, false}, {1, "交易中", Tone::Plain, true},   {4, "交易中", Tone::Plain, true},
      {5, "撤单成功", Tone::Hint, false},  {6, "提交成功", Tone::Plain, true}, {7, "初始化", Tone::Plain, false},
      {8, "提交失败", Tone::Error, false}, {9, "交易失败", Tone::Error, false}, {10, "失效", Tone::Error, false},
      {11, std::nullopt, Tone::Error, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(labelOf(records::orderStatusLabels(), c.status), c.text);
    EXPECT_EQ(records::orderStatusTone(c.status), c.tone);
    EXPECT_EQ(records::orderCancellable(c.status), c.cancellable);
  }
}

// Tone is checked for two codes only: running (1) reads as Success and stopped (2) as Plain.
TEST(RecordLabels, Strategies) {
  expectLabels(records::strategyTypeLabels(), {{0, "自定义"}, {1, "市场"}, {2, std::nullopt}});
  expectLabels(records::tradingStatusLabels(),
               {{0, "暂停"}, {1, "运行"}, {2, "停止"}, {3, "重启"}, {4, "平仓中"}, {5, std::nullopt}});
  EXPECT_EQ(records::tradingStatusTone(1), Tone::Success);
  EXPECT_EQ(records::tradingStatusTone(2), Tone::Plain);
}

// Queued (0) and running (1) are the only terminable rows. A finished task gets Tone::Fall. The
// unknown status 9 falls back to Plain with no terminate, unlike the unknown order status above,
// which reads as Error.
TEST(RecordLabels, BackTestTasksWithToneAndTerminate) {
  struct Case {
    std::int32_t status;
    std::optional<std::string_view> text;
    Tone tone;
    bool terminable;
  };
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

// Filter codes begin at 1, so 0 has no label.
TEST(AdminLabels, OrderStatusFilters) {
  expectLabels(admin::orderStatusTypeLabels(), {{1, "挂单"}, {2, "委托"}, {3, "成交"}, {0, std::nullopt}});
}

// Operation codes are not contiguous: 0 to 2 are the close and stop variants, then come 100 and
// 200. The rows for 3 and 101 check that the code just past each group stays unlabelled.
TEST(AdminLabels, StrategyOperationsWithTheirGaps) {
  expectLabels(admin::strategyOperationLabels(), {{0, "关闭, 仍持仓"},
                                                  {1, "平仓, 并关闭"},
                                                  {2, "平仓, 继续运行"},
                                                  {100, "运行"},
                                                  {200, "删除"},
                                                  {3, std::nullopt},
                                                  {101, std::nullopt}});
}

TEST(AccountLabels, LoginTypes) {
  expectLabels(account::loginTypeLabels(), {{0, "用户名"}, {1, "手机号"}, {2, std::nullopt}});
}

// Codes here come from the sp enums, so the tables follow the enum values rather than fixed
// numbers. Lua and All are enum members that the mode map leaves out.
TEST(StrategyLabels, MainSettings) {
  expectLabels(strategy::buyDirectionLabels(), {{sp::BUY_DIRECTION_LONG, "做多"}, {sp::BUY_DIRECTION_SHORT, "做空"}, {2, std::nullopt}});
  expectLabels(strategy::strategyModeLabels(),
               {{sp::ZeroCode, "零代码"}, {sp::My, "OB语言"}, {sp::Python, "Python"}, {sp::Lua, std::nullopt}, {sp::All, std::nullopt}});
  // The label rows would still pass if the entries were reordered; this line pins the offered
  // order to ZeroCode, My, Python.
  EXPECT_EQ(codesOf(strategy::strategyModeLabels()), (std::vector<std::int64_t>{sp::ZeroCode, sp::My, sp::Python}));
  expectLabels(strategy::optionValueTypeLabels(),
               {{sp::OutTheMoney, "虚值"}, {sp::InTheMoney, "实值"}, {sp::RangeMoney, "价格范围"}, {sp::Volume, "成交量"}, {4, std::nullopt}});
  expectLabels(strategy::optionMonthOrderLabels(), {{sp::Month_Nearby, "近月"},
                                                    {sp::Month_Second, "第二"},
                                                    {sp::Month_Third, "第三"},
                                                    {sp::Month_Fourth, "第四"},
                                                    {sp::Month_Fifth, "第五"},
                                                    {sp::Month_UNKNOWN, std::nullopt}});
  // Contract types use plain numbers 1 and 2, leaving 0 unlabelled.
  expectLabels(strategy::contractTypeLabels(), {{1, "主力合约"}, {2, "次主力合约"}, {0, std::nullopt}});
}

TEST(StrategyLabels, TriggerSettings) {
  expectLabels(strategy::orderVolumeTypeLabels(),
               {{sp::OrderVolumeType_Percent, "比例"}, {sp::OrderVolumeType_Number, "手数"}, {2, std::nullopt}});
  expectLabels(strategy::orderPriceTypeLabels(),
               {{sp::PriceType_LastPrice, "最新价"}, {sp::PriceType_AnyPrice, "市价"}, {2, std::nullopt}});
  // Open orders draw on the velkan order-type enum and offer only open and append;
  // ORDER_TYPE_CLOSE is in that enum but must have no label here.
  expectLabels(strategy::openOrderTypeLabels(),
               {{goproto::quant::velkan::ORDER_TYPE_OPEN, "开仓"}, {goproto::quant::velkan::ORDER_TYPE_APPEND, "加仓"},
                {goproto::quant::velkan::ORDER_TYPE_CLOSE, std::nullopt}});
  expectLabels(strategy::valueTypeLabels(),
               {{sp::LT, "小于"}, {sp::GT, "大于"}, {sp::EQ, "等于"}, {sp::RG, "范围"}, {sp::LE, std::nullopt}, {sp::NE, std::nullopt}});
  // LE and NE exist in the enum but are not offered; the four that are come in LT, GT, EQ, RG
  // order.
  EXPECT_EQ(codesOf(strategy::valueTypeLabels()), (std::vector<std::int64_t>{sp::LT, sp::GT, sp::EQ, sp::RG}));
  // The enum's UNKOWN member, spelled as it stands, gets no title.
  expectLabels(strategy::conditionListTitles(), {{sp::OPEN_TRIGGER, "触发开仓"},
                                                 {sp::CLOSE_TRIGGER, "触发平仓"},
                                                 {sp::STOP_LOSS_TRIGGER, "触发止损"},
                                                 {sp::TAKE_PROFIT_TRIGGER, "触发止盈"},
                                                 {sp::UNKOWN, std::nullopt}});
}

// profitTypeLabel depends on the condition list as well as the change type. PERCENT reads 比例 under
// CLOSE_TRIGGER but 涨幅 under TAKE_PROFIT_TRIGGER. A change type cast from 9 gives nullopt.
TEST(StrategyLabels, ProfitTypeDependsOnTheList) {
  struct Case {
    sp::ConditionType list;
    sp::ChangeType type;
    std::optional<std::string_view> text;
  };
  const Case cases[] = {{sp::CLOSE_TRIGGER, sp::PRICE, "金额"},
                        {sp::CLOSE_TRIGGER, sp::PERCENT, "比例"},
                        {sp::TAKE_PROFIT_TRIGGER, sp::PERCENT, "涨幅"},
                        {sp::STOP_LOSS_TRIGGER, sp::Point, "点数"},
                        {sp::OPEN_TRIGGER, static_cast<sp::ChangeType>(9), std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(strategy::profitTypeLabel(c.list, c.type), c.text);
}

// Eleven indicator types are offered. OBV and MA are enum members with no label, and the codesOf
// check below fixes the exact offered sequence.
TEST(StrategyLabels, IndicatorTypesInOfferedOrder) {
  expectLabels(strategy::indicatorTypeLabels(), {{sp::BIAS_MA, "MA 偏离"},
                                                 {sp::MA_CROSSOVER, "MA 交叉"},
                                                 {sp::BIAS_EMA, "EMA 偏离"},
                                                 {sp::EMA_CROSSOVER, "EMA 交叉"},
                                                 {sp::BOLL, "BOLL"},
                                                 {sp::MACD, "MACD"},
                                                 {sp::KDJ, "KDJ"},
                                                 {sp::RSI, "RSI"},
                                                 {sp::CCI, "CCI"},
                                                 {sp::Candle, "K 线公式"},
                                                 {sp::ATR, "ATR"},
                                                 {sp::OBV, std::nullopt},
                                                 {sp::MA, std::nullopt}});
  EXPECT_EQ(codesOf(strategy::indicatorTypeLabels()),
            (std::vector<std::int64_t>{sp::BIAS_MA, sp::MA_CROSSOVER, sp::BIAS_EMA, sp::EMA_CROSSOVER, sp::BOLL, sp::MACD,
                                       sp::KDJ, sp::RSI, sp::CCI, sp::Candle, sp::ATR}));
}

// Several types share signals: the two bias types offer the same pair, and so do the two crossover
// types. MACD and KDJ both end with the bearish crossover, then the bullish one.
TEST(StrategyLabels, SignalsPerIndicatorType) {
  struct Case {
    sp::IndicatorType type;
    std::vector<std::int64_t> signals;  // the first is the one a new signal starts with
  };
  const Case cases[] = {
      {sp::MACD, {sp::Signal_MACD, sp::Signal_DEA, sp::Signal_DIF, sp::Signal_CROSS_OVER_BEARISH, sp::Signal_CROSS_OVER_BULLISH}},
      {sp::KDJ, {sp::Signal_K, sp::Signal_D, sp::Signal_J, sp::Signal_CROSS_OVER_BEARISH, sp::Signal_CROSS_OVER_BULLISH}},
      {sp::BIAS_MA, {sp::Signal_BIAS_VALUE, sp::Signal_BIAS_NUM}},
      {sp::BIAS_EMA, {sp::Signal_BIAS_VALUE, sp::Signal_BIAS_NUM}},
      {sp::MA_CROSSOVER, {sp::Signal_CROSS_OVER_BULLISH, sp::Signal_CROSS_OVER_BEARISH}},
      {sp::EMA_CROSSOVER, {sp::Signal_CROSS_OVER_BULLISH, sp::Signal_CROSS_OVER_BEARISH}},
      {sp::BOLL, {sp::Signal_BOLL_WIDTH, sp::Signal_BOLL_PercentB}},
      {sp::RSI, {sp::Signal_RSI}},
      {sp::CCI, {sp::Signal_CCI, sp::Signal_CCI_Lowest, sp::Signal_CCI_Highest, sp::Signal_CCI_BullishCnt,
                 sp::Signal_CCI_BeallishCnt, sp::Signal_CCI_PrevValue}},
      {sp::OBV, {sp::Signal_OBV}},
      {sp::Candle, {sp::Signal_Candle_Formula}},
      {sp::ATR, {sp::Signal_ATR}},
      {sp::MA, {}},
      // A type number the enum lacks reads as MACD, the enum's default.
      {static_cast<sp::IndicatorType>(40),
       {sp::Signal_MACD, sp::Signal_DEA, sp::Signal_DIF, sp::Signal_CROSS_OVER_BEARISH, sp::Signal_CROSS_OVER_BULLISH}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(codesOf(strategy::signalsOffered(c.type)), c.signals);
    const sp::SignalItem fresh = strategy::newSignal(c.type);
    // For MA's empty list the expected type is Signal_UNKOWN. It is widened to int64 because the
    // case lists hold int64 codes.
    EXPECT_EQ(fresh.signaltype(), c.signals.empty() ? std::int64_t{sp::Signal_UNKOWN} : c.signals.front());
  }
  // A signal list is itself a label map. A listed signal has a label, while a signal that belongs
  // to another type, such as RSI under CCI or BarCnt under BOLL, reads as nullopt.
  expectLabels(strategy::signalsOffered(sp::CCI), {{sp::Signal_CCI_BeallishCnt, "下跌数"}, {sp::Signal_RSI, std::nullopt}});
  expectLabels(strategy::signalsOffered(sp::BOLL), {{sp::Signal_BOLL_PercentB, "%B"}, {sp::Signal_BarCnt, std::nullopt}});
}

TEST(StrategyLabels, Sharing) {
  // Expiry codes are seconds: 3600 is one hour, 86400 one day and 604800 seven days. The 60
  // seconds row has no label.
  expectLabels(strategy::shareExpiryLabels(), {{3600, "1 小时"}, {86400, "1 天"}, {604800, "7 天"}, {60, std::nullopt}});
  // Code 1 keeps the same label in both forms, while code 2's text changes with the flag.
  expectLabels(strategy::shareTypeLabels(false), {{1, "分享码"}, {2, "导出文件"}, {3, std::nullopt}});
  expectLabels(strategy::shareTypeLabels(true), {{1, "分享码"}, {2, "文件"}, {0, std::nullopt}});
}

// Audit codes skip 1 and 2: 0 is awaiting release, then come 3 to 5.
TEST(TemplateLabels, AuditStates) {
  expectLabels(strategy_template::auditStatusLabels(),
               {{0, "待发布"}, {3, "审核中"}, {4, "审核通过"}, {5, "审核不通过"}, {1, std::nullopt}});
}

TEST(TradeReportLabels, StatisticsPeriods) {
  // Periods are day counts, and 0 stands for the whole history; 365 days is not offered.
  expectLabels(trade_report::statisticsPeriods(), {{7, "近1周"}, {30, "近1月"}, {180, "近6月"}, {0, "全部"}, {365, std::nullopt}});
}

TEST(RecommendLabels, AccuracyCaptions) {
  // Caption codes 1 to 5 are also the selector that accuracyOf takes.
  expectLabels(recommend::accuracyCaptions(),
               {{1, "昨日准确率"}, {2, "近7日准确率"}, {3, "近1月准确率"}, {4, "近半年准确率"}, {5, "近1年准确率"}, {6, std::nullopt}});
  goproto::quant::invest_recommend::AiGeneralStat stat;
  stat.set_avg7dayaccuracy(0.5);
  // Code 2 reads the seven-day field set on stat just above. The unlisted code 6 gives 0 rather
  // than failing.
  EXPECT_EQ(recommend::accuracyOf(stat, 2), 0.5);
  EXPECT_EQ(recommend::accuracyOf(stat, 6), 0);
}

TEST(RelayLabels, OrderActions) {
  // Action codes and labels match the record order-kind map row for row.
  expectLabels(relay::orderActionLabels(), {{0, "平仓"}, {1, "开仓"}, {2, "撤单"}, {3, "加仓"}, {4, std::nullopt}});
  // An empty algorithm name gets the no-split caption, and a known name gets its display text.
  EXPECT_EQ(relay::splitLabel(""), "不拆单");
  EXPECT_EQ(relay::splitLabel("RandomIceberg"), "随机冰山算法");
}

}  // namespace
}  // namespace velkan::gateway::rules
