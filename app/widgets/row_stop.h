#pragma once
// A table whose rows the keyboard works: the table is one stop of Tab in the window's order, the
// first row wholly in view becomes the current one as the focus comes and as the view scrolls
// (unless the current one is in view), Up, Down, Page Up and Page
// Down move it, Home and End go to the first and the last row, and Enter or Space open it as a
// click on the row does. The current row shows the keyboard's ring along its edges while the table
// has the focus. A click leaves the focus where it was: only Tab brings it to the rows.
//
//   auto* stop = new RowStop(table, [this](const QModelIndex& current) { open(current); });
//   stop->setMarked({calls, strikes});   // views beside the stop that scroll with it carry the mark

#include <QAbstractItemView>
#include <QList>
#include <QPointer>
#include <functional>

namespace velkan {

class RowStop : public QObject {
  Q_OBJECT
 public:
  // On a view that has its model; lives as long as `view`. `open` gets the current index, never an
  // invalid one.
  RowStop(QAbstractItemView* view, std::function<void(const QModelIndex&)> open);
  // The views that show the current row's mark, laid out beside the stop with its rows at the same
  // heights; the stop itself alone by default.
  void setMarked(const QList<QAbstractItemView*>& views);
  // Where the current row lies in the stop's viewport; empty without one.
  QRect currentRowRect() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pickRowInView();
  void goToRow(int row);
  void place();

  QAbstractItemView* view_;
  std::function<void(const QModelIndex&)> open_;
  QList<QPointer<QWidget>> marks_;
};

}  // namespace velkan
