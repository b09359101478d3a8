#pragma once
// Rules of the strategy messages: the captions the editor shows for their codes, the
// records the editor creates, the copy transforms, the checks before a save, the save
// reply's conflict code, and the share record file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command/wire.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "utils/message_rules/checked.h"
#include "utils/message_rules/labels.h"

namespace goproto::quant::db_model {
class InvestorPositionV2;
}

namespace velkan::gateway::rules::strategy {

namespace pb = goproto::quant::strategy;

// ---- Captions of codes ----
std::span<const Label> buyDirectionLabels();             // 做多 / 做空
std::span<const Label> strategyModeLabels();             // offered in this order: ZeroCode, My, Python
std::span<const Label> optionValueTypeLabels();          // 虚值 / 实值 / 价格范围 / 成交量
std::span<const Label> optionMonthOrderLabels();         // 近月 .. 第五
std::span<const Label> orderVolumeTypeLabels();          // 比例 / 手数
std::span<const Label> orderPriceTypeLabels();           // 最新价 / 市价
std::span<const Label> openOrderTypeLabels();            // 开仓 / 加仓 (open triggers)
std::span<const Label> valueTypeLabels();                // offered in this order: LT, GT, EQ, RG
std::span<const Label> contractTypeLabels();             // OpContractType: 1 主力合约, 2 次主力合约
std::span<const Label> shareExpiryLabels();              // ExpireTime seconds: 1 小时, 1 天, 7 天
std::span<const Label> shareTypeLabels(bool importing);  // 分享码 / 导出文件 (文件 on import)
std::span<const Label> conditionListTitles();            // ConditionType: 触发开仓 .. 触发止盈
// Indicator types in the order the editor offers them, with their names.
std::span<const Label> indicatorTypeLabels();
// The name of an indicator type: its text among those offered, else the bare type name for
// the types only strategies made elsewhere carry (MA, EMA, OBV).
std::string_view indicatorTypeName(pb::IndicatorType type);
// Bar durations an indicator can watch, in the order of the choice (all but A1).
std::span<const Label> barDurationLabels();

// The caption of ProfitType for a trigger kind ("涨幅" replaces "比例" on take-profit).
std::optional<std::string_view> profitTypeLabel(pb::ConditionType list, pb::ChangeType type);

// The name an indicator shows: its Label, else its type's name.
std::string indicatorTitle(const pb::Indicator& indicator);
// The text of a trigger's tab: its Label, else "未命名".
std::string conditionTitle(const pb::Condition& condition);

// Signals an indicator type offers, in order, with their captions; the first is the
// one a new signal starts with. Empty for types that offer none.
std::span<const Label> signalsOffered(pb::IndicatorType type);

// Wording of the rebound setting of an open or close trigger.
struct ReboundWording {
  std::string_view heading;
  std::string_view percentCaption;
  std::string_view incrementCaption;
};
ReboundWording reboundWording(pb::BuyDirection direction, pb::ConditionType list);

inline constexpr std::string_view kSplitAlgorithm = "RandomIceberg";
inline constexpr std::string_view kSplitAlgorithmLabel = "随机冰山算法";

// ---- Records the editor creates ----
pb::Condition newCondition(pb::ConditionType list, std::string label);
// The first trigger of an empty list: "开仓条件1" and so on.
pb::StrategyCondition firstTrigger(pb::ConditionType list);
// Gives each of the four lists its first trigger when it has none.
void fillEmptyTriggerLists(pb::StrategyEditReq& req);
// Appends a trigger to a list: the kind of the list's first trigger (`kind` for an empty
// list) and the label "<kind>条件<n>" with n the new size.
pb::StrategyCondition& addTrigger(google::protobuf::RepeatedPtrField<pb::StrategyCondition>& list,
                                  pb::ConditionType kind);
// A deep copy with "_复制" appended to its label and its own ID cleared; its
// indicators keep their IDs.
pb::StrategyCondition copyTrigger(const pb::StrategyCondition& trigger);
// A new indicator of a type: all four parameter records, the type's defaults.
pb::Indicator newIndicator(pb::IndicatorType type);
// A new signal test starting with the first signal the type offers.
pb::SignalItem newSignal(pb::IndicatorType type);

// ---- Field writes that carry one value ----
void setEnable(pb::Condition& condition, bool on);              // on switches Reminder off
void setReminder(pb::Condition& condition, bool on);            // on switches Enable off
void setValueType(pb::SignalItem& signal, pb::ValueType type);  // non-RG clears Value2
void setAlgoOrder(pb::Strategy& strategy, bool on);             // on writes the splitting algorithm
void setMonthSwitch(pb::Strategy& strategy, bool on);           // writes main contract while 0
// Prepares a strategy the editor opens: owner and a single run.
void prepareOpened(pb::Strategy& strategy, std::int64_t userId);

// Roll-over is offered for futures and options; the contract choice for futures,
// the option choice for options.
bool offersMonthSwitch(std::string_view productClass);
bool offersContractChoice(std::string_view productClass);
bool offersOptionChoice(std::string_view productClass);
// Tick replay of a quick test is offered for formula-mode strategies only.
bool offersTickReplay(pb::StrategyMode mode);

// ---- Copy transforms ----
// The request that opens a strategy as a copy: ID and CopyFromID both the strategy.
pb::StrategyEditReq copyRequest(std::int64_t strategyId);
bool isCopyRequest(const pb::StrategyEditReq& req);
// Turns a loaded strategy into a new one: IDs of the strategy, of every trigger and
// of every indicator cleared, sharing off, version 0, "_(复制)" appended to the label.
void turnIntoCopy(pb::StrategyEditReq& req);
// Settles a save conflict by saving the edit as a new strategy: "_副本" appended.
void turnIntoConflictCopy(pb::StrategyEditReq& req);
// Overwrites the stored strategy: takes its version.
void takeStoredVersion(pb::StrategyEditReq& req, const pb::StrategyRsp& stored);
// The request with which the position list opens the editor on a position.
pb::StrategyEditReq positionMigrationRequest(const goproto::quant::db_model::InvestorPositionV2& position);

// ---- Save ----
// What the editor knew when it opened: the loaded STATUS and whether an instrument
// was already set.
struct SaveContext {
  pb::STATUS loadedStatus = pb::DEFAULT;
  bool hadInstrument = false;
  std::string currentInvestorId;  // the current trading account; empty when there is none
};
// Checks and completes the request before a save; refuses with the editor's warning.
Checked<pb::StrategyEditReq> prepareSave(pb::StrategyEditReq req, const SaveContext& context);
inline constexpr std::string_view kNegativeInvestment = "投资额不能小于0";

inline constexpr std::int32_t kSaveConflictCode = gateway::kStrategyVersionConflictCode;
enum class SaveResult { Saved, Conflict };
SaveResult classifySave(const pb::StrategyEditRsp& rsp);
inline constexpr std::string_view kConflictQuestion = "当前数据与云端存在冲突";

// The largest position the investment allows: whole contracts of
// (Investment x OpenRatio / 100) / margin per contract, from 0 up to the largest whole
// number; nothing without a margin or when the figure is no number.
std::optional<std::int64_t> maxOpenContracts(const pb::Strategy& strategy, double marginPerContract);

// ---- Sharing ----
pb::StrategyShareInfo newShareInfo();  // ShareType 1, ExpireTime 3600
pb::StrategyShareReq shareRequest(std::int64_t userId, std::int64_t strategyId, pb::StrategyShareInfo info);
pb::StrategyImportReq importByCode(std::string shareCode, std::string password);
pb::StrategyImportReq importFromRecord(pb::StrategyShareInfo record, std::string password);

// The share record file: one StrategyShareInfo in the binary form, nothing else.
inline constexpr std::uintmax_t kShareRecordMaxBytes = 16u * 1024u * 1024u;
// The file's bytes; the import password is left out so the file never carries it
// next to the content it protects.
std::string encodeShareRecord(const pb::StrategyShareInfo& info);
// Reads a record from a file's bytes; refuses bytes that are too large, do not decode,
// or lack the share type or content. A refusal leaves the caller's record as it was.
Checked<pb::StrategyShareInfo> decodeShareRecord(std::string_view bytes);
// The same from and to files. Writing goes through a temporary file so that a failed
// write never leaves a half-written record in place of an old one.
Checked<pb::StrategyShareInfo> readShareRecordFile(const std::filesystem::path& path);
std::optional<Refusal> writeShareRecordFile(const std::filesystem::path& path, const pb::StrategyShareInfo& info);

}  // namespace velkan::gateway::rules::strategy
