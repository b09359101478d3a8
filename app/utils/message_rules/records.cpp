/*
 * Maps the numeric codes of shared database records to captions and colour tones, decides which
 * actions a record allows, and builds the small records the app sends itself. Caption tables are
 * constant arrays handed out as spans, and tones and permissions are pure functions of a code.
 * Favourites are edited in place on a PortfolioInfoData list. addFavourite keeps each instrument
 * code at most once, which removeFavourite and isFavourite rely on.
 */
#include "utils/message_rules/records.h"

#include <algorithm>
#include <cmath>

#include "utils/format/number_text.h"
#include "utils/message_rules/web_address.h"

namespace velkan::gateway::rules::records {

namespace {

constexpr Label kTradeMode[] = {{1, "模拟盘"}, {2, "实盘"}};
constexpr Label kOrderDirection[] = {{0, "买"}, {1, "卖"}};
constexpr Label kOrderKind[] = {{0, "平仓"}, {1, "开仓"}, {2, "撤单"}, {3, "加仓"}};
// Statuses 1 to 4 share one caption, and orderCancellable treats them, with 6, as open orders.
constexpr Label kOrderStatus[] = {{0, "全部成功"}, {1, "交易中"},   {2, "交易中"},   {3, "交易中"},
                                  {4, "交易中"},   {5, "撤单成功"}, {6, "提交成功"}, {7, "初始化"},
                                  {8, "提交失败"}, {9, "交易失败"}, {10, "失效"}};
constexpr Label kStrategyType[] = {{0, "自定义"}, {1, "市场"}};
constexpr Label kTradingStatus[] = {{0, "暂停"}, {1, "运行"}, {2, "停止"}, {3, "重启"}, {4, "平仓中"}};
constexpr Label kTaskStatus[] = {{0, "排队中"}, {1, "运行中"}, {2, "完成"}, {3, "异常"}, {4, "中止"}};

// Trims only the space character from both ends, and text made only of spaces becomes empty.
std::string_view trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::span<const Label> tradeModeLabels() { return kTradeMode; }
std::span<const Label> orderDirectionLabels() { return kOrderDirection; }
std::span<const Label> orderKindLabels() { return kOrderKind; }
std::span<const Label> orderStatusLabels() { return kOrderStatus; }

Tone orderStatusTone(std::int32_t status) {
  // Any code above 7 takes the error tone, including codes the caption table lacks, while negative
  // codes stay plain.
  if (status > 7) return Tone::Error;
  if (status == 5) return Tone::Hint;
  return Tone::Plain;
}

// Statuses 0, 5, 7 and above, and negatives cannot be cancelled.
bool orderCancellable(std::int32_t status) { return (status >= 1 && status <= 4) || status == 6; }

bool orderSucceeded(const pb::Order& order) {
  // A cancelled order (5) that traded some volume was partly filled, so its chart mark counts as a
  // success.
  return order.status() == 0 || (order.status() == 5 && order.ordertradedvolume() > 0);
}

std::string orderTimeText(const pb::Order& order) {
  // substr keeps a shorter string whole, and every T in the kept part becomes a blank, not only
  // the separator.
  std::string text = order.datecreated().substr(0, 19);
  std::replace(text.begin(), text.end(), 'T', ' ');
  return text;
}

std::string orderTriggerText(const pb::Order& order) {
  std::string text;
  // Without a strategy condition the text starts with the blank, which the trim then removes. With
  // neither part set, the result is empty.
  if (order.userstrategyconditionid() != 0) text = order.tradinglabel();
  text += ' ';
  text += order.orderconditionname();
  return std::string(trimBlanks(text));
}

// A profit of exactly 0 takes the rise tone, and NaN fails the comparison and takes the fall tone.
Tone closeProfitTone(double closeProfit) { return closeProfit >= 0 ? Tone::Rise : Tone::Fall; }

bool isLongPosition(std::int32_t posiDirection) { return posiDirection == 0; }
std::string_view positionDirectionLabel(std::int32_t posiDirection) {
  return isLongPosition(posiDirection) ? "多" : "空";
}
Tone positionDirectionTone(std::int32_t posiDirection) {
  return isLongPosition(posiDirection) ? Tone::Rise : Tone::Fall;
}

std::string accountTitle(const pb::UserAccountTradingInfo& account) {
  return account.label().empty() ? std::string("模拟账号") : account.label();
}

std::string accountLine(const pb::UserAccountTradingInfo& account) { return "交易账户: " + account.investorid(); }

bool canBeCurrentAccount(const pb::UserAccountTradingInfo& account) {
  // Other account types are refused even when they carry a label and an investor number.
  return account.accounttype() == kSimulatedAccount || account.accounttype() == kRealAccount;
}

std::span<const Label> strategyTypeLabels() { return kStrategyType; }
std::span<const Label> tradingStatusLabels() { return kTradingStatus; }
Tone tradingStatusTone(std::int32_t tradingStatus) {
  return tradingStatus == kStrategyRunning ? Tone::Success : Tone::Plain;
}

pb::AiStrategyInfo quickTestStrategy(std::int64_t id, std::string label, std::string instrumentId,
                                     std::string exchangeId, std::int32_t strategyMode) {
  pb::AiStrategyInfo strategy;
  strategy.set_id(id);
  strategy.set_strategylabel(std::move(label));
  strategy.set_instrumentid(std::move(instrumentId));
  strategy.set_exchangeid(std::move(exchangeId));
  strategy.set_strategymode(strategyMode);
  return strategy;
}

pb::InstrumentTrading tradingRecord(std::int64_t id) {
  pb::InstrumentTrading record;
  record.set_id(id);
  return record;
}

std::span<const Label> taskStatusLabels() { return kTaskStatus; }

Tone taskStatusTone(std::int32_t taskStatus) {
  switch (taskStatus) {
    case 2:
      return Tone::Fall;
    case 3:
      return Tone::Error;
    case 4:
      return Tone::Hint;
    default:
      // Every other code, including 0 (queued) and 1 (running), shows plain.
      return Tone::Plain;
  }
}

bool taskTerminable(std::int32_t taskStatus) { return taskStatus == 0 || taskStatus == 1; }

std::optional<std::string> taskDownloadAddress(const pb::SimulatorTaskInfoV2& task) {
  // Both tests must pass, so an unfinished task with a valid address still gives nothing.
  if (task.taskstatus() != kTaskFinished || !isWebAddress(task.indicatordataurl())) return std::nullopt;
  return task.indicatordataurl();
}

pb::SimulatorTaskInfoV2 taskRecord(std::int64_t id) {
  pb::SimulatorTaskInfoV2 task;
  task.set_id(id);
  return task;
}

bool isOptionClass(std::string_view productClass) {
  return productClass == "2" || productClass == "6" || productClass == "7";
}

bool isCall(const pb::InstrumentInfo& instrument) { return instrument.optionstype() == "1"; }

bool isTopLevelBlock(const pb::QuoteBlockInfo& block) { return block.blocklevel() == 1; }

pb::PortfolioInfo favourite(std::string exchangeId, std::string instrumentId, std::string instrumentName) {
  pb::PortfolioInfo entry;
  entry.set_exchangeid(std::move(exchangeId));
  entry.set_instrumentid(std::move(instrumentId));
  entry.set_instrumentname(std::move(instrumentName));
  return entry;
}

bool addFavourite(pb::PortfolioInfoData& list, pb::PortfolioInfo entry) {
  // Checking by instrument code alone keeps one entry per code, which lets removeFavourite stop at
  // the first match.
  if (isFavourite(list, entry.instrumentid())) return false;
  *list.add_infolist() = std::move(entry);
  return true;
}

bool removeFavourite(pb::PortfolioInfoData& list, std::string_view instrumentId) {
  auto& entries = *list.mutable_infolist();
  for (int i = 0; i < entries.size(); ++i) {
    if (entries.Get(i).instrumentid() == instrumentId) {
      // DeleteSubrange shifts the later entries down and keeps their order.
      entries.DeleteSubrange(i, 1);
      return true;
    }
  }
  return false;
}

bool isFavourite(const pb::PortfolioInfoData& list, std::string_view instrumentId) {
  return std::any_of(list.infolist().begin(), list.infolist().end(),
                     [&](const pb::PortfolioInfo& entry) { return entry.instrumentid() == instrumentId; });
}

pb::InstrumentDailyQuoteStatInfo favouriteRow(const pb::PortfolioInfo& entry) {
  // An empty instrument code in the statistics is taken to mean that no statistics have arrived.
  if (!entry.statinfo().instrumentid().empty()) return entry.statinfo();
  pb::InstrumentDailyQuoteStatInfo row;
  row.set_exchangeid(entry.exchangeid());
  row.set_instrumentid(entry.instrumentid());
  row.set_instrumentname(entry.instrumentname());
  row.set_updatetime(entry.updatetime());
  return row;
}

std::optional<Shares> recommendationShares(double longScore, double shortScore) {
  // A score below 0 or beyond any figure would make a share below 0 % or above 100 %.
  if (impossibleFigure(longScore, FigureKind::volume) || impossibleFigure(shortScore, FigureKind::volume))
    return std::nullopt;
  // Scores 30 and 10 sum to 40 and give 75 % long and 25 % short. Two large finite scores can
  // still sum to infinity, hence the finite test.
  const double sum = longScore + shortScore;
  if (sum == 0 || !std::isfinite(sum)) return std::nullopt;
  return Shares{longScore / sum * 100, shortScore / sum * 100};
}

bool offersUpgrade(const pb::AppUpgradeInfo& info) { return info.id() > 0; }
// An upgrade type of 2 counts as forced only when an upgrade is offered at all.
bool isForcedUpgrade(const pb::AppUpgradeInfo& info) { return offersUpgrade(info) && info.upgradetype() == 2; }

std::optional<std::string> installerAddress(const pb::AppUpgradeInfo& info) {
  if (!isWebAddress(info.appurl())) return std::nullopt;
  return info.appurl();
}

}  // namespace velkan::gateway::rules::records
