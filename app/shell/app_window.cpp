#include "shell/app_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "assets/assets.h"
#include "controllers/app_controller.h"
#include "framework/overlay.h"
#include "framework/root.h"
#include "shell/page_groups.h"
#include "widgets/focus_ring.h"
#include "widgets/tab_past_views.h"
#include "widgets/tap_target.h"
#include "widgets/wheel_focus.h"

namespace velkan {

Home::Home(QWidget* parent) : QWidget(parent) {
  app_ = Registry::put(std::make_unique<AppController>());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  watch(
      this, [this] { rebuild(); }, app_->inited, app_->userController()->loading, app_->userController()->signedIn);
}

Home::Screen Home::screenFor(bool inited, bool loading, bool signedIn) {
  if (!inited) return Screen::Splash;
  if (loading) return Screen::Empty;
  return signedIn ? Screen::Home : Screen::Login;
}

void Home::rebuild() {
  if (!app_) return;
  Session* session = app_->userController();
  const Screen next = screenFor(app_->inited(), session->loading(), session->signedIn());
  if (next == screen_) return;
  screen_ = next;
  QWidget* page = nullptr;
  switch (next) {
    case Screen::Splash: {
      auto* splash = new Splash;
      connect(splash, &Splash::tapped, this, [this] {
        if (app_) app_->firstRun();
      });
      page = splash;
      break;
    }
    case Screen::Login:
      page = rootRoutes().loginPage ? rootRoutes().loginPage() : new QWidget;
      break;
    case Screen::Home:
      page = rootRoutes().homePage ? rootRoutes().homePage() : new QWidget;
      break;
    case Screen::Empty:
    case Screen::None:
      page = new QWidget;
      break;
  }
  if (current_) {
    // Deleted later (this may run inside one of its own handlers), but out of sight at once.
    layout()->removeWidget(current_);
    current_->hide();
    current_->deleteLater();
  }
  current_ = page;
  layout()->addWidget(page);
}

Splash::Splash(QWidget* parent) : QWidget(parent), background_(assetPath(QStringLiteral("splash-bg.png"))) {
  setCursor(Qt::PointingHandCursor);
}

void Splash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!background_.isNull()) {
    // Scaled to cover the whole window, centred.
    const QSize scaled = background_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                       scaled.height());
    p.drawPixmap(target, background_);
  } else {
    p.fillRect(rect(), palette().color(QPalette::Window));
  }
  QFont f = font();
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(palette().color(QPalette::PlaceholderText));
  const int textHeight = QFontMetrics(f).height();
  p.drawText(QRect(0, height() - 32 - textHeight, width(), textHeight), Qt::AlignCenter,
             QStringLiteral("点击开始使用"));
}

void Splash::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit tapped();
}

namespace {

const QSize kSmallestSize(360, 600);

}  // namespace

QRect openingGeometry(const QRect& available, const QMargins& frame, QSize size) {
  const QRect room = available.marginsRemoved(frame);
  size = size.boundedTo(room.size());
  return QRect(room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
               size.width(), size.height());
}

AppWindow::AppWindow() : nav_(new Navigator) {
  setWindowTitle(QStringLiteral("Orbenta"));
  setCentralWidget(nav_);
  // The size is known before the first root page, which decides on the splash by the width.
  fitOnScreen();
  setRootWindow(this);
  setRestartHandler([this] { restart(); });
  qApp->installEventFilter(this);
  requireFocusForWheel();
  showKeyboardFocus();
  pressButtonsWithEnter();
  letTabPastViews();
  update();
}

AppWindow::~AppWindow() {
  qApp->removeEventFilter(this);
  setRestartHandler({});
  if (rootWindow() == this) setRootWindow(nullptr);
}

void AppWindow::fitOnScreen() {
  const QScreen* shownOn = screen();
  if (!shownOn) return;
  const QRect available = shownOn->availableGeometry();
  // Once shown, only the place the window chose for itself is corrected: a size or place given to
  // it since (the session demo's, a test's) stays.
  if (isVisible() && (geometry() != placed_ || available.contains(frameGeometry()))) return;
  // The frame that the window manager put around the window, once it is shown.
  const QRect inside = geometry(), outside = frameGeometry();
  const QMargins frame(inside.left() - outside.left(), inside.top() - outside.top(), outside.right() - inside.right(),
                       outside.bottom() - inside.bottom());
  setMinimumSize(kSmallestSize.boundedTo(available.marginsRemoved(frame).size()));
  placed_ = openingGeometry(available, frame);
  setGeometry(placed_);
}

void AppWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The frame is known now, or once the window manager has framed the window.
  fitOnScreen();
  QTimer::singleShot(0, this, [this] { fitOnScreen(); });
}

Home* AppWindow::home() const { return nav_->depth() ? qobject_cast<Home*>(nav_->widget(0)) : nullptr; }

void AppWindow::update() { nav_->replaceAll(new Home); }

void AppWindow::restart() {
  // Dialogs and sheets belong to the old tree too, as pages on the navigator would.
  for (Overlay* o : Overlay::open()) o->closeWith();
  nav_->replaceAll(new QWidget);
  Registry::reset();
  // The new tree is built on the next turn, after the caller (the logout) has returned.
  QTimer::singleShot(0, this, [this] { update(); });
}

bool AppWindow::eventFilter(QObject* watched, QEvent* event) {
  // A tap on something that takes no focus removes the text cursor from the focused field.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    const quint64 at = static_cast<QMouseEvent*>(event)->timestamp();
    // A press that a view ignored (a text that acts as a button) comes here again for each of its
    // parents: only the view pressed says whether the click gave the focus.
    const bool goingUp = at == pressedAt_ && pressed_ && w->isAncestorOf(pressed_);
    if (!goingUp) {
      pressed_ = w;
      pressedAt_ = at;
    }
    if (!goingUp && w->window() == this) {
      // The inner area of an editor or a list takes no focus itself, but its owner does
      // (and has already been given it by this click): look up the chain as the toolkit does.
      bool takesFocus = false;
      for (QWidget* up = w; up && !takesFocus; up = up->isWindow() ? nullptr : up->parentWidget())
        takesFocus = (up->focusPolicy() & Qt::ClickFocus) != 0;
      if (!takesFocus)
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace velkan
