// The chart controller: geometry, data operations and their streams, gestures, flings, minute mode
// and the bars it feeds the engine.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <optional>

#include "candlestick_chart/candlestick_chart.h"
#include "candlestick_chart/controller.h"
#include "candlestick_chart/time_scales.h"
#include "chart_fixture.h"

namespace velkan {
namespace {

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() { test::chartApp(); }

  // A controller on a 1000 px view whose fetch-more calls are counted.
  std::unique_ptr<CandlestickController> make(double viewWidth = 1000) {
    CandlestickController::Options options;
    options.clock = clock.clock();
    options.engine = &test::engine();
    options.onFetchMore = [this] { ++fetchMore; };
    auto c = std::make_unique<CandlestickController>(std::move(options));
    c->setViewWidth(viewWidth);
    return c;
  }

  test::FakeClock clock;
  int fetchMore = 0;
};

TEST_F(ControllerTest, Geometry) {
  const double step = std::pow(2.0, 0.2);
  struct Case {
    const char* name;
    std::function<void(CandlestickController&)> act;
    double offset;
    double itemWidth;
    double scale;
  };
  const auto bars = [](int n) { return test::fixtureBars(n); };
  const Case cases[] = {
      {"fewer bars than the view: always 0",
       [&](auto& c) {
         c.assignAll(bars(10));
         c.setOffset(500);
       },
       0, 8, 1},
      {"500 bars end 100 px left of the edge", [&](auto& c) { c.assignAll(bars(500)); }, 3100, 8, 1},
      {"500 older bars keep the view on the same bars",
       [&](auto& c) {
         c.assignAll(test::fixtureBars(500, 500));
         c.addAll(bars(500));
       },
       7100, 8, 1},
      {"a drag right shows older bars",
       [&](auto& c) {
         c.assignAll(bars(500));
         c.onScaleStart();
         c.onScaleUpdate(50, 1);
       },
       3050, 8, 1},
      {"a pinch to 0.1 stops at 3 px",
       [&](auto& c) {
         c.assignAll(bars(500));
         c.onScaleStart();
         c.onScaleUpdate(0, 0.1);
       },
       500 * 3 - 1000 + 100, 3, 0.375},
      {"zoom in about the middle of a view into the history",
       [&](auto& c) {
         c.assignAll(bars(500));
         c.setOffset(1000);
         c.zoomIn();
       },
       1000 + (1000 - 500) * (step - 1), 8 * step, step},
      {"zoom in at the live end keeps the newest bar at the margin",
       [&](auto& c) {
         c.assignAll(bars(500));
         c.zoomIn();
       },
       500 * 8 * step - 900, 8 * step, step},
      {"the wheel keeps the bar under the pointer",
       [&](auto& c) {
         c.assignAll(bars(500));
         c.zoomAt(2, 400);
       },
       (3100 + 400) * 2 - 400, 16, 2},
  };
  for (const Case& k : cases) {
    auto c = make();
    k.act(*c);
    EXPECT_NEAR(c->offset(), k.offset, 1e-9) << k.name;
    EXPECT_NEAR(c->itemWidth(), k.itemWidth, 1e-9) << k.name;
    EXPECT_NEAR(c->scale(), k.scale, 1e-9) << k.name;
  }
  EXPECT_NEAR(8 * step, 9.19, 0.01);
}

TEST_F(ControllerTest, OffsetBelowHalfTheViewAsksForOlderBars) {
  auto c = make();
  c->assignAll(test::fixtureBars(10));
  fetchMore = 0;
  c->setOffset(300);
  c->setOffset(400);
  EXPECT_EQ(fetchMore, 2);  // clamped to 0 both times, below half the view

  c->assignAll(test::fixtureBars(500));
  fetchMore = 0;
  c->setOffset(3000);
  EXPECT_EQ(fetchMore, 0);
  QSignalSpy changed(c.get(), &CandlestickController::changed);
  c->setOffset(3000);  // the same offset: nothing at all
  EXPECT_EQ(changed.count(), 0);
  c->setOffset(499);
  EXPECT_EQ(fetchMore, 1);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(c->start(), 62);
  EXPECT_EQ(c->end(), 187);
}

TEST_F(ControllerTest, StreamsArriveAfterTheOperationReturned) {
  auto c = make();
  QSignalSpy cleared(c.get(), &CandlestickController::cleared);
  QSignalSpy added(c.get(), &CandlestickController::allAdded);
  QSignalSpy inserted(c.get(), &CandlestickController::barInserted);
  QSignalSpy updated(c.get(), &CandlestickController::barUpdated);

  c->update(test::fixtureBars(1)[0]);  // nothing to replace
  c->assignAll(test::fixtureBars(5));
  EXPECT_EQ(c->count(), 5);
  EXPECT_EQ(cleared.count() + added.count(), 0);
  test::deliverStreams();
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_EQ(added.count(), 1);
  EXPECT_EQ(updated.count(), 0);

  const auto more = test::fixtureBars(2, 5);
  c->insert(more[0]);
  EXPECT_EQ(c->count(), 6);
  EXPECT_EQ(inserted.count(), 0);
  test::deliverStreams();
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted[0][0].value<CandlestickData>().id, 5);

