// The strategy records' label maps (the last row of each table is a code the map lacks), the save
// reply's conflict code, and the wire bytes of the strategy requests. Golden hex was produced with
//   protoc --encode=<type> -I app/gateway_proto <file.proto> < fixture | xxd -p
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pages/strategy/rules/strategy.h"
#include "rules_test_support.h"

namespace velkan::gateway::rules {
namespace {

namespace sp = goproto::quant::strategy;

using test::codesOf;
using test::expectLabels;
using test::hexOf;

TEST(StrategyLabels, MainSettings) {
  // Each pair names a code and the label the map must give for it. A nullopt pair checks that
  // looking up a code outside the map returns no label at all, rather than an empty string.
  expectLabels(strategy::buyDirectionLabels(),
               {{sp::BUY_DIRECTION_LONG, "做多"}, {sp::BUY_DIRECTION_SHORT, "做空"}, {2, std::nullopt}});
  // Lua and All are real StrategyMode members, yet the mode map leaves both out, so a strategy in
  // either mode gets no label from it.
  expectLabels(strategy::strategyModeLabels(), {{sp::ZeroCode, "零代码"},
                                                {sp::My, "OB语言"},
                                                {sp::Python, "Python"},
                                                {sp::Lua, std::nullopt},
                                                {sp::All, std::nullopt}});
  // codesOf returns the map's codes in the map's own order. Comparing against a vector therefore
  // pins both which modes are offered and the order they are offered in.
  EXPECT_EQ(codesOf(strategy::strategyModeLabels()), (std::vector<std::int64_t>{sp::ZeroCode, sp::My, sp::Python}));
  expectLabels(strategy::optionValueTypeLabels(), {{sp::OutTheMoney, "虚值"},
                                                   {sp::InTheMoney, "实值"},
                                                   {sp::RangeMoney, "价格范围"},
                                                   {sp::Volume, "成交量"},
                                                   {4, std::nullopt}});
  expectLabels(strategy::optionMonthOrderLabels(), {{sp::Month_Nearby, "近月"},
                                                    {sp::Month_Second, "第二"},
                                                    {sp::Month_Third, "第三"},
                                                    {sp::Month_Fourth, "第四"},
                                                    {sp::Month_Fifth, "第五"},
                                                    {sp::Month_UNKNOWN, std::nullopt}});
  // Contract types are keyed by the plain numbers 1 and 2 rather than enum members, and 0 has no
  // label.
  expectLabels(strategy::contractTypeLabels(), {{1, "主力合约"}, {2, "次主力合约"}, {0, std::nullopt}});
}

TEST(StrategyLabels, TriggerSettings) {
  expectLabels(strategy::orderVolumeTypeLabels(),
               {{sp::OrderVolumeType_Percent, "比例"}, {sp::OrderVolumeType_Number, "手数"}, {2, std::nullopt}});
  expectLabels(strategy::orderPriceTypeLabels(),
               {{sp::PriceType_LastPrice, "最新价"}, {sp::PriceType_AnyPrice, "市价"}, {2, std::nullopt}});
  // The open-order map takes its codes from the velkan package's order types but offers only
  // opening and appending. ORDER_TYPE_CLOSE is deliberately absent from it.
  expectLabels(strategy::openOrderTypeLabels(), {{goproto::quant::velkan::ORDER_TYPE_OPEN, "开仓"},
                                                 {goproto::quant::velkan::ORDER_TYPE_APPEND, "加仓"},
                                                 {goproto::quant::velkan::ORDER_TYPE_CLOSE, std::nullopt}});
  // LE and NE exist in the comparison enum but are not offered, so a signal stored with either
  // gets no label here.
  expectLabels(strategy::valueTypeLabels(), {{sp::LT, "小于"},
                                             {sp::GT, "大于"},
                                             {sp::EQ, "等于"},
                                             {sp::RG, "范围"},
                                             {sp::LE, std::nullopt},
                                             {sp::NE, std::nullopt}});
  // The comparison picker's order is LT, GT, EQ, RG, which this check fixes.
  EXPECT_EQ(codesOf(strategy::valueTypeLabels()), (std::vector<std::int64_t>{sp::LT, sp::GT, sp::EQ, sp::RG}));
  // UNKOWN, spelled as the enum has it, is the only listed condition type without a title.
  expectLabels(strategy::conditionListTitles(), {{sp::OPEN_TRIGGER, "触发开仓"},
                                                 {sp::CLOSE_TRIGGER, "触发平仓"},
                                                 {sp::STOP_LOSS_TRIGGER, "触发止损"},
                                                 {sp::TAKE_PROFIT_TRIGGER, "触发止盈"},
                                                 {sp::UNKOWN, std::nullopt}});
}

TEST(StrategyLabels, ProfitTypeDependsOnTheList) {
  struct Case {
    sp::ConditionType list;
    sp::ChangeType type;
    std::optional<std::string_view> text;
  };
  // profitTypeLabel reads both the list and the change type. PERCENT gives different texts under
  // CLOSE_TRIGGER and TAKE_PROFIT_TRIGGER, so the label cannot be keyed on the change type alone.
  // Change type 9, outside the enum, yields nullopt.
  const Case cases[] = {{sp::CLOSE_TRIGGER, sp::PRICE, "金额"},
                        {sp::CLOSE_TRIGGER, sp::PERCENT, "比例"},
                        {sp::TAKE_PROFIT_TRIGGER, sp::PERCENT, "涨幅"},
                        {sp::STOP_LOSS_TRIGGER, sp::Point, "点数"},
                        {sp::OPEN_TRIGGER, static_cast<sp::ChangeType>(9), std::nullopt}};
  // Both sides are optional<string_view>, so a missing label must come back as nullopt to match,
  // not as an empty view.
  for (const Case& c : cases) EXPECT_EQ(strategy::profitTypeLabel(c.list, c.type), c.text);
}

TEST(StrategyLabels, IndicatorTypesInOfferedOrder) {
  // OBV and MA have labels elsewhere but are not in the indicator picker.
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
  // These eleven codes are the picker's order of display; moving an entry in the map breaks this
  // check.
  EXPECT_EQ(codesOf(strategy::indicatorTypeLabels()),
            (std::vector<std::int64_t>{sp::BIAS_MA, sp::MA_CROSSOVER, sp::BIAS_EMA, sp::EMA_CROSSOVER, sp::BOLL,
                                       sp::MACD, sp::KDJ, sp::RSI, sp::CCI, sp::Candle, sp::ATR}));
}

TEST(StrategyLabels, IndicatorTypeNamesAndBarDurations) {
  // Types the picker lacks still have a name, for strategies made elsewhere.
  const std::pair<sp::IndicatorType, std::string_view> names[] = {
      {sp::MA, "MA"}, {sp::EMA, "EMA"}, {sp::OBV, "OBV"}, {sp::Candle, "K 线公式"}, {sp::BIAS_EMA, "EMA 偏离"}};
  // indicatorTypeName also covers types the picker omits, such as MA, EMA and OBV. It gives the
  // same text as the picker's labels for types that appear in both, as Candle and BIAS_EMA show.
  for (const auto& [type, name] : names) EXPECT_EQ(strategy::indicatorTypeName(type), name);
  // Only the count of 14 and the two ends, S3 first and YEAR last, are pinned. A change to the
  // middle entries that keeps the count and the ends still passes.
  const auto durations = codesOf(strategy::barDurationLabels());
  EXPECT_EQ(durations.size(), 14u);
  EXPECT_EQ(durations.front(), goproto::quant::indicator::S3);
  EXPECT_EQ(durations.back(), goproto::quant::indicator::YEAR);
  // A1 is an indicator duration that the bar-duration map does not offer.
  expectLabels(strategy::barDurationLabels(),
               {{goproto::quant::indicator::M15, "15 分钟"}, {goproto::quant::indicator::A1, std::nullopt}});
}

TEST(StrategyLabels, SignalsPerIndicatorType) {
  struct Case {
    sp::IndicatorType type;
    std::vector<std::int64_t> signals;  // the first is the one a new signal starts with
  };
  const Case cases[] = {
      {sp::MACD,
       {sp::Signal_MACD, sp::Signal_DIF, sp::Signal_DEA, sp::Signal_CROSS_OVER_BEARISH, sp::Signal_CROSS_OVER_BULLISH}},
      {sp::KDJ,
       {sp::Signal_K, sp::Signal_D, sp::Signal_J, sp::Signal_CROSS_OVER_BEARISH, sp::Signal_CROSS_OVER_BULLISH}},
      {sp::BIAS_MA, {sp::Signal_BIAS_VALUE, sp::Signal_BIAS_NUM}},
      {sp::BIAS_EMA, {sp::Signal_BIAS_VALUE, sp::Signal_BIAS_NUM}},
      {sp::MA_CROSSOVER, {sp::Signal_CROSS_OVER_BULLISH, sp::Signal_CROSS_OVER_BEARISH}},
      {sp::EMA_CROSSOVER, {sp::Signal_CROSS_OVER_BULLISH, sp::Signal_CROSS_OVER_BEARISH}},
      {sp::BOLL, {sp::Signal_BOLL_WIDTH, sp::Signal_BOLL_PercentB}},
      {sp::RSI, {sp::Signal_RSI}},
      {sp::CCI,
       {sp::Signal_CCI, sp::Signal_CCI_BeallishCnt, sp::Signal_CCI_BullishCnt, sp::Signal_CCI_Highest,
        sp::Signal_CCI_Lowest, sp::Signal_CCI_PrevValue}},
      {sp::OBV, {sp::Signal_OBV}},
      {sp::Candle, {sp::Signal_Candle_Formula}},
      {sp::ATR, {sp::Signal_ATR}},
      {sp::MA, {}},
      // A type number the enum lacks reads as MACD, the enum's default.
      {static_cast<sp::IndicatorType>(40),
       {sp::Signal_MACD, sp::Signal_DIF, sp::Signal_DEA, sp::Signal_CROSS_OVER_BEARISH, sp::Signal_CROSS_OVER_BULLISH}},
  };
  // For each type, the offered signals must match in order. A fresh signal must start on the first
  // of them; with none offered, as for MA, it must start on Signal_UNKOWN.
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the type number to any failure, which separates the MACD row from the
    // out-of-range type 40 that expects the same list.
    SCOPED_TRACE(c.type);
    EXPECT_EQ(codesOf(strategy::signalsOffered(c.type)), c.signals);
    const sp::SignalItem fresh = strategy::newSignal(c.type);
    EXPECT_EQ(fresh.signaltype(), c.signals.empty() ? std::int64_t{sp::Signal_UNKOWN} : c.signals.front());
  }
  // Labels of offered signals are looked up within one type's list. Signal_RSI is not offered for
  // CCI, and Signal_BarCnt is not offered for BOLL.
  expectLabels(strategy::signalsOffered(sp::CCI),
               {{sp::Signal_CCI_BeallishCnt, "下跌数"}, {sp::Signal_RSI, std::nullopt}});
  expectLabels(strategy::signalsOffered(sp::BOLL),
               {{sp::Signal_BOLL_PercentB, "%B"}, {sp::Signal_BarCnt, std::nullopt}});
}

TEST(StrategyLabels, Sharing) {
  // The expiry codes are seconds: 3600 is one hour, 86400 one day and 604800 seven days. 60
  // seconds is not an option.
  expectLabels(strategy::shareExpiryLabels(),
               {{3600, "1 小时"}, {86400, "1 天"}, {604800, "7 天"}, {60, std::nullopt}});
  // The boolean changes the wording of type 2 only. Type 1 keeps the same label either way, and
  // codes outside 1 and 2 have none.
  expectLabels(strategy::shareTypeLabels(false), {{1, "分享码"}, {2, "导出文件"}, {3, std::nullopt}});
  expectLabels(strategy::shareTypeLabels(true), {{1, "分享码"}, {2, "文件"}, {0, std::nullopt}});
}

TEST(Replies, StrategySaveConflictIsCode99Only) {
  // Only 99 maps to Conflict. Its neighbours 98 and 100, and the success code 0, all classify as
  // Saved, so no range around 99 counts as a conflict.
  const std::pair<std::int32_t, strategy::SaveResult> cases[] = {{99, strategy::SaveResult::Conflict},
                                                                 {0, strategy::SaveResult::Saved},
                                                                 {98, strategy::SaveResult::Saved},
                                                                 {100, strategy::SaveResult::Saved}};
  for (const auto& [code, result] : cases) {
    goproto::quant::strategy::StrategyEditRsp rsp;
    rsp.set_code(code);
    // Streaming the code into the assertion names the failing row in the message.
    EXPECT_EQ(strategy::classifySave(rsp), result) << code;
  }
}

TEST(StrategyRequests, GoldenBytes) {
  struct GoldenCase {
    const char* fixture;  // the protoc text the hex came from
    // build returns the serialized request as a lowercase hex string, so it can be compared as
    // text with hex.
    std::function<std::string()> build;
    const char* hex;
  };
  const GoldenCase cases[] = {
      {"strategy.Indicator { Type: MACD Config1 {} Config2 {} Config3 {N1: 26 N2: 12 N3: 9} Config4 {} }",
       [] { return hexOf(strategy::newIndicator(goproto::quant::strategy::MACD)); }, "22002a003206081a100c18093a00"},
      {R"(strategy.StrategyImportReq { Info { ShareCode: "AB12" ShareType: 1 } })",
       [] { return hexOf(strategy::importByCode("AB12", "")); }, "12082204414231322801"},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Comparing whole strings shows the first differing byte pair on failure, and the trace names
    // the fixture it came from.
    EXPECT_EQ(c.build(), c.hex);
  }
}

}  // namespace
}  // namespace velkan::gateway::rules
