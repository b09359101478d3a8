#pragma once
// Shared pieces of the chart tests: the application object, the built engine, a clock the test
// moves, deterministic bars, and pixel helpers for rendered charts.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <vector>

#include "candlestick_chart/candlestick_data.h"
#include "candlestick_chart/chart_clock.h"
#include "candlestick_chart/chart_style.h"
#include "tarvine_binding/bindings.h"

namespace velkan::test {

// Offscreen unless the test's environment names another platform (the real-window run).
QApplication& chartApp();
// Delivers the controller's queued stream events.
void deliverStreams();
// The engine built with the project, by its path.
NativeLibrary& engine();

struct FakeClock {
  int64_t now = 1'000'000;
  ChartClock clock() {
    return [this] { return now; };
  }
};

// n one-minute bars from 2024-03-01 09:00 UTC; bar i closes at 100 + i % 10, opens 1 below
// (rising) on even bars and 1 above (falling) on odd ones, high and low 2 beyond.
std::vector<CandlestickData> fixtureBars(int n, int firstId = 0);
CandlestickData bar(int64_t timeMs, double open, double high, double low, double close, double vol = 100);

// A style whose colours are far apart, so that every pixel can be told by its colour.
ChartStyle probeStyle();
inline const QColor kBackground = Qt::white;

bool near(QColor a, QColor b, int tolerance = 40);
// Pixels of column x in rows [top, bottom) near colour c.
int countInColumn(const QImage& image, int x, int top, int bottom, QColor c);
int countInRow(const QImage& image, int y, int left, int right, QColor c);
// Pixels in the rectangle that are not background.
int inkIn(const QImage& image, const QRect& rect);

}  // namespace velkan::test
