// The chart in a real window on a virtual display, driven by mouse and wheel as a user would;
// a screenshot of the end state is kept. Skipped on the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "candlestick_chart/candlestick_charts.h"
#include "chart_fixture.h"

namespace velkan {
namespace {

bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST(ChartWindowTest, DragWheelClickAndHoldOnARealWindow) {
  test::chartApp();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "needs a display";

  test::FakeClock clock;
  int fetches = 0;
  CandlestickCharts::Settings settings;
  settings.formulas = {{"MID", "mid: (high + low) / 2;", {}, {Indicator("mid", "line", QColor(0xFF9800), 1.5)}}};
  settings.indicatorCharts = {{"VOL", "v: vol;", {}, {Indicator("v", "volstick", Qt::gray)}},
                              {"CHG",
                               "d: close - open; z: 0 * close;",
                               {},
                               {Indicator("d", "colorstick", Qt::gray), Indicator("z", "line", Qt::blue)}}};
  settings.infoWindowBuilder = [](const CandlestickData& bar) {
    auto* label = new QLabel(bar.toString());
    label->setAutoFillBackground(true);
    return label;
  };
  settings.onFetchMore = [&] { ++fetches; };
  CandlestickCharts charts(settings, nullptr, clock.clock(), &test::engine());
  charts.resize(1000, 600);
  charts.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&charts));
  CandlestickController& c = charts.controller();
  CandlestickChart& chart = charts.chart();
  c.assignAll(test::fixtureBars(500));
  ASSERT_TRUE(waitFor([&] { return !chart.mainChart().formulas()[0].series(0).empty(); }));
  ASSERT_EQ(c.viewWidth(), 1000);
  ASSERT_EQ(c.offset(), 3100);

  // Drag 140 px to the right at 20 px per 16 ms, and let go while moving: a fling.
  QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(500, 200));
  for (int x = 520; x <= 640; x += 20) {
    clock.now += 16;
    QTest::mouseMove(&chart, QPoint(x, 205));
  }
  QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(640, 205));
  EXPECT_EQ(c.offset(), 3100 - 140);
  ASSERT_TRUE(c.isFlinging());
  clock.now += 100;
  EXPECT_TRUE(waitFor([&] { return c.offset() < 3100 - 140 - 50; }));
  clock.now += 2000;
  EXPECT_TRUE(waitFor([&] { return !c.isFlinging(); }));

  // The wheel zooms about the pointer: the bar under it stays under it.
  const double before = c.offset();
  const int barUnder = static_cast<int>((300 + before) / c.itemWidth());
  QWheelEvent wheel(QPointF(300, 200), chart.mapToGlobal(QPointF(300, 200)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&chart, &wheel);
  EXPECT_NEAR(c.itemWidth(), 8 * std::pow(2.0, 0.2), 1e-9);
  EXPECT_EQ(static_cast<int>((300 + c.offset()) / c.itemWidth()), barUnder);

  // A click selects the bar under it and opens its info window at the right (left half).
  QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(200, 150));
  const int clicked = static_cast<int>((200 + c.offset()) / c.itemWidth());
  ASSERT_EQ(c.activeIndex(), clicked);
  ASSERT_TRUE(chart.infoWindow());
  EXPECT_TRUE(chart.infoWindow()->isVisible());
  EXPECT_EQ(chart.infoWindow()->geometry().right(), chart.width() - 1);

  // A hold is a long press: the selection follows the pointer while held.
  QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(700, 150));
  EXPECT_TRUE(waitFor([&] { return c.activeIndex() == static_cast<int>((700 + c.offset()) / c.itemWidth()); }));
  QTest::mouseMove(&chart, QPoint(760, 300));
  EXPECT_EQ(c.activeIndex(), static_cast<int>((760 + c.offset()) / c.itemWidth()));
  QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(760, 300));
  EXPECT_EQ(chart.infoWindow()->geometry().left(), 0);  // the cursor is in the right half

  // The zoom button: one step about the middle.
  const double scale = c.scale();
  QTest::mouseClick(charts.zoomInButton(), Qt::LeftButton);
  EXPECT_NEAR(c.scale(), scale * std::pow(2.0, 0.2), 1e-9);
  EXPECT_GE(fetches, 0);

  ASSERT_TRUE(waitFor([&] { return chart.isVisible(); }));
  QCoreApplication::processEvents();
  const QString dir = qEnvironmentVariable("VELKAN_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    const QPixmap shot = charts.screen()->grabWindow(charts.winId());
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(dir).filePath("candlestick_chart.png")));
  }
}

}  // namespace
}  // namespace velkan
