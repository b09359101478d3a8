/*
 * Presents the controller's rows as a table: column 0 shows the name and code, then one column per
 * quoteColumns() entry. rowsById_ maps each instrument ID to its row numbers, so a bar poll
 * repaints only the rows whose instrument moved. The map is rebuilt inside a model reset on every
 * change of the store's rows. Value cells answer only ShrinkRole until their instrument has a bar.
 */
#include "pages/quotes/quote_table_model.h"

#include <QFont>

#include "pages/quotes/quote_columns.h"
#include "utils/format/format.h"

namespace velkan {

QuoteTableModel::QuoteTableModel(QuotesController* store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {
  // The map is built once before any signal can arrive, so it matches the rows the store already
  // holds.
  reload();
  // Any change of rows (a new list or a sort) may reorder them or change their count, so the whole
  // model is reset and the map is rebuilt between begin and end.
  connect(store->rows.notifier(), &Notifier::changed, this, [this] {
    beginResetModel();
    reload();
    endResetModel();
  });
  connect(store, &QuotesController::barsMoved, this, &QuoteTableModel::barsMoved);
  connect(store->barsStale.notifier(), &Notifier::changed, this, [this] {
    // Only the value columns change with staleness, and only StaleRole. An empty list emits
    // nothing, since index(-1, ...) would be invalid.
    if (rowCount() > 0) emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1), {StaleRole});
  });
}

void QuoteTableModel::reload() {
  rowsById_.clear();
  if (!store_) return;
  const auto& rows = store_->rows();
  // An instrument listed twice collects both row numbers, so both rows repaint.
  for (int r = 0; r < int(rows.size()); ++r)
    rowsById_[QString::fromStdString(rows[std::size_t(r)].instrumentid())].push_back(r);
}

void QuoteTableModel::barsMoved(const std::vector<std::string>& ids) {
  // Exactly the moved rows; an instrument no longer listed has none.
  const int last = columnCount() - 1;
  for (const std::string& id : ids) {
    auto it = rowsById_.constFind(QString::fromStdString(id));
    if (it == rowsById_.constEnd()) continue;
    // Columns 1 to last are repainted, because the name column does not depend on bars; no role
    // list means every role.
    for (int r : *it) emit dataChanged(index(r, 1), index(r, last));
  }
}

int QuoteTableModel::rowOf(const QString& instrumentId) const {
  const auto it = rowsById_.constFind(instrumentId);
  // An ID with an empty row list counts as not listed.
  return it == rowsById_.constEnd() || it->empty() ? -1 : it->front();
}

int QuoteTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !store_ ? 0 : int(store_->rows().size());
}

int QuoteTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(quoteColumns().size()) + 1;
}

QVariant QuoteTableModel::data(const QModelIndex& index, int role) const {
  // The row is checked against the store's current rows, not only the index.
  if (!store_ || !index.isValid() || index.row() >= rowCount()) return {};
  const auto& stat = store_->rows()[std::size_t(index.row())];
  const auto bar = store_->bars.find(stat.instrumentid());
  const bool hasBar = bar != store_->bars.end();
  switch (role) {
    case InstrumentIdRole:
      return QString::fromStdString(stat.instrumentid());
    case HasBarRole:
      return hasBar;
    case Qt::TextAlignmentRole:
      // These roles are answered for every cell, with or without a bar.
      return index.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
      break;
  }
  if (index.column() == 0) {
    if (role == Qt::DisplayRole) return QString::fromStdString(stat.instrumentname());
    if (role == Qt::ToolTipRole) return QString::fromStdString(stat.instrumentid());
    if (role == ShrinkRole) return true;
    return {};
  }
  const QuoteColumn& column = quoteColumns()[std::size_t(index.column() - 1)];
  if (role == ShrinkRole) return column.shrinking;
  // Without a bar a value cell answers only ShrinkRole; the delegate then draws just the separator
  // line.
  if (!hasBar) return {};  // the name cell alone until the first bar
  if (role == StaleRole) return store_->barsStale();
  if (role == Qt::DisplayRole) return column.text({bar->second, stat});
  if (role == Qt::ForegroundRole) {
    const auto colour = rowColor({bar->second, stat});
    return colour ? QVariant(*colour) : QVariant();
  }
  // UserRole carries the column's numeric sort value, or nothing when the column gives none.
  if (role == Qt::UserRole) {
    const auto value = column.sortValue({bar->second, stat});
    return value ? QVariant(*value) : QVariant();
  }
  return {};
}

QVariant QuoteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Section 0 and out-of-range sections get an empty title rather than no data.
  if (section <= 0 || section > int(quoteColumns().size())) return QString();
  return quoteColumns()[std::size_t(section - 1)].title;
}

goproto::quant::admin::InstrumentCodeInfo QuoteTableModel::instrumentAt(int row) const {
  goproto::quant::admin::InstrumentCodeInfo info;
  // A row out of range or a missing store yields an empty InstrumentCodeInfo.
  if (!store_ || row < 0 || row >= rowCount()) return info;
  const auto& stat = store_->rows()[std::size_t(row)];
  info.set_exchangeid(stat.exchangeid());
  info.set_instrumentid(stat.instrumentid());
  info.set_instrumentname(stat.instrumentname());
  return info;
}

}  // namespace velkan
