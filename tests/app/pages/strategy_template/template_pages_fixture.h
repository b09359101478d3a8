#pragma once
// The template detail and publishing pages against the local gateway: the demo user's session,
// a root window holding one navigator for the pages, and a clock the carousel can be given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/registry.h"
#include "framework/routes.h"
#include "gateway_fixture.h"
#include "local_gateway/local_gateway.h"
#include "pages/strategy_template/detail/image_carousel.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "widgets/notify.h"

namespace velkan::test {

// The titles of every toast shown while it lives, also of those that a later one closed because
// more were up than the column holds.
class ShownToasts final : public QObject {
 public:
  ShownToasts() { qApp->installEventFilter(this); }
  ~ShownToasts() override { qApp->removeEventFilter(this); }
  const QStringList& titles() const { return titles_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* t = qobject_cast<Toast*>(watched)) titles_ << t->title();
    return false;
  }

 private:
  QStringList titles_;
};

// The carousel's clock moved on by the test.
class ManualClock final : public strategy_template::CarouselClock {
 public:
  void start(int intervalMs, std::function<void()> tick) override {
    interval_ = intervalMs;
    tick_ = std::move(tick);
    elapsed_ = 0;
    running_ = true;
  }
  void stop() override { running_ = false; }
  bool running() const override { return running_; }
  void advance(int ms) {
    if (!running_) return;
    elapsed_ += ms;
    while (running_ && interval_ > 0 && elapsed_ >= interval_) {
      elapsed_ -= interval_;
      tick_();
    }
  }

 private:
  int interval_ = 0;
  int elapsed_ = 0;
  bool running_ = false;
  std::function<void()> tick_;
};

class TemplatePagesFixture : public GatewayFixture {
 protected:
  TemplatePagesFixture() : GatewayFixture({.rootWindow = true}) {}

  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    useDemoToken();
    user_ = Registry::put(std::make_unique<UserController>());
    UserController::LoginReply login;
    login.mutable_accountinfo()->set_id(gateway_->sessions().demoUserId());
    user_->loginInfo.set(login);
    nav_ = new Navigator(sandbox_.root());
    home_ = new Page;
    nav_->push(home_);
    place(1280, 800);
    sandbox_.root()->show();
  }
  void TearDown() override {
    for (Overlay* o : Overlay::open()) o->closeWith();
    for (Toast* t : openToasts()) t->dismiss();
    routes::clear();
    GatewayFixture::TearDown();
  }

  // The window `windowWidth` wide, the pages `pageWidth` of it.
  void place(int windowWidth, int pageWidth = 0, int height = 800) {
    sandbox_.root()->resize(windowWidth, height);
    nav_->setGeometry(0, 0, pageWidth > 0 ? pageWidth : windowWidth, height);
    processPending();
    flushDeletes();
  }
  QWidget* top() const { return nav_->top(); }
  template <class P>
  P* topAs() const {
    return qobject_cast<P*>(nav_->top());
  }
  static QStringList toastTitles() {
    QStringList titles;
    for (Toast* t : openToasts()) titles << t->title();
    return titles;
  }
  template <class W = QPushButton>
  static W* named(QWidget* in, const char* name) {
    return in->findChild<W*>(QString::fromLatin1(name));
  }

  Navigator* nav_ = nullptr;
  Page* home_ = nullptr;
};

}  // namespace velkan::test
