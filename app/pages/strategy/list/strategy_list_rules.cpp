/*
 * Pure helpers behind the strategy list. Each one turns strategy records, a sort order or a list
 * of selected IDs into a new value and keeps no state of its own. Sorting reads every figure
 * through sortValue. The selection helpers work on plain ID vectors that the caller keeps. The
 * code-to-text helpers look codes up in the shared label tables and fall back to the number when a
 * code has no entry.
 */
#include "pages/strategy/list/strategy_list_rules.h"

#include <algorithm>

#include "utils/format/format.h"
#include "utils/message_rules/records.h"

namespace velkan::strategy {

// Every key is read as a double, so the trading status code sorts by its numeric value. The final
// return covers a key outside the enum.
double sortValue(const StrategyInfo& info, SortKey key) {
  switch (key) {
    case SortKey::Status:
      return info.tradingstatus();
    case SortKey::Position:
      return info.position();
    case SortKey::PositionProfit:
      return info.positionprofit();
    case SortKey::Yield:
      return info.yield();
    case SortKey::WinRate:
      return info.winrate();
    case SortKey::TotalProfit:
      return info.totalprofit();
  }
  return 0;
}

bool wholeLots(double lots) { return !impossibleFigure(lots, FigureKind::lots); }

QString positionText(double lots) { return decimal(lots, FigureKind::lots); }

QString sortKeyLabel(SortKey key) {
  switch (key) {
    case SortKey::Status:
      return QStringLiteral("状态");
    case SortKey::Position:
      return QStringLiteral("持仓数量");
    case SortKey::PositionProfit:
      return QStringLiteral("持仓盈亏");
    case SortKey::Yield:
      return QStringLiteral("收益率");
    case SortKey::WinRate:
      return QStringLiteral("胜率");
    case SortKey::TotalProfit:
      return QStringLiteral("累计收益");
  }
  return {};
}

// Comparing the optional with the key gives false when no key is set, so the first press on any
// header sorts descending. Pressing Yield twice gives descending, then ascending. Pressing WinRate
// after that starts descending again.
SortOrder pressSort(SortOrder order, SortKey key) {
  order.ascending = order.key == key ? !order.ascending : false;
  order.key = key;
  return order;
}

// The sort is stable, so strategies with equal figures keep the order they arrived in. Without a
// key the rows are left untouched.
void sortStrategies(std::vector<StrategyInfo>& rows, const SortOrder& order) {
  if (!order.key) return;
  const SortKey key = *order.key;
  std::stable_sort(rows.begin(), rows.end(), [&](const StrategyInfo& a, const StrategyInfo& b) {
    const double va = sortValue(a, key), vb = sortValue(b, key);
    return order.ascending ? va < vb : va > vb;
  });
}

// The returned pointers point into rows, so they stay valid only while that vector is not changed
// or reallocated.
std::vector<const StrategyInfo*> visibleRows(const std::vector<StrategyInfo>& rows, const QString& search) {
  std::vector<const StrategyInfo*> out;
  for (const auto& r : rows)
    if (search.isEmpty() || QString::fromStdString(r.strategylabel()).contains(search, Qt::CaseSensitive))
      out.push_back(&r);
  return out;
}

// Only counts are compared: 0 selected of 0 strategies gives false, and 3 of 3 gives true.
bool headerTicked(std::size_t selected, std::size_t strategies) { return strategies > 0 && selected == strategies; }

std::vector<std::int64_t> toggleAllSelection(const std::vector<std::int64_t>& selected,
                                             const std::vector<StrategyInfo>& rows) {
  // Only the sizes are compared. With 3 strategies and 3 IDs selected the selection is cleared;
  // with 2 selected, all 3 IDs are returned in list order.
  if (selected.size() == rows.size()) return {};
  std::vector<std::int64_t> all;
  for (const auto& r : rows) all.push_back(r.id());
  return all;
}

// Works on its own copy and returns it; only the first matching ID is erased.
std::vector<std::int64_t> toggleSelection(std::vector<std::int64_t> selected, std::int64_t id) {
  auto it = std::find(selected.begin(), selected.end(), id);
  if (it == selected.end())
    selected.push_back(id);
  else
    selected.erase(it);
  return selected;
}

std::span<const gateway::rules::Label> batchMenu() { return gateway::rules::admin::strategyOperationLabels(); }

QString batchConfirmTitle(std::size_t count, StrategyOperation operation) {
  const auto text = gateway::rules::labelOf(batchMenu(), static_cast<std::int64_t>(operation)).value_or("");
  return QStringLiteral("确认对选中的%1个策略执行\"%2\"操作?")
      .arg(count)
      .arg(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

// All or nothing: a single ID with no listed strategy empties the whole result. An empty ID list
// gives an empty vector, not nullopt.
std::optional<std::vector<StrategyInfo>> selectedStrategies(const std::vector<std::int64_t>& ids,
                                                            const std::vector<StrategyInfo>& rows) {
  std::vector<StrategyInfo> out;
  for (std::int64_t id : ids) {
    auto it = std::find_if(rows.begin(), rows.end(), [id](const StrategyInfo& r) { return r.id() == id; });
    if (it == rows.end()) return std::nullopt;
    out.push_back(*it);
  }
  return out;
}

namespace {
// A code with no entry in the table is shown as its decimal number, so code 9 becomes the text 9.
QString labelOrNumber(std::span<const gateway::rules::Label> map, std::int64_t code) {
  if (auto text = gateway::rules::labelOf(map, code)) return QString::fromUtf8(text->data(), qsizetype(text->size()));
  return QString::number(code);
}
}  // namespace

QString tradingStatusText(std::int32_t status) {
  return labelOrNumber(gateway::rules::records::tradingStatusLabels(), status);
}
QString strategyTypeText(std::int32_t type) {
  return labelOrNumber(gateway::rules::records::strategyTypeLabels(), type);
}

}  // namespace velkan::strategy
