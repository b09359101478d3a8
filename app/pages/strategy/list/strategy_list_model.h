#pragma once
// The rows of the strategy list as a table: the shown strategies (after the local search) with
// the ten columns, and, after the active row, one band for its action bar. Reads the shared
// controller; when the controller changes the rows are brought in line in place (rows that went
// are removed, new ones inserted, moved ones moved, changed ones redrawn), so that a view keeps
// its scroll position and the widget of the action band through every poll. The figures of a list
// whose refresh failed are drawn in the hint colour, as old.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "pages/strategy/list/strategy_list_rules.h"

namespace velkan {

class MyStrategyListController;

class StrategyListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Tick, Label, Instrument, Status, Position, PositionProfit, Yield, WinRate, TotalProfit, Type, Count };
  // The sort key of a column; none for the columns that do not sort.
  static std::optional<strategy::SortKey> sortKeyOf(int column);

  explicit StrategyListModel(MyStrategyListController& controller, QObject* parent = nullptr);

  void setSearch(const QString& search);
  const QString& search() const { return search_; }
  // Brings the rows in line with the controller.
  void reload();

  // The strategy of a row; nullptr for the action band.
  const strategy::StrategyInfo* strategyAt(int row) const;
  // The row of the action band, -1 without an active row on screen.
  int actionRow() const { return actionRow_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  // One table row: a strategy, or the action band after the active one.
  struct Row {
    std::int64_t id;
    bool band;
    strategy::StrategyInfo info;
  };
  static bool sameRow(const Row& a, const Row& b) { return a.id == b.id && a.band == b.band; }

  MyStrategyListController& c_;
  QString search_;
  std::vector<Row> rows_;
  int actionRow_ = -1;
  bool shownStale_ = false;
};

}  // namespace velkan
