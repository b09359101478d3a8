#pragma once
// The root window and the root page that switches between the splash, an empty page while
// the session is restored, the login page and the home page.

#include <QMainWindow>
#include <QPointer>

#include "controllers/app_controller.h"
#include "framework/page.h"

namespace velkan {

class Home : public QWidget {
  Q_OBJECT
 public:
  enum class Screen { None, Splash, Empty, Login, Home };
  explicit Home(QWidget* parent = nullptr);
  Screen screen() const { return screen_; }
  AppController* appController() const { return app_; }

  // The screen for the three values the root page reads.
  static Screen screenFor(bool inited, bool loading, bool signedIn);

 private:
  void rebuild();
  QPointer<AppController> app_;
  Screen screen_ = Screen::None;
  QWidget* current_ = nullptr;
};

class Splash : public QWidget {
  Q_OBJECT
 public:
  explicit Splash(QWidget* parent = nullptr);
 signals:
  void tapped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap background_;
};

// Where the main window (its inside; `frame` the window manager's frame around it) opens on a
// screen whose free area (without its panels) is `available`: at `size` (the app's usual 1280 ×
// 800) where that fits with the frame, else as large as the area holds; centred in it.
QRect openingGeometry(const QRect& available, const QMargins& frame = {}, QSize size = {1280, 800});

class AppWindow : public QMainWindow {
  Q_OBJECT
 public:
  AppWindow();
  ~AppWindow() override;
  Navigator* navigator() const { return nav_; }
  Home* home() const;
  // Builds the tree again: a new root page, which finds or registers the app controller.
  void update();
  // After a logout: disposes the pages and every controller, then rebuilds on the next turn
  // of the event loop.
  void restart();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Places the window whole on its screen's free area, unless it already lies there.
  void fitOnScreen();

  Navigator* nav_;
  bool shown_ = false;
  QRect placed_;  // where the window put itself
  // The view the last press went to and its time: a press it ignored goes on up to its parents.
  QPointer<QWidget> pressed_;
  quint64 pressedAt_ = 0;
};

}  // namespace velkan
