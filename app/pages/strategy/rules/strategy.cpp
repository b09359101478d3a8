/*
 * Rules of the strategy editor and of sharing. Constant label tables map codes to the texts of
 * each editor choice and are handed out as spans over static storage. Factory functions give new
 * conditions, triggers, indicators and signals their default values. Paired setters keep exclusive
 * or dependent fields consistent. Request builders prepare copies, conflict copies, position
 * migrations, saves, shares and imports of StrategyEditReq and the share messages. A share record
 * file is written through a temporary file and read back with checks on its size and content. No
 * function keeps state between calls.
 */
#include "pages/strategy/rules/strategy.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "goproto/quant/db_model/db_model.pb.h"
#include "model/enum_value.h"

namespace velkan::gateway::rules::strategy {

namespace {

// Each table lists its entries in display order. For the signal tables the first entry is also the
// default that newSignal picks.
constexpr Label kBuyDirection[] = {{pb::BUY_DIRECTION_LONG, "做多"}, {pb::BUY_DIRECTION_SHORT, "做空"}};
constexpr Label kStrategyMode[] = {{pb::ZeroCode, "零代码"}, {pb::My, "OB语言"}, {pb::Python, "Python"}};
constexpr Label kOptionValueType[] = {
    {pb::OutTheMoney, "虚值"}, {pb::InTheMoney, "实值"}, {pb::RangeMoney, "价格范围"}, {pb::Volume, "成交量"}};
constexpr Label kOptionMonthOrder[] = {{pb::Month_Nearby, "近月"},
                                       {pb::Month_Second, "第二"},
                                       {pb::Month_Third, "第三"},
                                       {pb::Month_Fourth, "第四"},
                                       {pb::Month_Fifth, "第五"}};
constexpr Label kOrderVolumeType[] = {{pb::OrderVolumeType_Percent, "比例"}, {pb::OrderVolumeType_Number, "手数"}};
constexpr Label kOrderPriceType[] = {{pb::PriceType_LastPrice, "最新价"}, {pb::PriceType_AnyPrice, "市价"}};
constexpr Label kOpenOrderType[] = {{goproto::quant::velkan::ORDER_TYPE_OPEN, "开仓"},
                                    {goproto::quant::velkan::ORDER_TYPE_APPEND, "加仓"}};
constexpr Label kValueType[] = {{pb::LT, "小于"}, {pb::GT, "大于"}, {pb::EQ, "等于"}, {pb::RG, "范围"}};
constexpr Label kContractType[] = {{1, "主力合约"}, {2, "次主力合约"}};
// The codes are seconds, and newShareInfo starts at the first one, 3600.
constexpr Label kShareExpiry[] = {{3600, "1 小时"}, {86400, "1 天"}, {604800, "7 天"}};
// Both share type tables use codes 1 and 2; only the texts differ between sharing and importing.
constexpr Label kShareTypeSharing[] = {{1, "分享码"}, {2, "导出文件"}};
constexpr Label kShareTypeImporting[] = {{1, "分享码"}, {2, "文件"}};
constexpr Label kConditionLists[] = {{pb::OPEN_TRIGGER, "触发开仓"},
                                     {pb::CLOSE_TRIGGER, "触发平仓"},
                                     {pb::STOP_LOSS_TRIGGER, "触发止损"},
                                     {pb::TAKE_PROFIT_TRIGGER, "触发止盈"}};
constexpr Label kIndicatorTypes[] = {{pb::BIAS_MA, "MA 偏离"},
                                     {pb::MA_CROSSOVER, "MA 交叉"},
                                     {pb::BIAS_EMA, "EMA 偏离"},
                                     {pb::EMA_CROSSOVER, "EMA 交叉"},
                                     {pb::BOLL, "BOLL"},
                                     {pb::MACD, "MACD"},
                                     {pb::KDJ, "KDJ"},
                                     {pb::RSI, "RSI"},
                                     {pb::CCI, "CCI"},
                                     {pb::Candle, "K 线公式"},
                                     {pb::ATR, "ATR"}};

// The order matters here: newSignal takes the first entry, so a MACD signal starts as MACD值, while
// a crossover indicator starts as 金叉 because kSignalsCrossover lists it first.
constexpr Label kSignalsMacd[] = {{pb::Signal_MACD, "MACD值"},
                                  {pb::Signal_DIF, "DIF值"},
                                  {pb::Signal_DEA, "DEA值"},
                                  {pb::Signal_CROSS_OVER_BEARISH, "死叉"},
                                  {pb::Signal_CROSS_OVER_BULLISH, "金叉"}};
constexpr Label kSignalsKdj[] = {{pb::Signal_K, "K值"},
                                 {pb::Signal_D, "D值"},
                                 {pb::Signal_J, "J值"},
                                 {pb::Signal_CROSS_OVER_BEARISH, "死叉"},
                                 {pb::Signal_CROSS_OVER_BULLISH, "金叉"}};
constexpr Label kSignalsBias[] = {{pb::Signal_BIAS_VALUE, "偏离值"}, {pb::Signal_BIAS_NUM, "偏离数"}};
constexpr Label kSignalsCrossover[] = {{pb::Signal_CROSS_OVER_BULLISH, "金叉"},
                                       {pb::Signal_CROSS_OVER_BEARISH, "死叉"}};
constexpr Label kSignalsBoll[] = {{pb::Signal_BOLL_WIDTH, "WIDTH"}, {pb::Signal_BOLL_PercentB, "%B"}};
constexpr Label kSignalsRsi[] = {{pb::Signal_RSI, "RSI值"}};
constexpr Label kSignalsCci[] = {{pb::Signal_CCI, "CCI值"},
                                 {pb::Signal_CCI_BeallishCnt, "下跌数"},
                                 {pb::Signal_CCI_BullishCnt, "上涨数"},
                                 {pb::Signal_CCI_Highest, "最大值"},
                                 {pb::Signal_CCI_Lowest, "最小值"},
                                 {pb::Signal_CCI_PrevValue, "上个值"}};
constexpr Label kSignalsObv[] = {{pb::Signal_OBV, "OBV值"}};
constexpr Label kSignalsCandle[] = {{pb::Signal_Candle_Formula, "公式"}};
constexpr Label kSignalsAtr[] = {{pb::Signal_ATR, "ATR 值"}};

namespace bar = goproto::quant::indicator;
constexpr Label kBarDurations[] = {
    {bar::S3, "3 秒"},     {bar::S10, "10 秒"},   {bar::S30, "30 秒"},   {bar::M1, "1 分钟"}, {bar::M3, "3 分钟"},
    {bar::M5, "5 分钟"},   {bar::M15, "15 分钟"}, {bar::M30, "30 分钟"}, {bar::H1, "1 小时"}, {bar::H2, "2 小时"},
    {bar::D1, "1 天"},     {bar::W1, "1 周"},     {bar::MN1, "1 月"},    {bar::YEAR, "1 年"}};

// Label stem of a trigger list: "开仓条件" and so on.
std::string_view triggerStem(pb::ConditionType list) {
  // A list outside the four trigger kinds gives an empty stem, so its generated labels are just
  // the number, such as 2.
  switch (list) {
    case pb::OPEN_TRIGGER:
      return "开仓条件";
    case pb::CLOSE_TRIGGER:
      return "平仓条件";
    case pb::STOP_LOSS_TRIGGER:
      return "止损条件";
    case pb::TAKE_PROFIT_TRIGGER:
      return "止盈条件";
    default:
      return "";
  }
}

// Zeroes the ID of every condition and of each of its indicators. Zero marks a record as not
// stored yet, as an ID of 0 does for the strategy itself in prepareSave.
void clearTriggerIds(google::protobuf::RepeatedPtrField<pb::StrategyCondition>& list) {
  for (pb::StrategyCondition& trigger : list) {
    trigger.mutable_info()->set_id(0);
    for (pb::Indicator& indicator : *trigger.mutable_indicators()) indicator.set_id(0);
  }
}

}  // namespace

std::span<const Label> buyDirectionLabels() { return kBuyDirection; }
std::span<const Label> strategyModeLabels() { return kStrategyMode; }
std::span<const Label> optionValueTypeLabels() { return kOptionValueType; }
std::span<const Label> optionMonthOrderLabels() { return kOptionMonthOrder; }
std::span<const Label> orderVolumeTypeLabels() { return kOrderVolumeType; }
std::span<const Label> orderPriceTypeLabels() { return kOrderPriceType; }
std::span<const Label> openOrderTypeLabels() { return kOpenOrderType; }
std::span<const Label> valueTypeLabels() { return kValueType; }
std::span<const Label> contractTypeLabels() { return kContractType; }
std::span<const Label> shareExpiryLabels() { return kShareExpiry; }
std::span<const Label> shareTypeLabels(bool importing) {
  return importing ? std::span<const Label>(kShareTypeImporting) : std::span<const Label>(kShareTypeSharing);
}
std::span<const Label> conditionListTitles() { return kConditionLists; }
std::span<const Label> indicatorTypeLabels() { return kIndicatorTypes; }
std::span<const Label> barDurationLabels() { return kBarDurations; }

// The type first passes through knownEnumValue. Names from kIndicatorTypes come first. MA, EMA and
// OBV have no entry in that table and get bare names here. Any other type gives an empty view.
std::string_view indicatorTypeName(pb::IndicatorType type) {
  const pb::IndicatorType known = knownEnumValue(type);
  if (auto name = labelOf(kIndicatorTypes, known)) return *name;
  switch (known) {
    case pb::MA:
      return "MA";
    case pb::EMA:
      return "EMA";
    case pb::OBV:
      return "OBV";
    default:
      return {};
  }
}

// The PERCENT wording depends on the list: 涨幅 for take-profit, 比例 for every other list. A change
// type not handled here gives nullopt.
std::optional<std::string_view> profitTypeLabel(pb::ConditionType list, pb::ChangeType type) {
  switch (type) {
    case pb::PRICE:
      return "金额";
    case pb::PERCENT:
      return knownEnumValue(list) == pb::TAKE_PROFIT_TRIGGER ? "涨幅" : "比例";
    case pb::Point:
      return "点数";
    default:
      return std::nullopt;
  }
}

// An indicator's own label comes first. With an empty label and an unnamed type the title is an
// empty string.
std::string indicatorTitle(const pb::Indicator& indicator) {
  if (!indicator.label().empty()) return indicator.label();
  return std::string(indicatorTypeName(indicator.type()));
}

std::string conditionTitle(const pb::Condition& condition) {
  return condition.label().empty() ? std::string("未命名") : condition.label();
}

// Types that read the same figures share a table, such as both bias kinds and both crossover
// kinds. An unhandled type gets an empty span, and newSignal then leaves the signal type unset.
std::span<const Label> signalsOffered(pb::IndicatorType type) {
  switch (knownEnumValue(type)) {
    case pb::MACD:
      return kSignalsMacd;
    case pb::KDJ:
      return kSignalsKdj;
    case pb::BIAS_MA:
    case pb::BIAS_EMA:
      return kSignalsBias;
    case pb::MA_CROSSOVER:
    case pb::EMA_CROSSOVER:
      return kSignalsCrossover;
    case pb::BOLL:
      return kSignalsBoll;
    case pb::RSI:
      return kSignalsRsi;
    case pb::CCI:
      return kSignalsCci;
    case pb::OBV:
      return kSignalsObv;
    case pb::Candle:
      return kSignalsCandle;
    case pb::ATR:
      return kSignalsAtr;
    default:
      return {};
  }
}

// Every list other than the open list counts as closing here, stop loss and take profit included.
// So long plus stop loss gives the fallback wording, and short plus stop loss gives the rebound
// wording.
ReboundWording reboundWording(pb::BuyDirection direction, pb::ConditionType list) {
  static constexpr ReboundWording kRebound{"反弹买入", "跌幅达到", "累计反弹"};
  static constexpr ReboundWording kFallback{"回落卖出", "涨幅达到", "累计回落"};
  const bool isLong = knownEnumValue(direction) == pb::BUY_DIRECTION_LONG;
  const bool isOpen = knownEnumValue(list) == pb::OPEN_TRIGGER;
  // Opening long and closing short both wait for a rebound to buy.
  return isLong == isOpen ? kRebound : kFallback;
}

// Only the open list gets an order type, an open ratio of 100 and an interval of 60, and only the
// close list gets a close ratio of 100. Stop-loss and take-profit conditions get just their type
// and label.
pb::Condition newCondition(pb::ConditionType list, std::string label) {
  pb::Condition condition;
  condition.set_conditiontype(list);
  condition.set_label(std::move(label));
  if (list == pb::OPEN_TRIGGER) {
    condition.set_ordertype(goproto::quant::velkan::ORDER_TYPE_OPEN);
    condition.set_openratio(100);
    condition.set_openpositioninterval(60);
  } else if (list == pb::CLOSE_TRIGGER) {
    condition.set_closeratio(100);
  }
  return condition;
}

// The label is the list's stem followed by 1, such as 止损条件1.
pb::StrategyCondition firstTrigger(pb::ConditionType list) {
  pb::StrategyCondition trigger;
  *trigger.mutable_info() = newCondition(list, std::string(triggerStem(list)) + "1");
  return trigger;
}

// Lists that already have entries are left untouched, so afterwards each of the four lists holds
// at least one trigger.
void fillEmptyTriggerLists(pb::StrategyEditReq& req) {
  if (req.opencondition_size() == 0) *req.add_opencondition() = firstTrigger(pb::OPEN_TRIGGER);
  if (req.closecondition_size() == 0) *req.add_closecondition() = firstTrigger(pb::CLOSE_TRIGGER);
  if (req.stoplosscondition_size() == 0) *req.add_stoplosscondition() = firstTrigger(pb::STOP_LOSS_TRIGGER);
  if (req.takeprofitcondition_size() == 0) *req.add_takeprofitcondition() = firstTrigger(pb::TAKE_PROFIT_TRIGGER);
}

// The kind comes from the first existing entry; listKind is used only for an empty list. The
// number is the size plus one, so adding to a list of two open triggers gives 开仓条件3.
pb::StrategyCondition& addTrigger(google::protobuf::RepeatedPtrField<pb::StrategyCondition>& list,
                                  pb::ConditionType listKind) {
  const pb::ConditionType kind = list.empty() ? listKind : knownEnumValue(list.Get(0).info().conditiontype());
  const std::string label = std::string(triggerStem(kind)) + std::to_string(list.size() + 1);
  pb::StrategyCondition* added = list.Add();
  *added->mutable_info() = newCondition(kind, label);
  return *added;
}

// Only the condition's own ID is cleared, and the label gets a suffix, so 止盈条件1 becomes 止盈条件1_复制.
pb::StrategyCondition copyTrigger(const pb::StrategyCondition& trigger) {
  pb::StrategyCondition copy = trigger;
  copy.mutable_info()->set_label(trigger.info().label() + "_复制");
  copy.mutable_info()->set_id(0);
  return copy;
}

// All four config messages are created, but only the one that belongs to the type gets periods;
// the rest keep default values. OBV, Candle and any other type get no periods at all.
pb::Indicator newIndicator(pb::IndicatorType type) {
  pb::Indicator indicator;
  indicator.set_type(type);
  pb::IndicatorTpl1& one = *indicator.mutable_config1();
  pb::IndicatorTpl2& two = *indicator.mutable_config2();
  pb::IndicatorTpl3& three = *indicator.mutable_config3();
  pb::IndicatorTpl4& four = *indicator.mutable_config4();
  switch (type) {
    case pb::BIAS_MA:
    case pb::BIAS_EMA:
    case pb::RSI:
      one.set_m1(60);
      break;
    case pb::CCI:
      one.set_m1(200);
      break;
    case pb::ATR:
      one.set_m1(14);
      break;
    case pb::MA_CROSSOVER:
    case pb::EMA_CROSSOVER:
      two.set_m1(60);
      two.set_m2(120);
      break;
    case pb::MACD:
      three.set_n1(26);
      three.set_n2(12);
      three.set_n3(9);
      break;
    case pb::KDJ:
      three.set_n1(9);
      three.set_n2(3);
      three.set_n3(3);
      break;
    case pb::BOLL:
      four.set_n1(20);
      four.set_n2(2);
      break;
    default:
      break;
  }
  return indicator;
}

// The signal starts as the first signal its indicator type offers.
pb::SignalItem newSignal(pb::IndicatorType type) {
  pb::SignalItem signal;
  const std::span<const Label> offered = signalsOffered(type);
  if (!offered.empty()) signal.set_signaltype(static_cast<pb::SignalType>(offered.front().code));
  return signal;
}

// Enable and reminder exclude each other. Turning one on turns the other off, and turning one off
// leaves the other as it was.
void setEnable(pb::Condition& condition, bool on) {
  condition.set_enable(on);
  if (on) condition.set_reminder(false);
}

void setReminder(pb::Condition& condition, bool on) {
  condition.set_reminder(on);
  if (on) condition.set_enable(false);
}

// value2 is kept only for the range type RG; every other value type resets it to 0.
void setValueType(pb::SignalItem& signal, pb::ValueType type) {
  signal.set_valuetype(type);
  if (type != pb::RG) signal.set_value2(0);
}

// Turning algo orders off leaves algoname as it was; turning them on always sets kSplitAlgorithm.
void setAlgoOrder(pb::Strategy& strategy, bool on) {
  strategy.set_isalgoorder(on);
  if (on) strategy.set_algoname(std::string(kSplitAlgorithm));
}

// An opcontracttype of 0 becomes 1 whether the switch is turned on or off.
void setMonthSwitch(pb::Strategy& strategy, bool on) {
  strategy.set_monthswitch(on);
  if (strategy.opcontracttype() == 0) strategy.set_opcontracttype(1);
}

void prepareOpened(pb::Strategy& strategy, std::int64_t userId) {
  strategy.set_userid(userId);
  strategy.set_looptype(pb::Once);
}

// The month switch is offered for product class 1 and for every class that offers the option
// choice.
bool offersMonthSwitch(std::string_view productClass) {
  return productClass == "1" || offersOptionChoice(productClass);
}
bool offersContractChoice(std::string_view productClass) { return productClass == "1"; }
bool offersOptionChoice(std::string_view productClass) {
  return productClass == "2" || productClass == "6" || productClass == "7";
}
// Tick replay is offered only for the mode the table labels OB语言.
bool offersTickReplay(pb::StrategyMode mode) { return knownEnumValue(mode) == pb::My; }

// The strategy's ID and copyfromid both carry the source, and isCopyRequest recognises the request
// by copyfromid alone.
pb::StrategyEditReq copyRequest(std::int64_t strategyId) {
  pb::StrategyEditReq req;
  req.mutable_mainconfig()->set_id(strategyId);
  req.mutable_mainconfig()->set_copyfromid(strategyId);
  return req;
}

bool isCopyRequest(const pb::StrategyEditReq& req) { return req.mainconfig().copyfromid() > 0; }

// Clears the strategy ID, the sharing flag, the version and every trigger and indicator ID, and
// appends _(复制) to the label. copyfromid is kept.
void turnIntoCopy(pb::StrategyEditReq& req) {
  pb::Strategy& main = *req.mutable_mainconfig();
  main.set_id(0);
  main.set_sharing(false);
  main.set_strategyversion(0);
  main.set_label(main.label() + "_(复制)");
  clearTriggerIds(*req.mutable_opencondition());
  clearTriggerIds(*req.mutable_closecondition());
  clearTriggerIds(*req.mutable_stoplosscondition());
  clearTriggerIds(*req.mutable_takeprofitcondition());
}

// Unlike turnIntoCopy, this keeps the trigger IDs and the sharing flag and appends _副本; it clears
// only the strategy ID and the version.
void turnIntoConflictCopy(pb::StrategyEditReq& req) {
  pb::Strategy& main = *req.mutable_mainconfig();
  main.set_id(0);
  main.set_strategyversion(0);
  main.set_label(main.label() + "_副本");
}

// Only the stored version number is taken over; everything else in the request stays as it was
// edited.
void takeStoredVersion(pb::StrategyEditReq& req, const pb::StrategyRsp& stored) {
  req.mutable_mainconfig()->set_strategyversion(stored.mainconfig().strategyversion());
}

// The request carries only the position's instrument, exchange and ID, plus the migration flag.
pb::StrategyEditReq positionMigrationRequest(const goproto::quant::db_model::InvestorPositionV2& position) {
  pb::StrategyEditReq req;
  req.mutable_mainconfig()->set_instrumentid(position.instrumentid());
  req.mutable_mainconfig()->set_exchangeid(position.exchangeid());
  req.set_ispositionmigrate(true);
  req.set_migratepositionid(position.id());
  return req;
}

// The checks run in order: account, label, instrument, then investment, and the first one that
// fails returns its Refusal. hadInstrument lets a strategy loaded with an instrument pass without
// one. The saved status stays ACTIVATE only when the loaded status was ACTIVATE; any other status
// is saved as INACTIVATE.
Checked<pb::StrategyEditReq> prepareSave(pb::StrategyEditReq req, const SaveContext& context) {
  pb::Strategy& main = *req.mutable_mainconfig();
  // A strategy not saved yet trades on the current account; a saved one keeps its own.
  // Without a current account an unsaved copy keeps the account of its source.
  if (main.id() == 0 && !context.currentInvestorId.empty()) main.set_investorid(context.currentInvestorId);
  if (main.investorid().empty()) return Refusal{"请先选择交易账户"};
  if (main.label().empty()) return Refusal{"请输入标签"};
  if (!context.hadInstrument && main.instrumentid().empty()) return Refusal{"请选择合约"};
  if (main.investment() < 0) return Refusal{std::string(kNegativeInvestment)};
  main.set_status(knownEnumValue(context.loadedStatus) == pb::ACTIVATE ? pb::ACTIVATE : pb::INACTIVATE);
  return req;
}

// Only kSaveConflictCode is singled out; every other response code maps to Saved.
SaveResult classifySave(const pb::StrategyEditRsp& rsp) {
  return rsp.code() == kSaveConflictCode ? SaveResult::Conflict : SaveResult::Saved;
}

// Example: an investment of 10000 with an open ratio of 50 and a margin of 1200 gives 10000 × 50 /
// 100 / 1200 ≈ 4.17, which is floored to 4. A margin that is zero, negative, NaN or infinite gives
// nullopt.
std::optional<std::int64_t> maxOpenContracts(const pb::Strategy& strategy, double marginPerContract) {
  if (!(marginPerContract > 0) || !std::isfinite(marginPerContract)) return std::nullopt;
  const double contracts = strategy.investment() * strategy.openratio() / 100 / marginPerContract;
  if (!std::isfinite(contracts)) return std::nullopt;
  // No fewer than none, and no more than a whole number holds (a double beyond it has no
  // defined conversion; it came out as the most negative number).
  if (contracts <= 0) return 0;
  constexpr auto most = std::numeric_limits<std::int64_t>::max();
  if (contracts >= std::nextafter(static_cast<double>(most), 0.0)) return most;
  return static_cast<std::int64_t>(std::floor(contracts));
}

// A new share starts as type 1 (分享码) with an expiry of 3600 seconds.
pb::StrategyShareInfo newShareInfo() {
  pb::StrategyShareInfo info;
  info.set_sharetype(1);
  info.set_expiretime(3600);
  return info;
}

// The info is taken by value, so the caller's copy keeps its password. For share type 1 the
// request goes out without one.
pb::StrategyShareReq shareRequest(std::int64_t userId, std::int64_t strategyId, pb::StrategyShareInfo info) {
  info.set_userid(userId);
  info.set_strategyid(strategyId);
  // The import password belongs to file shares only.
  if (info.sharetype() != 2) info.clear_password();
  pb::StrategyShareReq req;
  *req.mutable_info() = std::move(info);
  return req;
}

// An import by code is always type 1, with the code and password as given.
pb::StrategyImportReq importByCode(std::string shareCode, std::string password) {
  pb::StrategyImportReq req;
  pb::StrategyShareInfo& info = *req.mutable_info();
  info.set_sharetype(1);
  info.set_sharecode(std::move(shareCode));
  info.set_password(std::move(password));
  return req;
}

// The record read from a file is sent whole, with the typed password put in place of whatever it
// held.
pb::StrategyImportReq importFromRecord(pb::StrategyShareInfo record, std::string password) {
  record.set_password(std::move(password));
  pb::StrategyImportReq req;
  *req.mutable_info() = std::move(record);
  return req;
}

// The serialized bytes never contain the password, because it is cleared on a copy.
std::string encodeShareRecord(const pb::StrategyShareInfo& info) {
  pb::StrategyShareInfo copy = info;
  copy.clear_password();
  return copy.SerializeAsString();
}

// The checks run in order: size, then empty or unparsable bytes, then type and content. Empty
// input is refused explicitly, because parsing zero bytes succeeds as an empty message.
Checked<pb::StrategyShareInfo> decodeShareRecord(std::string_view bytes) {
  if (bytes.size() > kShareRecordMaxBytes) return Refusal{"文件过大，不是有效的策略分享文件"};
  pb::StrategyShareInfo record;
  if (bytes.empty() || !record.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return Refusal{"文件无法读取，不是有效的策略分享文件"};
  }
  if ((record.sharetype() != 1 && record.sharetype() != 2) || record.content().empty()) {
    return Refusal{"文件内容不完整，不是有效的策略分享文件"};
  }
  return record;
}

// The gcount check catches a short read, such as a file that shrank after its size was taken.
Checked<pb::StrategyShareInfo> readShareRecordFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return Refusal{"无法打开文件"};
  // Look at the size first so a huge file is never read into memory.
  if (size > kShareRecordMaxBytes) return Refusal{"文件过大，不是有效的策略分享文件"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refusal{"无法打开文件"};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return Refusal{"无法读取文件"};
  return decodeShareRecord(bytes);
}

// The bytes go to path with .part appended. The inner block closes that stream before the rename,
// and std::filesystem::rename replaces an existing file at path. On any failure the temporary file
// is removed, and errors from that removal are ignored.
std::optional<Refusal> writeShareRecordFile(const std::filesystem::path& path, const pb::StrategyShareInfo& info) {
  const std::string bytes = encodeShareRecord(info);
  std::filesystem::path temporary = path;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return Refusal{"无法写入文件"};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return Refusal{"无法写入文件"};
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return Refusal{"无法写入文件"};
  }
  return std::nullopt;
}

}  // namespace velkan::gateway::rules::strategy
