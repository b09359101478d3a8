#pragma once
// The rules of the list of the user's strategies that need no view: the sortable figures and the
// order a press on a header gives, the local search, the header tick box, the batch menu with
// its question, and the texts of the status and type codes. No Qt widgets.

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "utils/message_rules/admin_accounts.h"

namespace velkan::strategy {

using StrategyInfo = goproto::quant::db_model::AiStrategyInfo;
using gateway::rules::admin::StrategyOperation;

// The figures a header press sorts by, in the columns' order.
enum class SortKey { Status, Position, PositionProfit, Yield, WinRate, TotalProfit };
inline constexpr SortKey kSortKeys[] = {SortKey::Status, SortKey::Position, SortKey::PositionProfit,
                                        SortKey::Yield,  SortKey::WinRate,  SortKey::TotalProfit};
double sortValue(const StrategyInfo& info, SortKey key);
QString sortKeyLabel(SortKey key);  // 状态, 持仓数量, ...

struct SortOrder {
  std::optional<SortKey> key;
  bool ascending = false;
  friend bool operator==(const SortOrder&, const SortOrder&) = default;
};
// A press on a header: the same key flips the direction, another key starts descending.
SortOrder pressSort(SortOrder order, SortKey key);
// Sorts in place by the order's key (stable; nothing without a key).
void sortStrategies(std::vector<StrategyInfo>& rows, const SortOrder& order);

// The rows whose label contains the search text (case-sensitive); all of them for an empty text.
std::vector<const StrategyInfo*> visibleRows(const std::vector<StrategyInfo>& rows, const QString& search);

// The header box is ticked when every strategy, hidden ones too, is ticked, and never for none.
bool headerTicked(std::size_t selected, std::size_t strategies);
// The header box pressed: clears a full selection, else selects every strategy in list order.
std::vector<std::int64_t> toggleAllSelection(const std::vector<std::int64_t>& selected,
                                             const std::vector<StrategyInfo>& rows);
// Adds the ID at the end, or removes it.
std::vector<std::int64_t> toggleSelection(std::vector<std::int64_t> selected, std::int64_t id);

// The batch menu's entries in order, with their texts.
std::span<const gateway::rules::Label> batchMenu();
// 确认对选中的2个策略执行"运行"操作?
QString batchConfirmTitle(std::size_t count, StrategyOperation operation);
// The strategies of the selected IDs in selection order; nothing when one is no longer listed.
std::optional<std::vector<StrategyInfo>> selectedStrategies(const std::vector<std::int64_t>& ids,
                                                            const std::vector<StrategyInfo>& rows);

// A position is whole lots, at least 0: a count of 2.5 is not one anybody holds.
bool wholeLots(double lots);
// 持仓数量: the lots grouped by three; "--" for a count that is not whole lots.
QString positionText(double lots);

QString tradingStatusText(std::int32_t status);  // 暂停 .. 平仓中; the number for others
QString strategyTypeText(std::int32_t type);     // 自定义 / 市场; the number for others

}  // namespace velkan::strategy
