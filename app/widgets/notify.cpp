#include "widgets/notify.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "framework/page.h"
#include "widgets/app_rule.h"
#include "widgets/busy_button.h"
#include "widgets/fresh_content.h"
#include "widgets/line_icons.h"
#include "widgets/loading.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

struct ToastStyle {
  QColor background;
  QIcon (*icon)(const icons::Ink&);
};

ToastStyle styleOf(ToastType type) {
  switch (type) {
    case ToastType::Success:
      return {QColor(0x2E7D32), icons::check};
    case ToastType::Warning:
      return {QColor(0xE68A00), icons::exclamation};
    // Not a cross: the close button beside it already is one.
    case ToastType::Error:
      return {QColor(0xC62828), icons::exclamation};
    case ToastType::Info:
      break;
  }
  return {QColor(0x1E88E5), icons::info};
}

// The view the user pressed last, by the mouse or by a key that presses what has the focus (Space,
// Enter), in any window: the control that is waiting for its request, which the toast that
// answers it must leave in sight.
class PressWatch : public QObject {
 public:
  using QObject::QObject;
  static void install() { installAppRule<PressWatch>(QStringLiteral("toastPressWatch")); }
  static QWidget* last() {
    auto* watch =
        qApp ? qApp->findChild<PressWatch*>(QStringLiteral("toastPressWatch"), Qt::FindDirectChildrenOnly) : nullptr;
    return watch ? watch->pressed_.data() : nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // The widget under the pointer gets the press first; the parents it passes on to later
        // get copies with the same time.
        const quint64 at = static_cast<QInputEvent*>(event)->timestamp();
        if (at != pressedAt_) {
          pressedAt_ = at;
          pressed_ = static_cast<QWidget*>(watched);
        }
        break;
      }
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool presses = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                             key->key() == Qt::Key_Enter || key->key() == Qt::Key_Select;
        if (presses && !key->isAutoRepeat() && watched == QApplication::focusWidget())
          pressed_ = static_cast<QWidget*>(watched);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QWidget> pressed_;
  quint64 pressedAt_ = 0;
};

// From the start of the application, so that the press before the first toast counts.
void installPressWatch() { PressWatch::install(); }
Q_COREAPP_STARTUP_FUNCTION(installPressWatch)

