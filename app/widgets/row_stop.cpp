#include "widgets/row_stop.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "widgets/focus_ring.h"

namespace velkan {
namespace {

// The ring over one marked view, along the current row of its stop.
class RowMark : public QWidget {
 public:
  RowMark(QAbstractItemView* marked, RowStop* stop) : QWidget(marked), stop_(stop) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QRect row = stop_->currentRowRect();
    if (row.isEmpty()) return;
    QPainter p(this);
    paintFocusRing(p, QRectF(0, row.top(), width(), row.height()), palette());
  }

 private:
  QPointer<RowStop> stop_;
};

bool plain(const QKeyEvent* key) { return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

}  // namespace

RowStop::RowStop(QAbstractItemView* view, std::function<void(const QModelIndex&)> open)
    : QObject(view), view_(view), open_(std::move(open)) {
  view->setFocusPolicy(Qt::TabFocus);
  view->installEventFilter(this);
  connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &RowStop::place);
  // A view scrolled by other means than the keys (the wheel, a jump of the page's own) takes the
  // current row along into sight, so that Down goes on from what the trader sees.
  connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (view_->hasFocus()) pickRowInView();
    place();
  });
  // A list that changes under the focus loses its current row: the rows in view give one again.
  connect(view->model(), &QAbstractItemModel::modelReset, this, [this] {
    if (view_->hasFocus()) pickRowInView();
    place();
  });
  setMarked({view});
}

void RowStop::setMarked(const QList<QAbstractItemView*>& views) {
  for (const QPointer<QWidget>& mark : marks_) delete mark.data();
  marks_.clear();
  for (QAbstractItemView* v : views) {
    marks_ << new RowMark(v, this);
    if (v != view_) v->installEventFilter(this);
  }
  place();
}

QRect RowStop::currentRowRect() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? view_->visualRect(current) : QRect();
}

void RowStop::pickRowInView() {
  // A current row in sight stays; one the view scrolled away from gives way to the rows in view.
  const QRect current = currentRowRect();
  if (!current.isEmpty() && view_->viewport()->rect().contains(current)) return;
  if (view_->model()->rowCount() == 0) return;
  QModelIndex top = view_->indexAt(QPoint(0, 0));
  if (!top.isValid()) top = view_->model()->index(0, 0);
  // A row cut off at the top is passed over for the one under it.
  const QModelIndex below = view_->indexAt(QPoint(0, view_->visualRect(top).bottom() + 1));
  if (view_->visualRect(top).top() < 0 && below.isValid()) top = below;
  view_->setCurrentIndex(top);
}

void RowStop::goToRow(int row) {
  const QModelIndex current = view_->currentIndex();
  const int column = current.isValid() ? current.column() : view_->indexAt(QPoint(0, 0)).column();
  const QModelIndex target = view_->model()->index(row, std::max(column, 0));
  if (target.isValid()) view_->setCurrentIndex(target);
}

void RowStop::place() {
  const bool shown = view_->hasFocus() && view_->currentIndex().isValid();
  for (const QPointer<QWidget>& mark : marks_) {
    if (!mark) continue;
    auto* marked = static_cast<QAbstractItemView*>(mark->parentWidget());
    mark->setGeometry(marked->viewport()->geometry());
    mark->setVisible(shown);
    if (shown) {
      // Over the views a table lays over its own rows (a frozen column).
      mark->raise();
      mark->update();
    }
  }
}

bool RowStop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      place();
      break;
    case QEvent::FocusIn:
      if (watched == view_) pickRowInView();
      place();
      break;
    case QEvent::FocusOut:
      place();
      break;
    case QEvent::KeyPress: {
      if (watched != view_) break;
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!plain(key)) break;
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
          // Held down, the key repeats: one opening, as a click gives one.
          if (!key->isAutoRepeat() && view_->currentIndex().isValid()) {
            const std::function<void(const QModelIndex&)> open = open_;  // may take the view away
            open(view_->currentIndex());
          }
          return true;
        case Qt::Key_Home:
          goToRow(0);
          return true;
        case Qt::Key_End:
          goToRow(view_->model()->rowCount() - 1);
          return true;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace velkan