  CandlestickData replacing = more[0];
  replacing.close = 999;
  c->update(replacing);
  EXPECT_EQ(c->count(), 6);
  EXPECT_EQ(c->data().back().close, 999);
  test::deliverStreams();
  ASSERT_EQ(updated.count(), 1);
  EXPECT_EQ(updated[0][0].value<CandlestickData>().close, 999);

  // A stream event still queued when the controller goes is dropped.
  c->insert(more[1]);
  c.reset();
  test::deliverStreams();
  EXPECT_EQ(inserted.count(), 1);
}

TEST_F(ControllerTest, SelectionFollowsTapsAndLongPressesAndGoesWithDragsAndNewBars) {
  auto c = make();
  c->assignAll(test::fixtureBars(500));  // offset 3100: x = 0 is bar 387
  QSignalSpy changed(c.get(), &CandlestickController::changed);
  c->onTapUp(20, 300);
  EXPECT_EQ(c->activeIndex(), 390);
  EXPECT_EQ(c->pointerY(), 300);
  c->onTapUp(950, 310);  // right of the newest bar: the selection stays, listeners still hear
  EXPECT_EQ(c->activeIndex(), 390);
  EXPECT_EQ(c->pointerY(), 310);
  EXPECT_EQ(changed.count(), 2);
  c->onLongPressStart(100, 0);
  EXPECT_EQ(c->activeIndex(), 400);
  c->onLongPressMove(108, 0);
  EXPECT_EQ(c->activeIndex(), 401);
  c->onScaleStart();
  EXPECT_FALSE(c->activeIndex());
  c->onTapUp(20, 0);
  c->assignAll(test::fixtureBars(500));
  EXPECT_FALSE(c->activeIndex());
}

TEST_F(ControllerTest, FlingSlowsDownAndStops) {
  auto c = make();
  c->assignAll(test::fixtureBars(500));
  c->onScaleStart();
  c->onScaleEnd(1000);  // released moving right: older bars keep coming
  ASSERT_TRUE(c->isFlinging());
  const double drag = CandlestickController::kFlingDrag;
  clock.now += 100;
  c->flingTick();
  EXPECT_NEAR(c->offset(), 3100 - 1000 * (std::pow(drag, 0.1) - 1) / std::log(drag), 1e-9);
  EXPECT_TRUE(c->isFlinging());
  clock.now += 600;  // 1000 * 0.001^0.7 is below 10 px/s
  c->flingTick();
  EXPECT_FALSE(c->isFlinging());
  const double rest = c->offset();
  clock.now += 1000;
  c->flingTick();
  EXPECT_EQ(c->offset(), rest);

  // A tap stops a running fling; minute mode has none.
  c->onScaleEnd(-800);
  ASSERT_TRUE(c->isFlinging());
  c->onTapUp(10, 0);
  EXPECT_FALSE(c->isFlinging());
  c->setMinuteMode(true);
  c->onScaleEnd(800);
  EXPECT_FALSE(c->isFlinging());
}

