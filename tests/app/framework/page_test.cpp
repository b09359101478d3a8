#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include "framework/overlay.h"
#include "framework/page.h"
#include "qt_app.h"
#include "sandbox.h"

namespace velkan {
namespace {

class Poller : public Controller {
 public:
  void onInit() override {
    every(5, [this] { ++ticks; });
  }
  int ticks = 0;
};

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override { test::app(); }
  void TearDown() override {
    Registry::reset();
    test::flushDeletes();
  }
};

TEST_F(PageTest, TimersStartWhenShownAndStopWhenDisposed) {
  auto* page = new Page;
  Poller* c = page->useController(std::make_unique<Poller>());
  test::waitUntil([] { return false; }, 30);
  EXPECT_EQ(c->ticks, 0);  // not shown yet
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return c->ticks > 0; }));
  QPointer<Poller> alive = c;
  delete page;  // the page registered it, so its disposal removes and destroys it
  EXPECT_FALSE(Registry::isRegistered<Poller>());
  test::flushDeletes();
  EXPECT_TRUE(alive.isNull());
}

TEST_F(PageTest, AControllerRegisteredElsewhereOutlivesThePage) {
  Poller* shared = Registry::put(std::make_unique<Poller>());
  auto* page = new Page;
  EXPECT_EQ(page->useController(std::make_unique<Poller>()), shared);
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return shared->ticks > 0; }));
  delete page;
  EXPECT_TRUE(Registry::isRegistered<Poller>());
  EXPECT_FALSE(shared->timersRunning());
}

TEST_F(PageTest, APageMadeRegistrationStaysWhileAnotherPageTookItOver) {
  // Two pages of one kind open at once (a wide and a narrow layout): the second takes over the
  // controller the first registered, and must not be left holding it destroyed.
  auto* first = new Page;
  auto* second = new Page;
  Poller* c = first->useController(std::make_unique<Poller>());
  EXPECT_EQ(second->useController(std::make_unique<Poller>()), c);
  QPointer<Poller> alive = c;
  delete first;
  test::flushDeletes();
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(Registry::isRegistered<Poller>());
  delete second;
  test::flushDeletes();
  EXPECT_FALSE(Registry::isRegistered<Poller>());
  EXPECT_TRUE(alive.isNull());
  // A page made afterwards registers afresh and owns it alone.
  auto* third = new Page;
  Poller* again = third->useController(std::make_unique<Poller>());
  EXPECT_NE(again, nullptr);
  delete third;
  EXPECT_FALSE(Registry::isRegistered<Poller>());
}

TEST_F(PageTest, ASharedControllerPollsUntilItsLastShownPageIsDisposed) {
  Poller* shared = Registry::put(std::make_unique<Poller>());
  auto* list = new Page;
  auto* detail = new Page;
  auto* neverShown = new Page;
  for (Page* p : {list, detail, neverShown}) p->attach(shared);
  list->show();
  detail->show();
  delete neverShown;  // started nothing, stops nothing
  EXPECT_TRUE(shared->timersRunning());
  delete detail;  // the list is still on screen and keeps its data fresh
  EXPECT_TRUE(shared->timersRunning());
  const int before = shared->ticks;
  ASSERT_TRUE(test::waitUntil([&] { return shared->ticks > before; }));
  delete list;
  EXPECT_FALSE(shared->timersRunning());
}

TEST_F(PageTest, NavigatorPushPopDeliversTheResult) {
  Navigator nav;
  nav.push(new QLabel("root"));
  auto* page = new Page;
  QVariant got;
  bool popped = false;
  to(&nav, page, [&](QVariant r) {
    popped = true;
    got = r;
  });
  EXPECT_EQ(nav.depth(), 2);
  auto* inner = new QLabel(page);
  pop(inner, 42);  // from any view inside the page
  EXPECT_TRUE(popped);
  EXPECT_EQ(got.toInt(), 42);
  EXPECT_EQ(nav.depth(), 1);
  EXPECT_FALSE(nav.pop());  // the root page stays
}

TEST_F(PageTest, NearestNavigatorWins) {
  Navigator outer;
  outer.push(new QLabel("root"));
  auto* inner = new Navigator;
  outer.push(inner);
  inner->push(new QLabel("pane root"));
  auto* leaf = new QLabel;
  inner->push(leaf);
  to(leaf, new QLabel("detail"));
  EXPECT_EQ(inner->depth(), 3);
  EXPECT_EQ(outer.depth(), 2);
  EXPECT_THROW(to(nullptr, new QLabel), std::logic_error);
}

TEST_F(PageTest, PopInsideADialogsOwnNavigatorGoesBackWithinTheDialog) {
  test::Sandbox sandbox(/*rootWindow*/ true);
  auto* panel = new QWidget;
  auto* nav = new Navigator(panel);
  nav->push(new QLabel("list"));
  auto* overlay = new Overlay(panel, Overlay::Placement::Center, true);
  auto* detail = new QLabel("detail");
  nav->push(detail);
  pop(detail);
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_FALSE(overlay->isClosed());
  pop(nav->top(), 7);  // from the dialog's first page the dialog closes
  EXPECT_TRUE(overlay->isClosed());
}

TEST_F(PageTest, WideLayoutIsStrictlyAbove1024) {
  EXPECT_FALSE(isWideWidth(1024));
  EXPECT_TRUE(isWideWidth(1024.5));
  QWidget w;
  w.resize(1025, 600);
  EXPECT_TRUE(lg(&w));
  w.resize(1024, 600);
  EXPECT_FALSE(lg(&w));
}

}  // namespace
}  // namespace velkan