// Toasts stack downwards from the top right corner of the root window.
class ToastColumn : public QObject {
 public:
  static ToastColumn& of() {
    static ToastColumn c;
    return c;
  }
  void add(Toast* t) {
    toasts_.append(Entry{t, t, ++shownClock_});
    watch(t->parentWidget());
    // `destroyed` comes when the toast is no longer a Toast: it is known by its address only,
    // never reached or converted back through a pointer to it.
    connect(t, &QObject::destroyed, this, [this](QObject* gone) {
      toasts_.removeIf([gone](const Entry& e) { return e.key == gone; });
      // Not now: the window itself may be going, its other toasts and controls with it.
      QTimer::singleShot(0, this, [this] { place(); });
    });
    // A column taller than the window shows nothing more: the oldest make room. A toast shown
    // again (the same failure met again, a count going on) is as new as the one just come, so a
    // summary that keeps counting stays while what it sums up comes and goes around it.
    while (toasts_.size() > Toast::kMaxOnScreen)
      std::min_element(toasts_.begin(), toasts_.end(), [](const Entry& a, const Entry& b) {
        return a.shownAt < b.shownAt;
      })->toast->dismiss();
    place();
  }
  // `t` was shown again for a full duration.
  void renewed(const Toast* t) {
    for (Entry& e : toasts_)
      if (e.toast == t) e.shownAt = ++shownClock_;
  }
  Toast* find(const QWidget* root, const QString& title, const QString& description, ToastType type) const {
    for (const Entry& e : toasts_)
      if (e.toast->parentWidget() == root && e.toast->says(title, description, type)) return e.toast;
    return nullptr;
  }
  void remove(Toast* t) {
    toasts_.removeIf([t](const Entry& e) { return e.toast == t; });
    place();
  }
  // A toast's text changed: the ones below it move with its height.
  void refit() { place(); }
  QList<Toast*> toasts() const {
    QList<Toast*> out;
    for (const Entry& e : toasts_) out.append(e.toast);
    return out;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == freshContentEvent()) place();
    if (event->type() == QEvent::ChildAdded) QTimer::singleShot(0, this, [this] { raiseAll(); });
    return QObject::eventFilter(watched, event);
  }

 private:
  void watch(QWidget* root) {
    if (watched_ == root) return;
    if (watched_) watched_->removeEventFilter(this);
    watched_ = root;
    root->installEventFilter(this);
  }
  // A dialog opened later still lies below the toasts.
  void raiseAll() {
    for (Toast* t : toasts()) t->raise();
  }
  // Down the right edge, each toast at the first place where it covers nothing the user needs
  // next (the button just pressed with its row, what has the focus, what a reply just brought,
  // the controls beneath), or the least of it that there is room for.
  void place() {
    QWidget* obstaclesOf = nullptr;
    QList<Obstacle> obstacles;
    int y = kMargin;
    for (Toast* t : toasts()) {
      QWidget* root = t->parentWidget();
      if (root != obstaclesOf) {
        obstaclesOf = root;
        obstacles = obstaclesIn(root);
        y = kMargin;
      }
      t->setFixedWidth(std::min(360, std::max(160, root->width() - 2 * kMargin)));
      t->adjustSize();
      const int x = root->width() - t->width() - kMargin;
      y = freeTop(obstacles, QRect(x, y, t->width(), t->height()), root->height() - kMargin);
      t->move(x, y);
      t->raise();
      y += t->height() + kGap;
    }
  }
  // What a toast should not cover, and how much it costs to cover it: a pressed control's row
  // costs more than anything else together, the focus or fresh content more than all controls.
  struct Obstacle {
    QRect area;
    int cost;
  };
  static constexpr int kControlCost = 1;
  static constexpr int kNextCost = 1000;
  static constexpr int kPressedCost = 1'000'000;
  // The top at or below `at`'s where a toast of its size costs the least, the highest of those;
  // `at`'s own top when the toast does not fit above `bottom` anywhere.
  static int freeTop(const QList<Obstacle>& obstacles, const QRect& at, int bottom) {
    QList<int> tops{at.top()};
    for (const Obstacle& o : obstacles)
      if (o.area.bottom() + 1 + kGap > at.top()) tops << o.area.bottom() + 1 + kGap;
    std::sort(tops.begin(), tops.end());
    int best = at.top();
    long long least = -1;
    for (int top : tops) {
      const QRect r(at.left(), top, at.width(), at.height());
      if (r.bottom() > bottom) break;
      long long cost = 0;
      for (const Obstacle& o : obstacles)
        if (o.area.intersects(r)) cost += o.cost;
      if (least < 0 || cost < least) {
        best = top;
        least = cost;
      }
      if (least == 0) break;
    }
    return best;
  }
  static QList<Obstacle> obstaclesIn(QWidget* root) {
    QList<Obstacle> out;
    const auto shownArea = [root](const QWidget* w) -> std::optional<QRect> {
      if (!w->isVisible() || insideToast(w, root)) return std::nullopt;
      const QRegion shown = w->visibleRegion();
      if (shown.isEmpty()) return std::nullopt;
      return shown.boundingRect().translated(w->mapTo(root, QPoint(0, 0)));
    };
    // Controls, active or not (a button waiting for its request is active again soon), and what
    // a reply has just brought.
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (isFresh(w)) {
        if (const auto area = shownArea(w)) out << Obstacle{*area, kNextCost};
      } else if (isControl(w) && w->height() <= kControlMaxHeight) {
        if (const auto area = shownArea(w)) out << Obstacle{*area, kControlCost};
      }
    }
    if (QWidget* focused = QApplication::focusWidget(); focused && root->isAncestorOf(focused) && isControl(focused))
      if (const auto area = shownArea(focused)) out << Obstacle{*area, kNextCost};
    // The control pressed last, or the row pressed (a table's row opens its record), across the
    // whole window: what stands beside it in its row goes with it.
    if (QWidget* pressed = pressedControl(root))
      if (const auto area = shownArea(pressed))
        out << Obstacle{QRect(0, area->top(), root->width(), area->height()), kPressedCost};
    return out;
  }
  // The control that holds the widget pressed last, or that widget when it is row-sized; nullptr
  // when it is elsewhere or gone.
  static QWidget* pressedControl(QWidget* root) {
    QWidget* pressed = PressWatch::last();
    if (!pressed || !root->isAncestorOf(pressed)) return nullptr;
    for (QWidget* w = pressed; w && w != root; w = w->parentWidget())
      if (isControl(w)) return w->height() <= kControlMaxHeight ? w : nullptr;
    return pressed->height() <= kControlMaxHeight ? pressed : nullptr;
  }
  static bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || isTapTarget(w);
  }
  static bool insideToast(const QWidget* w, const QWidget* root) {
    for (; w && w != root; w = w->parentWidget())
      if (qobject_cast<const Toast*>(w)) return true;
    return false;
  }
  static constexpr int kMargin = 16;
  static constexpr int kGap = 8;
  static constexpr int kControlMaxHeight = 80;
  // Every entry is removed when its toast is destroyed, before anything else can see it.
  struct Entry {
    const QObject* key;
    Toast* toast;
    std::uint64_t shownAt;  // when it was shown last, in the order of showing
  };
  QList<Entry> toasts_;
  std::uint64_t shownClock_ = 0;
  QPointer<QWidget> watched_;
};

