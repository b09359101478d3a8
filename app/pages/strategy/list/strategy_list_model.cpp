/*
 * Table model over the controller's strategies, filtered by the search text through visibleRows.
 * reload works out the difference between the rows wanted and the rows held, and emits removes,
 * moves, inserts and per-row dataChanged instead of resetting the model. The active strategy gets
 * a second band row right below it; strategyAt returns null for a band row, so data, flags and
 * setData treat it as empty. The Tick column's check state is read from the controller's
 * selectedIds and written through its toggle. Headers take their sort arrows and colours from the
 * controller's sortOrder.
 */
#include "pages/strategy/list/strategy_list_model.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <algorithm>

#include "pages/strategy/list/my_strategy_list_controller.h"
#include "utils/format/format.h"
#include "widgets/line_icons.h"

namespace velkan {

using namespace strategy;

namespace {
// Opaque colour used for the text of status 1.
const QColor kRunningColor = QColor::fromRgba(0xFF4CAF50);
// Read from the application palette on each call, so a palette change shows on the next repaint.
QColor hint() { return QApplication::palette().color(QPalette::PlaceholderText); }
}  // namespace

// Only the contiguous columns Status..TotalProfit sort; kSortKeys is indexed from Status, so the
// Status column maps to kSortKeys[0].
std::optional<SortKey> StrategyListModel::sortKeyOf(int column) {
  if (column < Status || column > TotalProfit) return std::nullopt;
  return kSortKeys[column - Status];
}

StrategyListModel::StrategyListModel(MyStrategyListController& controller, QObject* parent)
    : QAbstractTableModel(parent), c_(controller) {
  reload();
}

void StrategyListModel::setSearch(const QString& search) {
  search_ = search;
  reload();
}

// Removes go bottom-up so the indices still to visit stay valid. Example: held A,B,C and wanted
// C,A. B goes, leaving A,C. At i=0, A is not C, so C is found at 1 and moved to 0, giving C,A. At
// i=1, A already matches.
void StrategyListModel::reload() {
  std::vector<Row> wanted;
  const auto& active = c_.activeStrategy();
  for (const StrategyInfo* s : visibleRows(c_.strategies(), search_)) {
    wanted.push_back({s->id(), false, *s});
    // The band row follows its strategy at once and carries the same id with band set.
    if (active && active->id() == s->id()) wanted.push_back({s->id(), true, *s});
  }
  const auto wantedHas = [&](const Row& r) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const Row& w) { return sameRow(w, r); });
  };
  // Rows that went, from the bottom up.
  for (int i = int(rows_.size()) - 1; i >= 0; --i) {
    if (wantedHas(rows_[std::size_t(i)])) continue;
    beginRemoveRows({}, i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
  }
  // Then row by row: in place, moved up from further down, or new.
  for (int i = 0; i < int(wanted.size()); ++i) {
    const Row& w = wanted[std::size_t(i)];
    if (i < int(rows_.size()) && sameRow(rows_[std::size_t(i)], w)) continue;
    // The search starts at i, and rows_[i] did not match, so from is always greater than i, a
    // valid Qt move destination.
    const auto found = std::find_if(rows_.begin() + i, rows_.end(), [&](const Row& r) { return sameRow(r, w); });
    if (found != rows_.end()) {
      const int from = int(found - rows_.begin());
      beginMoveRows({}, from, from, {}, i);
      Row moved = std::move(*found);
      rows_.erase(found);
      rows_.insert(rows_.begin() + i, std::move(moved));
      endMoveRows();
    } else {
      beginInsertRows({}, i, i);
      rows_.insert(rows_.begin() + i, w);
      endInsertRows();
    }
  }
  // What is left over (the same strategy listed twice before) goes.
  if (rows_.size() > wanted.size()) {
    beginRemoveRows({}, int(wanted.size()), int(rows_.size()) - 1);
    rows_.erase(rows_.begin() + std::ptrdiff_t(wanted.size()), rows_.end());
    endRemoveRows();
  }
  // Stays -1 when no band row is shown.
  actionRow_ = -1;
  // A staleness change repaints only the foreground of the figure columns.
  if (c_.listStale() != shownStale_) {
    shownStale_ = c_.listStale();
    if (!rows_.empty())
      emit dataChanged(index(0, Status), index(int(rows_.size()) - 1, TotalProfit), {Qt::ForegroundRole});
  }
  for (int i = 0; i < int(rows_.size()); ++i) {
    Row& row = rows_[std::size_t(i)];
    if (row.band) actionRow_ = i;
    const StrategyInfo& now = wanted[std::size_t(i)].info;
    // Comparing serialized messages skips dataChanged for rows whose fields did not change.
    if (row.info.SerializeAsString() == now.SerializeAsString()) continue;
    row.info = now;
    emit dataChanged(index(i, 0), index(i, Count - 1));
  }
}

