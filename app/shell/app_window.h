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

 private:
  Navigator* nav_;
};

}  // namespace velkan
