#include "framework/overlay.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/double_click_guard.h"

namespace velkan {
namespace {

QList<Overlay*>& openList() {
  static QList<Overlay*> list;
  return list;
}

}  // namespace

Overlay::Overlay(QWidget* content, Placement placement, bool dismissible, QColor barrier)
    : QWidget(requireRootWindow()),
      content_(content),
      dismissible_(dismissible),
      escapeDismissible_(dismissible),
      barrier_(barrier),
      promise_(std::make_shared<QPromise<QVariant>>()) {
  guardDoubleClicks();
  promise_->start();
  future_ = promise_->future();
  setAttribute(Qt::WA_StyledBackground, false);
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  if (placement == Placement::Center) {
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch();
    // Centred between stretches rather than by alignment: the column then asks the content's
    // height for the width it really gets, so wrapped texts and fields below them are not cut.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(content);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch();
  } else {
    layout->setContentsMargins(0, 48, 0, 0);
    layout->addStretch();
    layout->addWidget(content);
  }
  QWidget* window = parentWidget();
  window->installEventFilter(this);
  // Keyboard focus stays on the topmost overlay: Tab or a programmatic focus change must not
  // reach (and Enter must not submit) a form that lies under the barrier.
  qApp->installEventFilter(this);
  focusBack_ = FocusReturn::fromFocus();
  setGeometry(window->rect());
  openList().append(this);
  show();
  raise();
  setFocus();
}

Overlay::~Overlay() {
  openList().removeAll(this);
  if (!closed_) {
    closed_ = true;
    promise_->addResult(QVariant());
    promise_->finish();
  }
}

void Overlay::closeWith(const QVariant& result) {
  if (closed_) return;
  closed_ = true;
  openList().removeAll(this);
  // The control that opened the dialog gets the focus back, when it is not under another dialog;
  // before this one hides, which would hand the focus on to the start of the window.
  QWidget* back = focusBack_.target();
  if (back && (openList().isEmpty() || openList().last()->isAncestorOf(back))) focusBack_.restore();
  hide();
  promise_->addResult(result);
  promise_->finish();
  emit finished(result);
  deleteLater();
}

void Overlay::tapBarrier() {
  if (dismissible_) closeWith();
}

void Overlay::pressBack() {
  if (escapeDismissible_) closeWith();
}

Overlay* Overlay::of(QWidget* view) {
  for (QWidget* w = view; w; w = w->parentWidget())
    if (auto* o = qobject_cast<Overlay*>(w)) return o;
  return nullptr;
}

QList<Overlay*> Overlay::open() { return openList(); }

void Overlay::mousePressEvent(QMouseEvent* event) {
  if (!content_->geometry().contains(event->position().toPoint())) tapBarrier();
  event->accept();
}

void Overlay::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    pressBack();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible()) {
    defaultButton_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Overlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), barrier_);
}

bool Overlay::focusNextPrevChild(bool next) {
  // Round the dialog's own stops: the page under the barrier is out of reach, and the barrier
  // itself, which holds the focus for the dialog as it opens, is no stop.
  QList<QWidget*> stops = stopsIn(this);
  stops.removeAll(this);
  if (stops.isEmpty()) return true;
  const qsizetype at = stops.indexOf(QApplication::focusWidget());
  qsizetype to = next ? at + 1 : at - 1;
  if (at < 0) to = next ? 0 : stops.size() - 1;
  to = (to + stops.size()) % stops.size();
  stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  if (event->type() == QEvent::FocusIn && watched->isWidgetType() && !closed_ && !openList().isEmpty() &&
      openList().last() == this) {
    auto* w = static_cast<QWidget*>(watched);
    if (w != this && w->window() == window() && !isAncestorOf(w))
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!closed_) setFocus(Qt::OtherFocusReason);
          },
          Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkan
