#pragma once
// The board as one table for its three views: the call side's 21 columns, the strike, the put
// side's 21 columns. The call block holds the board's columns in reverse (涨跌幅 first, 最新价
// last), so that both sides start with 最新价 next to the strike while every view lays its
// columns and texts out from left to right: a mirrored view would mirror the figures too.

#include <QAbstractTableModel>
#include <QColor>

#include "pages/quotes/option/board.h"
#include "pages/quotes/option/board_columns.h"

namespace velkan::options {

class BoardModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kStrikeColumn = kColumnCount;
  static constexpr int kTotalColumns = 2 * kColumnCount + 1;
  // The model column of board column `column` (0 is 最新价) on each side; on the call side it is
  // its own inverse, the board column of a model column.
  static int callColumn(int column) { return kColumnCount - 1 - column; }
  static int putColumn(int column) { return kStrikeColumn + 1 + column; }

  enum class Half { Call, Strike, Put };
  static Half halfOf(int column);

  explicit BoardModel(QObject* parent = nullptr);

  // Shows `board` (kept by the caller, which calls again whenever it changes) with its rows
  // tinted against the call at the money.
  void setBoard(const Board* board, const pb::TQuoteInfo& atTheMoney);
  void setDark(bool dark);
  // The board shown is the last that arrived before its refreshes failed: its figures are drawn in
  // the hint colour `hint` until it is current again.
  void setStale(bool stale, const QColor& hint);

  // The option in the cell's half of its row: nullptr for the strike and for a half without an
  // option at that strike.
  const pb::TQuoteInfo* optionAt(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const Board* board_ = nullptr;
  pb::TQuoteInfo atTheMoney_;
  bool dark_ = false;
  bool stale_ = false;
  QColor hint_;
  int shownRows_ = 0;
};

}  // namespace velkan::options