QString firstLines(const QString& text, int lines) {
  const QStringList parts = text.split(QLatin1Char('\n'));
  return parts.size() <= lines ? text : parts.mid(0, lines).join(QLatin1Char('\n'));
}

// At most `chars` characters, the cut marked; laying out a text of megabytes would stall the UI.
QString cut(const QString& text, int chars) {
  return text.size() <= chars ? text : text.left(chars) + QStringLiteral("…");
}

QString shownTitle(const QString& title) { return cut(title, Toast::kMaxTitleChars); }
QString shownDescription(const QString& description) {
  return cut(firstLines(description, Toast::kMaxDescriptionLines), Toast::kMaxDescriptionChars);
}

QFrame* dialogPanel(const QString& title, QWidget* content, QList<QPushButton*> buttons) {
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("dialogPanel"));
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setStyleSheet(QStringLiteral("#dialogPanel{background:palette(window);border-radius:12px;}"));
  panel->setMinimumWidth(320);
  panel->setMaximumWidth(560);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(24, 20, 24, 16);
  column->setSpacing(16);
  if (!title.isEmpty()) {
    auto* t = new QLabel(title);
    // Titles may be the gateway's text (a session-ended alert): shown as written, never as markup.
    t->setTextFormat(Qt::PlainText);
    t->setObjectName(QStringLiteral("dialogTitle"));
    t->setWordWrap(true);
    QFont f = t->font();
    f.setPixelSize(20);
    t->setFont(f);
    column->addWidget(t);
  }
  if (content) column->addWidget(content);
  if (!buttons.isEmpty()) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) {
      b->setFlat(true);
      b->setCursor(Qt::PointingHandCursor);
      row->addWidget(b);
    }
    column->addLayout(row);
  }
  return panel;
}

}  // namespace