const StrategyInfo* StrategyListModel::strategyAt(int row) const {
  if (row < 0 || row >= int(rows_.size()) || rows_[std::size_t(row)].band) return nullptr;
  return &rows_[std::size_t(row)].info;
}

int StrategyListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int StrategyListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count; }

QVariant StrategyListModel::data(const QModelIndex& index, int role) const {
  const StrategyInfo* s = strategyAt(index.row());
  if (!s) return {};
  const int col = index.column();
  if (role == Qt::CheckStateRole && col == Tick) {
    const auto& ids = c_.selectedIds();
    return std::find(ids.begin(), ids.end(), s->id()) != ids.end() ? Qt::Checked : Qt::Unchecked;
  }
  if (role == Qt::TextAlignmentRole) {
    if (col == Tick) return int(Qt::AlignCenter);
    // Relies on Label and Instrument coming first: text columns align left, figures align right.
    return int((col <= Instrument ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  }
  if (role == Qt::DisplayRole) {
    switch (col) {
      case Label:
        return QString::fromStdString(s->strategylabel());
      case Instrument:
        return QString::fromStdString(s->instrumentname());
      case Status:
        return tradingStatusText(s->tradingstatus());
      case Position:
        return positionText(s->position());
      case PositionProfit:
        return decimal(s->positionprofit());
      case Yield:
        return percent(s->yield());
      case WinRate:
        return percent(s->winrate(), FigureKind::share);
      case TotalProfit:
        return decimal(s->totalprofit());
      case Type:
        return strategyTypeText(s->strategytype());
    }
    return {};
  }
  if (role == Qt::ForegroundRole) {
    // The last figures that came, not the account's now.
    if (shownStale_ && col >= Status && col <= TotalProfit) return hint();
    switch (col) {
      case Status:
        return s->tradingstatus() == 1 ? QVariant(kRunningColor) : QVariant();
      case Position:
        // A zero position or one not in whole lots is dimmed; the FontRole branch bolds exactly
        // the other cases.
        return s->position() == 0 || !wholeLots(s->position()) ? QVariant(hint()) : QVariant();
      case WinRate:
        return s->winrate() == 0 ? QVariant(hint()) : QVariant();
      case PositionProfit:
        return changeColor(s->positionprofit(), hint());
      case Yield:
        return changeColor(s->yield(), hint());
      case TotalProfit:
        return changeColor(s->totalprofit(), hint());
    }
    return {};
  }
  if (role == Qt::FontRole &&
      ((col == Position && s->position() != 0 && wholeLots(s->position())) || (col == WinRate && s->winrate() != 0))) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

// The value is ignored: every check edit on Tick flips the controller's selection, and data reads
// the state back from selectedIds.
bool StrategyListModel::setData(const QModelIndex& index, const QVariant&, int role) {
  const StrategyInfo* s = strategyAt(index.row());
  if (!s || index.column() != Tick || role != Qt::CheckStateRole) return false;
  c_.toggle(*s);
  return true;
}

Qt::ItemFlags StrategyListModel::flags(const QModelIndex& index) const {
  // Band rows stay enabled but can never be checked.
  if (!strategyAt(index.row())) return Qt::ItemIsEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled;
  if (index.column() == Tick) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant StrategyListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  const auto key = sortKeyOf(section);
  // A column counts as sorted when its key equals the controller's current sort key.
  const bool sorted = key && c_.sortOrder().key == key;
  if (role == Qt::DisplayRole) {
    switch (section) {
      case Tick:
        return QString();
      case Label:
        return QStringLiteral("标签");
      case Instrument:
        return QStringLiteral("合约");
      case Type:
        return QStringLiteral("类型");
    }
    // Columns with neither a fixed title nor a sort key get no header text.
    if (!key) return {};
    return sortKeyLabel(*key);
  }
  // The sorted column's arrow points up for ascending, down for descending.
  if (role == Qt::DecorationRole && sorted)
    return c_.sortOrder().ascending ? icons::arrowUp(QPalette::Highlight) : icons::arrowDown(QPalette::Highlight);
  // Sortable headers are highlighted when sorted and dimmed otherwise; other headers keep the
  // default colour.
  if (role == Qt::ForegroundRole && key) return sorted ? QApplication::palette().color(QPalette::Highlight) : hint();
  if (role == Qt::TextAlignmentRole)
    return int((section <= Instrument ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  return {};
}

}  // namespace velkan
