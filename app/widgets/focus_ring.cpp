#include "widgets/focus_ring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include "widgets/tap_target.h"

namespace velkan {
namespace {

const char kRingName[] = "focusRing";
constexpr qreal kRadius = 6;

// Drawn inside its target, over the target's children: a child moves and clips with it, in a
// scrolling list as in a dialog, and no neighbour covers it.
class Ring : public QWidget {
 public:
  explicit Ring(QWidget* target) : QWidget(target) {
    setObjectName(QLatin1String(kRingName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    raise();
    show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent()) {
      if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
      if (event->type() == QEvent::ChildAdded) raise();
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRoundedRect(outer, kRadius, kRadius);
    p.setPen(QPen(palette().color(QPalette::Window), 1));
    p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
  }
};

bool showsRing(const QWidget* w) {
  if (isTapTarget(w)) return true;
  // Check boxes and radio marks: the style outlines the mark itself.
  return qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
         !qobject_cast<const QRadioButton*>(w);
}

class FocusRule : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    if (type == QEvent::FocusOut) {
      if (ring_ && ring_->parentWidget() == w) delete ring_.data();
      return false;
    }
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
      keyboard_ = w;
    } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // A click or the program moved it. Coming back to the window keeps what it was.
      keyboard_ = nullptr;
    }
    delete ring_.data();
    if (keyboard_ == w && showsRing(w)) ring_ = new Ring(w);
    return false;
  }

 private:
  QPointer<QWidget> keyboard_;
  QPointer<Ring> ring_;
};

}  // namespace

void showKeyboardFocus() {
  auto* app = qApp;
  const QString name = QStringLiteral("keyboardFocusRule");
  if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* rule = new FocusRule(app);
  rule->setObjectName(name);
  app->installEventFilter(rule);
}

QWidget* focusRingOf(const QWidget* w) {
  return w ? w->findChild<QWidget*>(QLatin1String(kRingName), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace velkan
