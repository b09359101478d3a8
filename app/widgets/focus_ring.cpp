#include "widgets/focus_ring.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include "framework/overlay.h"
#include "widgets/app_rule.h"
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
    if (auto* tabs = qobject_cast<QTabBar*>(target))
      connect(tabs, &QTabBar::currentChanged, this, [this] { update(); });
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
    paintFocusRing(p, keyboardsPart(), palette());
  }

 private:
  // A row of tabs is one stop whose arrow keys choose the tab: the ring goes along the chosen one.
  // It is drawn anew as the tab bar repaints the tabs it changes.
  QRect keyboardsPart() const {
    if (auto* tabs = qobject_cast<const QTabBar*>(parentWidget()); tabs && tabs->currentIndex() >= 0) {
      const QRect tab = tabs->tabRect(tabs->currentIndex()) & rect();
      if (!tab.isEmpty()) return tab;
    }
    return rect();
  }
};

// Views whose own drawing shows the focus: inputs by their outline (the app's style sheet), check
// boxes and radio marks and links by the style's marks, which follow the window's keyboard state
// as the ring does. A dialog's barrier holds the focus for the dialog it carries. Not a row of
// tabs: the style's dotted frame inside its tab hardly shows against the page. Nor a label made a
// tap target (a picture or a text that acts as a button), which draws no mark of its own.
bool showsItsOwnFocus(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
         qobject_cast<const QRadioButton*>(w) || (qobject_cast<const QLabel*>(w) && !isTapTarget(w)) ||
         qobject_cast<const Overlay*>(w);
}

// The toolkit marks a window when Tab, Shift+Tab or a shortcut moved its focus, and its styles draw
// their focus marks by that mark; it never takes the mark away by itself.
bool keyboardWorks(const QWidget* w) { return w->window()->testAttribute(Qt::WA_KeyboardFocusChange); }

class FocusRule : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn:
        // A click that gave the focus ends the keyboard's turn as any press does; it comes before
        // the press itself.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && watched->isWidgetType())
          endKeyboardTurn(static_cast<QWidget*>(watched));
        follow();
        break;
      case QEvent::FocusOut:
        if (ring_ && ring_->parent() == watched) delete ring_.data();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType()) endKeyboardTurn(static_cast<QWidget*>(watched));
        break;
      case QEvent::KeyPress: {
        // Tab at the only stop moves nothing but marks the window all the same.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !followPending_) {
          followPending_ = true;
          QTimer::singleShot(0, this, [this] {
            followPending_ = false;
            follow();
          });
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  void endKeyboardTurn(QWidget* pressed) {
    QWidget* window = pressed->window();
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    // The style's marks go with the window's state: the focused view paints again without them.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window) {
      focused->update();
      if (auto* area = qobject_cast<QAbstractScrollArea*>(focused)) area->viewport()->update();
    }
    follow();
  }

  // The ring where the focus is, while the keyboard works its window.
  void follow() {
    QWidget* focused = QApplication::focusWidget();
    const bool wanted = focused && keyboardWorks(focused) && !showsItsOwnFocus(focused);
    if (wanted && ring_ && ring_->parent() == focused) return;
    delete ring_.data();
    if (wanted) ring_ = new Ring(focused);
  }

  QPointer<Ring> ring_;
  bool followPending_ = false;
};

}  // namespace

void paintFocusRing(QPainter& p, const QRectF& box, const QPalette& palette) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  const QRectF outer = box.adjusted(1, 1, -1, -1);
  p.setPen(QPen(palette.color(QPalette::Highlight), 2));
  p.drawRoundedRect(outer, kRadius, kRadius);
  p.setPen(QPen(palette.color(QPalette::Window), 1));
  p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
  p.restore();
}

void showKeyboardFocus() { installAppRule<FocusRule>(QStringLiteral("keyboardFocusRule")); }

QWidget* focusRingOf(const QWidget* w) {
  return w ? w->findChild<QWidget*>(QLatin1String(kRingName), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace velkan