TEST_F(ControllerTest, MinuteMode) {
  auto c = make();
  c->assignAll(test::fixtureBars(500));
  QSignalSpy changed(c.get(), &CandlestickController::changed);
  c->setMinuteMode(true);
  EXPECT_DOUBLE_EQ(c->itemWidth(), 900.0 / 500);  // every bar in the view but its last 100 px
  EXPECT_EQ(c->offset(), 0);
  EXPECT_EQ(c->savedItemWidth(), 8);
  const int notified = static_cast<int>(changed.count());
  c->setMinuteMode(true);
  EXPECT_EQ(changed.count(), notified);

  // No panning or pinching; the zoom buttons still work.
  c->onScaleStart();
  c->onScaleUpdate(-200, 2);
  EXPECT_EQ(c->offset(), 0);
  c->zoomAt(2, 500);
  EXPECT_DOUBLE_EQ(c->itemWidth(), 900.0 / 500);
  c->zoomIn();
  EXPECT_NEAR(c->itemWidth(), 900.0 / 500 * std::pow(2.0, 0.2), 1e-9);

  // Leaving restores the width saved on entry, and its scale with it.
  c->setMinuteMode(false);
  EXPECT_EQ(c->itemWidth(), 8);
  EXPECT_EQ(c->scale(), 1);

  // Nothing to fit: the width stays finite and positive.
  for (auto [bars, width] : {std::pair{0, 1000.0}, std::pair{500, 100.0}, std::pair{500, 60.0}}) {
    auto d = make(width);
    d->assignAll(test::fixtureBars(bars));
    d->setMinuteMode(true);
    EXPECT_EQ(d->itemWidth(), 8) << bars << " bars, " << width << " px";
    EXPECT_TRUE(std::isfinite(d->offset()));
  }
}

// Where the newest bar's slot lies on screen: [left, right) in view coordinates.
std::pair<double, double> newestSlot(const CandlestickController& c) {
  const double right = c.count() * c.itemWidth() - c.offset();
  return {right - c.itemWidth(), right};
}

// The trader at the live end keeps the newest bar on screen whatever the chart does, and every
// zoom step starts from the bars as they are drawn.
TEST_F(ControllerTest, TheNewestBarStaysInViewAtTheLiveEnd) {
  struct Case {
    const char* name;
    std::function<void(CandlestickController&)> act;
    std::optional<double> offset;  // where exactly, when it is pinned down
  };
  const auto minuteBars = [](int n) { return test::fixtureBars(n, 5000); };
  const Case cases[] = {
      // The page reloads the duration's bars while the chart is still in minute mode, then leaves it.
      {"minute mode left after a reload in it",
       [&](auto& c) {
         c.setMinuteMode(true);
         c.assignAll(test::fixtureBars(500, 1000));
         c.setMinuteMode(false);
       },
       500 * 8 - 1000 + 100},
      {"three zoom-ins",
       [](auto& c) {
         for (int i = 0; i < 3; ++i) c.zoomIn();
       },
       std::nullopt},
      {"twelve zoom-ins then twelve zoom-outs",
       [](auto& c) {
         for (int i = 0; i < 12; ++i) c.zoomIn();
         for (int i = 0; i < 12; ++i) c.zoomOut();
       },
       500 * 8 - 1000 + 100},
      {"zoom-out in minute mode",
       [&](auto& c) {
         c.assignAll(minuteBars(500));
         c.setMinuteMode(true);
         c.zoomOut();
       },
       0},
      {"zoom-in in minute mode",
       [&](auto& c) {
         c.assignAll(minuteBars(500));
         c.setMinuteMode(true);
         c.zoomIn();
         c.zoomIn();
       },
       std::nullopt},
      {"100 new bars in minute mode",
       [&](auto& c) {
         c.assignAll(minuteBars(500));
         c.setMinuteMode(true);
         for (const auto& b : test::fixtureBars(100, 5500)) c.insert(b);
       },
       0},
      {"100 new bars in minute mode after an older page came in",
       [&](auto& c) {
         c.assignAll(minuteBars(500));
         c.setMinuteMode(true);
         c.addAll(test::fixtureBars(500, 4500));
         for (const auto& b : test::fixtureBars(100, 5500)) c.insert(b);
       },
       std::nullopt},
      {"100 new bars in minute mode after a zoom-in",
       [&](auto& c) {
         c.assignAll(minuteBars(500));
         c.setMinuteMode(true);
         c.zoomIn();
         for (const auto& b : test::fixtureBars(100, 5500)) c.insert(b);
       },
       std::nullopt},
  };
  for (const Case& k : cases) {
    auto c = make();
    c->assignAll(test::fixtureBars(500));
    k.act(*c);
    const auto [left, right] = newestSlot(*c);
    EXPECT_GE(left, -1e-9) << k.name;
    EXPECT_LE(right, 1000 + 1e-9) << k.name;
    if (k.offset) {
      EXPECT_NEAR(c->offset(), *k.offset, 1e-6) << k.name;
    }
    // The scale is what is on screen, so the next step starts from there.
    EXPECT_NEAR(c->scale(), c->itemWidth() / 8, 1e-12) << k.name;
  }
}

