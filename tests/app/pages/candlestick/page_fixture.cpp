/*
 * Builds the pieces the candlestick page tests share: a formula engine table loaded once, a
 * registered page controller, a hidden chart widget filled with bars, and pixel helpers that
 * render a widget into an image and count the pixels near a colour. chartHost needs the
 * application object before it makes a widget, and it flushes posted meta-call events so the panes
 * have taken the bars before the first render. near sums the absolute channel differences, so with
 * the default tolerance of 40 a pixel 20 off in red and 20 off in blue still counts.
 */
#include "page_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include "qt_app.h"

namespace velkan::test {

// Both statics are built on the first call and then reused, so every test shares one loaded
// library, and the table is built over it.
NativeLibrary& engine() {
  static EngineLibrary library({QStringLiteral(TARVINE_LIBRARY)});
  static NativeLibrary table(library);
  return table;
}

CandlestickChartController& registerPageController() {
  CandlestickChartController::Options options;
  // An hour between refreshes keeps the controller's timed refresh out of a test's run.
  options.refreshInterval = std::chrono::hours(1);
  return *Registry::put(std::make_unique<CandlestickChartController>(options));
}

std::unique_ptr<CandlestickChart> chartHost(int width, int height, const std::vector<CandlestickData>& bars) {
  app();
  ChartOptions options;
  options.engine = &engine();
  ChartStyle style = ChartStyle::fromPalette(QPalette(), QFont());
  // With no animation, a render shows the chart's final state.
  style.animationMs = 0;
  auto chart = std::make_unique<CandlestickChart>(options, style);
  chart->resize(width, height);
  // The attribute lets show() lay out the widget without putting a window on screen.
  chart->setAttribute(Qt::WA_DontShowOnScreen);
  chart->show();
  chart->controller().assignAll(bars);
  // The panes hear of the bars from the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  return chart;
}

QImage render(QWidget& widget, QColor background) {
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

bool near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= tolerance;
}

int countIn(const QImage& image, const QRect& rect, QColor c, int tolerance) {
  int n = 0;
  // Clipping to the image lets a probe reach past the edges; a rectangle wholly outside the image
  // counts 0.
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (near(image.pixelColor(x, y), c, tolerance)) ++n;
  return n;
}

CandlestickData rangeBar(int64_t key, double low, double high) {
  CandlestickData b;
  b.time = ChartTime(std::chrono::seconds(key));
  b.timeKey = key;
  b.open = low;
  b.close = high;
  b.low = low;
  b.high = high;
  b.vol = 100;
  b.id = static_cast<int>(key);
  return b;
}

}  // namespace velkan::test