Toast::Toast(const QString& title, const QString& description, ToastType type, QWidget* root)
    : QFrame(root), type_(type), timer_(new QTimer(this)) {
  const ToastStyle style = styleOf(type);
  setObjectName(QStringLiteral("toast"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#toast{background:%1;border-radius:8px;} QLabel{color:white;background:transparent;}"
                               "QToolButton{color:white;border:none;background:transparent;}")
                    .arg(style.background.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 8, 12);
  row->setSpacing(10);
  row->addWidget(new IconLabel(style.icon(Qt::white), 18), 0, Qt::AlignTop);
  QFont bold = font();
  bold.setBold(true);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  // Toasts carry the gateway's error texts and pushed notifications: shown as written, so that
  // a text holding markup cannot load images or show links.
  title_ = new QLabel(shownTitle(title));
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(bold);
  title_->setWordWrap(true);
  column->addWidget(title_);
  if (!description.isEmpty()) {
    description_ = new QLabel(shownDescription(description));
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    QFont small = description_->font();
    small.setPixelSize(12);
    description_->setFont(small);
    description_->setMaximumHeight(QFontMetrics(small).lineSpacing() * kMaxDescriptionLines);
    column->addWidget(description_);
  }
  row->addLayout(column, 1);
  auto* close = new QToolButton;
  close->setIcon(icons::close(Qt::white));
  close->setIconSize({16, 16});
  close->setCursor(Qt::PointingHandCursor);
  connect(close, &QToolButton::clicked, this, &Toast::dismiss);
  row->addWidget(close, 0, Qt::AlignTop);
  timer_->setSingleShot(true);
  timer_->setInterval(kDurationMs);
  connect(timer_, &QTimer::timeout, this, &Toast::dismiss);
  timer_->start();
  show();
  ToastColumn::of().add(this);
}

bool Toast::says(const QString& title, const QString& description, ToastType type) const {
  return type == type_ && shownTitle(title) == this->title() && shownDescription(description) == this->description();
}

void Toast::renew() {
  timer_->start();
  raise();
  ToastColumn::of().renewed(this);
}

void Toast::setTitle(const QString& title) {
  title_->setText(shownTitle(title));
  ToastColumn::of().refit();
  renew();
}

void Toast::dismiss() {
  hide();
  ToastColumn::of().remove(this);
  deleteLater();
}

Toast* showToast(const QString& text, const QString& description, ToastType type) {
  QWidget* root = requireRootWindow();
  PressWatch::install();
  // The same failure met by every call of a page, the same notification again: one toast, kept
  // up as long as it keeps coming.
  if (Toast* same = ToastColumn::of().find(root, text, description, type)) {
    same->renew();
    return same;
  }
  return new Toast(text, description, type, root);
}

void message(const QString& text, const QString& content) { showToast(text, content, ToastType::Info); }
void successMessage(const QString& text) { showToast(text, {}, ToastType::Success); }
void warningMessage(const QString& text) { showToast(text, {}, ToastType::Warning); }
void errorMessage(const QString& text) { showToast(text, {}, ToastType::Error); }
QList<Toast*> openToasts() { return ToastColumn::of().toasts(); }

QFuture<QVariant> alert(const QString& title, AlertOptions options) {
  requireRootWindow();
  QList<QPushButton*> buttons;
  QPushButton* close = nullptr;
  if (!options.actions) {
    close = new QPushButton(options.buttonText);
    buttons.append(close);
  } else {
    buttons = *options.actions;
  }
  auto* overlay = new Overlay(dialogPanel(title, options.content, buttons), Overlay::Placement::Center, true);
  if (close) {
    QObject::connect(close, &QPushButton::clicked, overlay, [overlay] { overlay->closeWith(); });
    // One button and nothing to choose: Enter does what it does.
    overlay->setDefaultButton(close);
  }
  return overlay->result();
}

QFuture<bool> confirm(ConfirmOptions options) {
  requireRootWindow();
  auto* cancel = new QPushButton(options.cancelText);
  auto* ok = new QPushButton(options.okText);
  ok->setObjectName(QStringLiteral("okButton"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* overlay = new Overlay(dialogPanel(options.title, options.content, {cancel, ok}), Overlay::Placement::Center,
                              options.dismissible);
  // Escape answers as the cancel button does, also where a tap outside may not close the dialog.
  overlay->setEscapeDismissible(true);
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->closeWith(); });
  QObject::connect(ok, &QPushButton::clicked, overlay, [overlay, ok, onOk = options.onOk] {
    if (!onOk) return overlay->closeWith(true);
    if (ok->isEnabled() && !isBusy(ok)) onOk(overlay, PressHold(ok));
  });
  // Any close without the value true (cancel, outside tap) counts as no.
  return overlay->result().then([](const QVariant& r) { return r.typeId() == QMetaType::Bool && r.toBool(); });
}

QFuture<QVariant> showModal(QWidget* view) {
  QWidget* root = requireRootWindow();
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("modalPanel"));
  panel->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view);
  Overlay* overlay;
  if (isWideWidth(root->width())) {
    panel->setStyleSheet(QStringLiteral("#modalPanel{background:palette(window);border-radius:12px;}"));
    panel->setFixedWidth(600);
    panel->setMaximumHeight(800);
    overlay = new Overlay(panel, Overlay::Placement::Center, true);
  } else {
    panel->setStyleSheet(QStringLiteral(
        "#modalPanel{background:palette(window);border-top-left-radius:16px;border-top-right-radius:16px;}"));
    overlay = new Overlay(panel, Overlay::Placement::Bottom, true);
  }
  return overlay->result();
}

Overlay* openLoadingBarrier() {
  auto* box = new QWidget;
  box->setFixedSize(64, 64);
  box->setObjectName(QStringLiteral("loadingBox"));
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#loadingBox{background:rgba(0,0,0,150);border-radius:12px;}"));
  auto* layout = new QVBoxLayout(box);
  // Light on the dark box in either theme.
  auto* spinner = new Loading;
  QPalette light = spinner->palette();
  light.setColor(QPalette::Highlight, Qt::white);
  spinner->setPalette(light);
  layout->addWidget(spinner, 0, Qt::AlignCenter);
  return new Overlay(box, Overlay::Placement::Center, false, QColor(0, 0, 0, 64));
}

}  // namespace velkan