// In minute mode a zoom-out never widens the bars beyond what fits the view, and a zoom-in widens
// the bars on screen by one step, not the ones of before minute mode.
TEST_F(ControllerTest, MinuteModeZoomsFromTheFittedBars) {
  auto c = make();
  c->assignAll(test::fixtureBars(500));
  c->zoomIn();
  c->setMinuteMode(true);
  const double fitted = 900.0 / 500;
  ASSERT_DOUBLE_EQ(c->itemWidth(), fitted);
  c->zoomOut();
  EXPECT_DOUBLE_EQ(c->itemWidth(), fitted);
  EXPECT_EQ(c->offset(), 0);
  c->zoomIn();
  EXPECT_NEAR(c->itemWidth(), fitted * std::pow(2.0, 0.2), 1e-9);
  c->zoomOut();
  EXPECT_NEAR(c->itemWidth(), fitted, 1e-9);
  // Leaving restores the bars of before, their width and their scale together.
  c->setMinuteMode(false);
  EXPECT_NEAR(c->itemWidth(), 8 * std::pow(2.0, 0.2), 1e-9);
  EXPECT_NEAR(c->scale(), std::pow(2.0, 0.2), 1e-9);
}

// However far the buttons, the wheel or a pinch zoom in, every time label names a bar of its own.
TEST_F(ControllerTest, ZoomingInStopsWhileEveryTimeLabelShowsAnotherBar) {
  struct Case {
    const char* name;
    std::function<void(CandlestickController&)> act;
  };
  const Case cases[] = {
      {"150 presses of the button",
       [](auto& c) {
         for (int i = 0; i < 150; ++i) c.zoomIn();
       }},
      {"150 notches of the wheel",
       [](auto& c) {
         for (int i = 0; i < 150; ++i) c.zoomAt(std::pow(2.0, 0.2), 700);
       }},
      {"a pinch to 1000 times",
       [](auto& c) {
         c.onScaleStart();
         c.onScaleUpdate(0, 1000);
       }},
  };
  for (const Case& k : cases) {
    auto c = make();
    c->assignAll(test::fixtureBars(500));
    k.act(*c);
    QStringList labels;
    for (double x : TimeScales::labelPositions(1000)) {
      const int i = static_cast<int>((x + c->offset()) / c->itemWidth());
      if (i >= 0 && i < c->count()) labels << TimeScales::label(c->data()[static_cast<size_t>(i)]);
    }
    ASSERT_GE(labels.size(), 2) << k.name;
    EXPECT_EQ(labels.removeDuplicates(), 0) << k.name << ": " << labels.join(QStringLiteral(", ")).toStdString();
    EXPECT_NEAR(c->scale(), c->itemWidth() / 8, 1e-12) << k.name;
  }
}

TEST_F(ControllerTest, BarTimesReachTheEngineAsFlooredMilliseconds) {
  auto c = make();
  Tarvine& engine = c->formulaEngine();
  const auto f = engine.parse("t: time;");
  ASSERT_TRUE(f.index);
  struct Case {
    int64_t micros;
    double ms;
  };
  const Case cases[] = {{-500, -1}, {500, 0}, {1500, 1}, {-1000, -1}, {-1001, -2}, {1709283600000123, 1709283600000}};
  for (const Case& k : cases) {
    CandlestickData b = test::bar(0, 1, 1, 1, 1);
    b.time = ChartTime(std::chrono::microseconds(k.micros));
    EXPECT_EQ(b.timeMs(), k.ms) << k.micros;
    c->assignAll({b});
    EXPECT_EQ(engine.getValue(*f.index, "t"), k.ms) << k.micros;
  }
}

