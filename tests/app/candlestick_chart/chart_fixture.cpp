/*
 * Gives the chart tests one shared application, a flush for queued calls, an engine loaded once
 * per process, deterministic bars and pixel probes for rendered images. fixtureBars builds every
 * bar through bar(), so time and timeKey come from one millisecond value; the pixel counters clip
 * their ranges to the image and judge colours with near.
 */
#include "chart_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>

#include "qt_app.h"

namespace velkan::test {

// The support library's application, which its presses and key presses make too: a second one
// would replace the first's toolkit state and leak it.
QApplication& chartApp() { return app(); }

// chartApp() runs first so an application exists; then only queued MetaCall events are delivered,
// to every receiver, which is how tests see the controller's streams.
void deliverStreams() {
  chartApp();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// Both statics are built on the first call and kept for the process; table is declared after
// library, so it is built after it and destroyed before it.
NativeLibrary& engine() {
  static EngineLibrary library({QStringLiteral(TARVINE_LIBRARY)});
  static NativeLibrary table(library);
  return table;
}

CandlestickData bar(int64_t timeMs, double open, double high, double low, double close, double vol) {
  CandlestickData b;
  b.time = ChartTime(std::chrono::milliseconds(timeMs));
  // Integer division truncates toward zero: 90500 ms gives 90, and -500 ms gives 0.
  b.timeKey = timeMs / 1000;
  b.open = open;
  b.high = high;
  b.low = low;
  b.close = close;
  b.vol = vol;
  return b;
}

// Example: firstId 0 and i 3 give close 103, open 104 (odd, so falling), high 106, low 101, volume
// 1300, three minutes after start.
std::vector<CandlestickData> fixtureBars(int n, int firstId) {
  std::vector<CandlestickData> out;
  out.reserve(static_cast<size_t>(n));
  const int64_t start = 1709283600000;  // 2024-03-01 09:00 UTC
  for (int i = 0; i < n; ++i) {
    const double close = 100 + (firstId + i) % 10;
    const double open = (firstId + i) % 2 == 0 ? close - 1 : close + 1;
    CandlestickData b = bar(start + int64_t(firstId + i) * 60000, open, std::max(open, close) + 2,
                            std::min(open, close) - 2, close, 1000 + (firstId + i) % 7 * 100);
    b.id = firstId + i;
    out.push_back(b);
  }
  return out;
}

ChartStyle probeStyle() {
  ChartStyle style;
  style.riseColor = QColor(0xC1, 0x54, 0x66);
  style.fallColor = QColor(0x4D, 0xAA, 0x90);
  style.accentColor = QColor(0xFF, 0x00, 0xFF);
  style.textColor = QColor(0x80, 0x40, 0x00);
  style.grid.color = QColor(0x00, 0xC0, 0x00);
  style.grid.textColor = QColor(0x00, 0x00, 0xFF);
  style.grid.activeColor = QColor(0xFF, 0x80, 0x00);
  style.grid.activeTextColor = QColor(0xFF, 0x80, 0x00);
  style.grid.activeBackgroundColor = QColor(0xFF, 0xFF, 0x00);
  style.font.setPixelSize(10);
  return style;
}

// Summed channel differences with alpha ignored: (255,255,255) against (240,250,255) is 15 + 5 + 0
// = 20, within the default 40.
bool near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

int countInColumn(const QImage& image, int x, int top, int bottom, QColor c) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
    if (near(image.pixelColor(x, y), c)) ++n;
  return n;
}

int countInRow(const QImage& image, int y, int left, int right, QColor c) {
  int n = 0;
  for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
    if (near(image.pixelColor(x, y), c)) ++n;
  return n;
}

// Unlike the counters, this compares exactly with kBackground; QRect bounds are inclusive, so a
// 2x2 rectangle checks four pixels.
int inkIn(const QImage& image, const QRect& rect) {
  int n = 0;
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixelColor(x, y) != kBackground) ++n;
  return n;
}

}  // namespace velkan::test
