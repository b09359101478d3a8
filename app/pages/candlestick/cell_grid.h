#pragma once
// Cells in rows: as many to a row as fit cells of at most the given width (the cells share the
// row's width), each row the given height, with gaps across and between rows.
//
//   auto* grid = new CellGrid({.maxCellWidth = 100, .cellHeight = 32, .gapAcross = 10, .gapDown = 10});
//   grid->setCells({buttonA, buttonB});   // replaces (and deletes) the previous cells

#include <QList>
#include <QWidget>

namespace velkan {

class CellGrid : public QWidget {
  Q_OBJECT
 public:
  struct Shape {
    int maxCellWidth = 100;
    int cellHeight = 32;
    int gapAcross = 10;
    int gapDown = 10;
  };
  explicit CellGrid(Shape shape, QWidget* parent = nullptr);

  void setCells(const QList<QWidget*>& cells);
  const QList<QWidget*>& cells() const { return cells_; }
  int columnsFor(int width) const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  Shape shape_;
  QList<QWidget*> cells_;
};

}  // namespace velkan
