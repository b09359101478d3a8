/*
 * Presents a prepared Board as one flat table: call columns, a strike column at kStrikeColumn,
 * then put columns, each half filled from the shared column table. The model keeps only a pointer
 * to the Board, so the Board must stay alive until setBoard replaces it. setBoard, setDark and
 * setStale each announce the narrowest change they can. A reset happens only when the row count
 * moves; otherwise dataChanged covers every cell, limited to the one role that dark mode or
 * staleness affects.
 */
#include "pages/quotes/option/board_model.h"

#include <QColor>

#include "pages/quotes/option/board_tint.h"
#include "utils/format/format.h"

namespace velkan::options {
namespace {

QColor tintColor(Tint tint, bool dark) {
  // An invalid QColor means no tint; data turns it into an empty QVariant, so the view falls back
  // to its own background.
  if (tint == Tint::None) return {};
  QColor c = tint == Tint::Up ? kRiseColor : kFallColor;
  // The alpha depends on the theme, which is why setDark has to repaint backgrounds.
  c.setAlphaF(static_cast<float>(tintOpacity(dark)));
  return c;
}

}  // namespace

BoardModel::Half BoardModel::halfOf(int column) {
  // Columns left of the strike belong to the call side and columns right of it to the put side.
  if (column < kStrikeColumn) return Half::Call;
  if (column == kStrikeColumn) return Half::Strike;
  return Half::Put;
}

BoardModel::BoardModel(QObject* parent) : QAbstractTableModel(parent) {}

void BoardModel::setBoard(const Board* board, const pb::TQuoteInfo& atTheMoney) {
  const int rows = board ? static_cast<int>(board->rows.size()) : 0;
  atTheMoney_ = atTheMoney;
  // shownRows_ is the count the views were last told, so comparing against it chooses between a
  // reset and a plain refresh.
  if (rows != shownRows_) {
    // A new number of rows: the views lay out again.
    beginResetModel();
    // Swapped inside begin/endResetModel, so no view reads the new board against the old row
    // count.
    board_ = board;
    shownRows_ = rows;
    endResetModel();
    return;
  }
  // The same rows with new figures: the views keep their scroll positions.
  board_ = board;
  // The guard is needed because an empty board would make index(-1, …) invalid.
  if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, kTotalColumns - 1));
}

void BoardModel::setDark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  // Only backgrounds depend on dark_, so only BackgroundRole is signalled.
  if (shownRows_ > 0) emit dataChanged(index(0, 0), index(shownRows_ - 1, kTotalColumns - 1), {Qt::BackgroundRole});
}

void BoardModel::setStale(bool stale, const QColor& hint) {
  // The hint is compared too, so a new hint colour repaints even when stale_ stays the same.
  if (stale_ == stale && hint_ == hint) return;
  stale_ = stale;
  hint_ = hint;
  if (shownRows_ > 0) emit dataChanged(index(0, 0), index(shownRows_ - 1, kTotalColumns - 1), {Qt::ForegroundRole});
}

const pb::TQuoteInfo* BoardModel::optionAt(const QModelIndex& index) const {
  // Rows are checked against shownRows_, the count the views were given.
  if (!board_ || !index.isValid() || index.row() >= shownRows_) return nullptr;
  const BoardRow& row = board_->rows[index.row()];
  switch (halfOf(index.column())) {
    case Half::Call:
      return row.call >= 0 ? &board_->quote.calllist(row.call) : nullptr;
    case Half::Put:
      return row.put >= 0 ? &board_->quote.putlist(row.put) : nullptr;
    // The strike column holds no option, so callers get nullptr there.
    case Half::Strike:
      break;
  }
  return nullptr;
}

int BoardModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int BoardModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kTotalColumns; }

QVariant BoardModel::data(const QModelIndex& index, int role) const {
  if (!board_ || !index.isValid() || index.row() >= shownRows_) return {};
  const BoardRow& row = board_->rows[index.row()];
  const Half half = halfOf(index.column());
  switch (role) {
    case Qt::DisplayRole: {
      if (half == Half::Strike) return strikeText(row.strike);
      const pb::TQuoteInfo* option = optionAt(index);
      if (!option) return {};
      // Put columns count outward from the strike, so the first column after kStrikeColumn is
      // entry 0, 最新价. Call columns go through callColumn.
      const int column = half == Half::Call ? callColumn(index.column()) : index.column() - kStrikeColumn - 1;
      return boardColumns()[column].text(*option);
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignCenter);
    case Qt::ForegroundRole:
      return stale_ ? QVariant(hint_) : QVariant();
    case Qt::BackgroundRole: {
      // Worked out per cell from the board and the at-the-money record; the strike cell uses only
      // strikeMarked.
      const RowTint tint = rowTint(*board_, row, atTheMoney_);
      if (half == Half::Strike) return tint.strikeMarked ? QVariant(containerColor(dark_)) : QVariant();
      // A blank half stays unpainted even when its side carries a tint.
      if (!optionAt(index)) return {};
      const QColor c = tintColor(half == Half::Call ? tint.call : tint.put, dark_);
      return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
      return {};
  }
}

QVariant BoardModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal headers have text; vertical headers and out-of-range sections get nothing.
  if (orientation != Qt::Horizontal || section < 0 || section >= kTotalColumns) return {};
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  switch (halfOf(section)) {
    case Half::Strike:
      return QStringLiteral("行权价");
    case Half::Call:
      return QString::fromUtf8(boardColumns()[callColumn(section)].title);
    case Half::Put:
      // The same mapping as the display text, so each title sits over its own figures.
      return QString::fromUtf8(boardColumns()[section - kStrikeColumn - 1].title);
  }
  return {};
}

}  // namespace velkan::options
