#include "framework/overlay.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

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
      barrier_(barrier),
      promise_(std::make_shared<QPromise<QVariant>>()) {
  promise_->start();
  future_ = promise_->future();
  setAttribute(Qt::WA_StyledBackground, false);
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  if (placement == Placement::Center) {
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch();
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch();
  } else {
    layout->setContentsMargins(0, 48, 0, 0);
    layout->addStretch();
    layout->addWidget(content);
  }
  QWidget* window = parentWidget();
  window->installEventFilter(this);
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
  hide();
  promise_->addResult(result);
  promise_->finish();
  emit finished(result);
  deleteLater();
}

void Overlay::tapBarrier() {
  if (dismissible_) closeWith();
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
    tapBarrier();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Overlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), barrier_);
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkan
