#pragma once
// Shared pieces of the candlestick page tests: the built formula engine, a registered page
// controller without a gateway, a chart host for pixel probes, and pixel helpers.

#include <QColor>
#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "candlestick_chart/candlestick_chart.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "tarvine_binding/bindings.h"

namespace velkan::test {

// The engine built with the project, by its path.
NativeLibrary& engine();

// A page controller registered for the views that find it by type; it never polls on its own.
CandlestickChartController& registerPageController();

// An offscreen chart host of width x height (shown, so that it is laid out) with the given bars.
std::unique_ptr<CandlestickChart> chartHost(int width, int height, const std::vector<CandlestickData>& bars);

// Renders `widget` and its children over `background`.
QImage render(QWidget& widget, QColor background = Qt::white);

bool near(QColor a, QColor b, int tolerance = 40);
// Pixels inside `rect` near colour c.
int countIn(const QImage& image, const QRect& rect, QColor c, int tolerance = 40);

// A bar at `key` seconds with the given range; opens at low and closes at high.
CandlestickData rangeBar(int64_t key, double low, double high);

}  // namespace velkan::test
