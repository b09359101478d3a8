// The chart from the keyboard, on a shown window: Escape closes the selected bar's info window and
// takes the cursor away with it.
#include <gtest/gtest.h>

#include <QLabel>

#include "candlestick_chart/candlestick_chart.h"
#include "chart_fixture.h"
#include "user_input.h"

namespace velkan {
namespace {

TEST(ChartKeys, EscapeClosesTheInfoWindow) {
  test::chartApp();
  test::FakeClock clock;
  ChartOptions options;
  options.engine = &test::engine();
  options.clock = clock.clock();
  QWidget window;
  window.resize(800, 500);
  auto* chart = new CandlestickChart(options, test::probeStyle(), &window);
  chart->resize(window.size());
  chart->setInfoWindowBuilder([](const CandlestickData& bar) {
    auto* label = new QLabel(bar.toString());
    label->setAutoFillBackground(true);
    return label;
  });
  test::showExposed(&window);
  chart->setCharts(MainChartType::candle, {}, {}, {});
  chart->controller().assignAll(test::fixtureBars(200));
  test::deliverStreams();

  test::press(chart, QPoint(300, 200));
  ASSERT_TRUE(chart->controller().activeIndex()) << "a click selects the bar under it";
  ASSERT_TRUE(chart->infoWindow() && chart->infoWindow()->isVisible());
  test::keyPress(chart, Qt::Key_Escape);
  EXPECT_FALSE(chart->controller().activeIndex()) << "the cursor goes";
  EXPECT_TRUE(!chart->infoWindow() || !chart->infoWindow()->isVisible()) << "the info window closes";
  // Another click brings both back.
  test::press(chart, QPoint(400, 200));
  EXPECT_TRUE(chart->controller().activeIndex());
  EXPECT_TRUE(chart->infoWindow() && chart->infoWindow()->isVisible());
}

}  // namespace
}  // namespace velkan
