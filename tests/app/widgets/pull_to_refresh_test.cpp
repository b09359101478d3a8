/*
 * Tests a scroll area that turns a pull past its top, by wheel or by mouse drag, into one refresh
 * call. The fixture counts each refresh and keeps its completion callback in finish. A refresh
 * stays running until the test calls that callback, and pulls made in the meantime start nothing.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "qt_app.h"
#include "widgets/pull_to_refresh.h"

namespace velkan {
namespace {

struct WithApp {
  WithApp() { test::app(); }
};

// WithApp is a base, so it is built before the members, and the application exists before scroll,
// a widget, is constructed.
struct PullFixture : ::testing::Test, WithApp {
  PullFixture() {
    content->setMinimumHeight(2000);
    scroll.resize(300, 400);
    // A settle interval of 1 lets a short wheel pull spring back to zero soon enough for
    // waitUntil.
    scroll.setWheelSettleInterval(1);
    scroll.setOnRefresh([this](std::function<void()> done) {
      ++refreshes;
      finish = std::move(done);
    });
    scroll.show();
  }
  void wheel(int angle) {
    const QPointF at(150, 200);
    // A positive vertical angle delta is a wheel turn toward the top. sendEvent delivers it at
    // once to the viewport, so the checks after each call see its effect.
    QWheelEvent e(at, scroll.viewport()->mapToGlobal(at), {}, QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(scroll.viewport(), &e);
  }
  QWidget* content = new QWidget;
  PullToRefresh scroll{content};
  int refreshes = 0;
  std::function<void()> finish;
};

TEST_F(PullFixture, WheelPastTheTopRefreshesOnce) {
  wheel(120);  // 30 pixels of pull: below the threshold
  EXPECT_GT(scroll.pullDistance(), 0);
  EXPECT_TRUE(scroll.indicator()->isVisible());
  ASSERT_TRUE(test::waitUntil([&] { return scroll.pullDistance() == 0; }));
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(scroll.indicator()->isVisible());

  // Four notches of 120 reach past the threshold that one notch alone did not.
  for (int i = 0; i < 4; ++i) wheel(120);
  ASSERT_TRUE(test::waitUntil([&] { return refreshes == 1; }));
  EXPECT_TRUE(scroll.refreshing());
  EXPECT_TRUE(scroll.indicator()->isVisible());
  // Another pull while the refresh runs starts nothing.
  for (int i = 0; i < 4; ++i) wheel(120);
  scroll.refresh();
  EXPECT_EQ(refreshes, 1);
  finish();
  EXPECT_FALSE(scroll.refreshing());
  EXPECT_FALSE(scroll.indicator()->isVisible());
}

TEST_F(PullFixture, OnlyAtTheTop) {
  scroll.verticalScrollBar()->setValue(500);
  wheel(120);  // scrolls the content up instead
  EXPECT_EQ(scroll.pullDistance(), 0);
  EXPECT_LT(scroll.verticalScrollBar()->value(), 500);
}

TEST_F(PullFixture, DragDownAndLetGo) {
  QWidget* viewport = scroll.viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(150, 10));
  QTest::mouseMove(viewport, QPoint(150, 100));
  // A 90-pixel drag, from 10 to 100, gives 45 pixels of pull: half the movement.
  EXPECT_EQ(scroll.pullDistance(), 45);
  EXPECT_EQ(content->y(), 45);  // the content follows
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(150, 100));
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(content->y(), 0);

  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(150, 10));
  QTest::mouseMove(viewport, QPoint(150, 250));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(150, 250));
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
}  // namespace velkan