// A window made wider or narrower: at the live end the newest bar keeps its place at the right
// margin, in minute mode the bars fit the new width, and a view into the history keeps its
// oldest bar.
TEST_F(ControllerTest, AResizedChartRefitsItsBars) {
  struct Case {
    const char* name;
    int from, to;
    std::function<void(CandlestickController&)> before;
    std::function<void(CandlestickController&, int width)> check;
  };
  const auto atTheMargin = [](CandlestickController& c, int width) {
    EXPECT_NEAR(newestSlot(c).second, width - 100, 1e-6);
  };
  const auto fitted = [](CandlestickController& c, int width) {
    EXPECT_NEAR(c.itemWidth(), (width - 100.0) / c.count(), 1e-9);
    EXPECT_EQ(c.offset(), 0);
  };
  const Case cases[] = {
      {"widened at the live end", 800, 1920, {}, atTheMargin},
      {"narrowed at the live end", 1920, 800, {}, atTheMargin},
      {"widened in minute mode", 800, 1920, [](auto& c) { c.setMinuteMode(true); }, fitted},
      {"narrowed in minute mode", 1920, 800, [](auto& c) { c.setMinuteMode(true); }, fitted},
      {"widened while the history shows", 800, 1200, [](auto& c) { c.setOffset(1000); },
       [](CandlestickController& c, int) { EXPECT_EQ(c.offset(), 1000); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ChartOptions options;
    options.clock = clock.clock();
    options.engine = &test::engine();
    CandlestickChart chart(options, test::probeStyle());
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.resize(k.from, 400);
    chart.show();
    CandlestickController& c = chart.controller();
    c.assignAll(test::fixtureBars(500));
    if (k.before) k.before(c);
    chart.resize(k.to, 400);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.viewWidth(), k.to);
    k.check(c, k.to);
  }
}

// The engine keeps the newest 65,536 bars; beyond that the panes' series stay on their bars.
TEST_F(ControllerTest, SeriesStayOnTheirBarsBeyondTheEnginesCapacity) {
  ChartOptions options;
  options.clock = clock.clock();
  options.engine = &test::engine();
  CandlestickChart chart(options, test::probeStyle());
  chart.resize(1000, 400);
  chart.setAttribute(Qt::WA_DontShowOnScreen);
  chart.show();
  Formula close{"", "c: close;", {}, {Indicator("c", "line", Qt::red)}};
  chart.setCharts(MainChartType::candle, {close}, {}, {close});
  CandlestickController& c = chart.controller();
  const int n = static_cast<int>(Tarvine::kCapacity) + 4;
  c.assignAll(test::fixtureBars(n));
  test::deliverStreams();

  // The bars the engine no longer holds have no values; every other value is its bar's.
  const auto check = [&](const std::vector<double>& s, const char* when) {
    ASSERT_EQ(s.size(), c.data().size()) << when;
    const size_t older = c.data().size() - size_t(Tarvine::kCapacity);
    for (size_t i = 0; i < older; ++i) EXPECT_TRUE(std::isnan(s[i])) << when << " " << i;
    for (size_t i = older; i < s.size(); ++i)
      if (s[i] != c.data()[i].close) FAIL() << when << ": bar " << i << " has " << s[i];
  };
  check(chart.mainChart().formulas()[0].series(0), "after the load");
  check(chart.indicatorCharts()[0]->formula().series(0), "after the load");

  // Two new bars before the panes hear of either: both land on their bars.
  const auto more = test::fixtureBars(2, n);
  c.insert(more[0]);
  c.insert(more[1]);
  CandlestickData replacing = more[1];
  replacing.close = 555;
  c.update(replacing);
  test::deliverStreams();
  check(chart.mainChart().formulas()[0].series(0), "after new bars");
  EXPECT_EQ(chart.mainChart().formulas()[0].series(0).back(), 555);
}

}  // namespace
}  // namespace velkan
