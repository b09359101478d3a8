#pragma once
// The 持仓 table: a pinned header, then the positions of the account in use, reloaded from the
// first page every second while the table is shown. A tap picks a row (PositionsController);
// the picked row is tinted and offers its instrument's quote page and its strategy.

#include <QPushButton>
#include <QWidget>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "widgets/data_grid/data_grid.h"
#include "widgets/data_grid/data_grid_column.h"

namespace velkan {

class PositionsController;
class ScrollGroup;

namespace create_order {

using Position = goproto::quant::db_model::InvestorPositionV2;

// The table's eleven columns.
std::vector<DataGridColumn<Position>> positionColumns();

class PositionList : public QWidget {
  Q_OBJECT
 public:
  // Uses the PositionsController the order entry page registered, registering one when none is.
  explicit PositionList(QWidget* parent = nullptr);

  DataGrid<Position>* grid() const { return grid_; }
  PositionsController* controller() const { return controller_; }

 private:
  PositionsController* controller_;
  ScrollGroup* group_;
  DataGrid<Position>* grid_;
};

// One row: the cells, and below them, while it is the picked row, its buttons. It acts as a
// button: a tap, or Space or Enter once Tab has come to it, picks it (a second time lets go).
class PositionRow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 44;
  static constexpr QMargins kPadding{12, 0, 12, 0};
  PositionRow(PositionsController* controller, ScrollGroup* group, const std::vector<DataGridColumn<Position>>& columns,
              const Position& position, QWidget* parent = nullptr);

  bool selected() const { return selected_; }
  // The buttons shown under the picked row, in order (none while it is not picked).
  QList<QWidget*> buttons() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void followSelection();
  void showButtons();
  PositionsController* controller_;
  Position position_;
  QWidget* bar_;
  QPushButton* quote_ = nullptr;
  bool selected_ = false;
};

}  // namespace create_order
}  // namespace velkan
