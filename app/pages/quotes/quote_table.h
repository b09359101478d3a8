#pragma once
// The quotes list on screen: one table whose header and rows scroll sideways as one, with the
// name column frozen at the left (a second view over column 0 that shares the vertical
// scroll). Tapping a column title sorts the store's list; tapping a row opens the instrument.
//
//   auto* table = new QuoteTable(store);
//   table->setEmptyText(QStringLiteral("暂无数据"));   // shown in place of the rows when empty

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "pages/quotes/quote_table_model.h"

namespace velkan {

class Loading;

// A column title: the sorted one in the primary colour behind an arrow (down while
// descending, up while ascending), the others in the hint colour; aligned to the right. The
// names' column has no title, except kStaleText while the store's prices are old.
class QuoteHeader : public QHeaderView {
  Q_OBJECT
 public:
  // Over the names while the store's bar polls fail: the prices below are old.
  static const QString kStaleText;

  explicit QuoteHeader(QuotesController* store, QWidget* parent = nullptr);
  // What the names' title shows: kStaleText while the prices are old, else nothing.
  QString namesTitle() const;
  // The arrow's turn in degrees (90 descending, 270 ascending), or none on an unsorted column.
  std::optional<int> arrowTurn(int section) const;
  QColor titleColor(int section) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  QPointer<QuotesController> store_;
};

// Cells: the name above the code in the name column; values right-aligned at weight 500 in the
// row's colour (the hint colour while they are old), shrinking to fit where the column says
// so; a thin line above every row.
class QuoteCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class QuoteTable : public QTableView {
  Q_OBJECT
 public:
  explicit QuoteTable(QuotesController* store, QWidget* parent = nullptr);

  QuoteTableModel* quoteModel() const { return model_; }
  QTableView* frozenView() const { return frozen_; }
  QuoteHeader* quoteHeader() const { return header_; }
  QLabel* emptyLabel() const { return empty_; }
  // Shown in place of the rows while the list asked for is on its way.
  QWidget* loadingMark() const;
  void setEmptyText(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  void placeFrozen();
  void showEmpty();
  void open(const QModelIndex& index);

  QuoteTableModel* model_;
  QuoteHeader* header_;
  QTableView* frozen_;
  QLabel* empty_;
  Loading* loading_;
  QString emptyText_;
  // The instrument of the current row across a reset of the list, and its column.
  QString keptRow_;
  int keptColumn_ = 0;
};

}  // namespace velkan
