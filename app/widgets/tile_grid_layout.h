#pragma once
// A layout of tiles of one height in columns: as many columns as tiles of at most
// `maxTileWidth` need to fill the width (every tile as wide as the others), or a fixed number of
// columns; `spacing` between columns and between rows.
//
//   auto* grid = new velkan::TileGridLayout(container, 600, 114, 10);   // cards up to 600 wide
//   for (auto* card : cards) grid->addWidget(card);
//   charts->setFixedColumns(wide ? 2 : 1);                              // side by side or stacked

#include <QLayout>
#include <QList>

namespace velkan {

class TileGridLayout : public QLayout {
  Q_OBJECT
 public:
  TileGridLayout(QWidget* parent, int maxTileWidth, int tileHeight, int spacing);
  ~TileGridLayout() override;

  // 0 (the default) picks the columns by the tiles' maximum width.
  void setFixedColumns(int columns);
  void setGridSpacing(int spacing);
  int gridSpacing() const { return spacing_; }
  void setTileHeight(int height);
  // The columns a width holds.
  int columnsFor(int width) const;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int visibleCount() const;

  QList<QLayoutItem*> items_;
  int maxTileWidth_;
  int tileHeight_;
  int spacing_;
  int fixedColumns_ = 0;
};

}  // namespace velkan
