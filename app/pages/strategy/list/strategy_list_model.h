#pragma once
// The rows of the strategy list as a table: the shown strategies (after the local search) with
// the ten columns, and, after the active row, one band for its action bar. Reads the shared
// controller; the views rebuild it when the controller changes.

#include <QAbstractTableModel>
#include <QString>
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
  // Renews the rows from the controller.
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
  MyStrategyListController& c_;
  QString search_;
  std::vector<strategy::StrategyInfo> shown_;
  int actionRow_ = -1;
};

}  // namespace velkan
