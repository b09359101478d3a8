#include "time_scales.h"

#include <QDateTime>
#include <QFontMetricsF>

#include "utils/format/format.h"

namespace velkan {
namespace {

constexpr int kCacheLimit = 512;

// The bar under content position x + offset, or -1.
int barAt(double x, const CandlestickController& controller) {
  const int i = static_cast<int>((x + controller.offset()) / controller.itemWidth());
  return i >= 0 && i < controller.count() ? i : -1;
}

}  // namespace

QVector<double> TimeScales::labelPositions(double width) {
  const int count = static_cast<int>(width / kSpacing);
  if (count == 0) return {0.0};
  QVector<double> out;
  out.reserve(count + 1);
  for (int i = 0; i <= count; ++i) out.append(width / count * i);
  return out;
}

QString TimeScales::label(const CandlestickData& bar) {
  // At the exchanges, as the order rows and the pages beside the chart read: a daily bar starts
  // at their midnight, so it carries its trading day on any machine.
  return QDateTime::fromMSecsSinceEpoch(bar.timeMs(), exchangeTimeZone()).toString(QStringLiteral("MM-dd HH:mm"));
}

TimeScales::Text TimeScales::layout(const QString& s, const QFont& font) {
  Text out;
  out.text.setText(s);
  out.text.setTextFormat(Qt::PlainText);
  out.text.prepare(QTransform(), font);
  const QFontMetricsF metrics(font);
  out.size = QSizeF(metrics.horizontalAdvance(s), metrics.height());
  return out;
}

void TimeScales::paint(QPainter& painter, const QRectF& row, const CandlestickController& controller,
                       const ChartStyle& style) {
  painter.setFont(style.font);
  painter.setPen(style.textColor);
  for (double x : labelPositions(row.width())) {
    const int index = barAt(x, controller);
    if (index < 0) continue;
    const QString s = label(controller.data()[static_cast<size_t>(index)]);
    auto it = cache_.constFind(s);
    if (it == cache_.constEnd()) {
      if (cache_.size() >= kCacheLimit) cache_.clear();
      it = cache_.insert(s, layout(s, style.font));
    }
    const Text& t = *it;
    painter.drawStaticText(
        QPointF(row.left() + x - t.size.width() / 2, row.top() + (row.height() - t.size.height()) / 2), t.text);
  }
  const auto active = controller.activeIndex();
  if (!active || *active >= controller.count()) return;
  // Drawn last, over the ordinary labels, centred on the selected slot's left edge.
  const Text t = layout(label(controller.data()[static_cast<size_t>(*active)]), style.font);
  const double left = row.left() + *active * controller.itemWidth() - controller.offset() - t.size.width() / 2;
  painter.fillRect(QRectF(left - 4, row.top(), t.size.width() + 8, row.height()), style.grid.activeBackgroundColor);
  painter.setPen(style.grid.activeTextColor);
  painter.drawStaticText(QPointF(left, row.top() + (row.height() - t.size.height()) / 2), t.text);
}

void paintGridLines(QPainter& painter, const QRectF& area, const CandlestickController& controller,
                    const ChartStyle& style) {
  const int count = static_cast<int>(area.width() / TimeScales::kSpacing);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(style.grid.color, style.grid.strokeWidth));
  for (int i = 1; i < count; ++i) {
    const double x = area.width() / count * i;
    if (barAt(x, controller) < 0) continue;
    painter.drawLine(QPointF(area.left() + x, area.top()), QPointF(area.left() + x, area.bottom()));
  }
}

void paintCursor(QPainter& painter, const QRectF& area, const CandlestickController& controller,
                 const ChartStyle& style) {
  const auto active = controller.activeIndex();
  if (!active) return;
  const double w = controller.itemWidth();
  const double x = (*active + 0.5) * w - controller.offset();
  QColor band = style.accentColor;
  band.setAlphaF(0.2f);
  painter.fillRect(QRectF(area.left() + x - w / 2, area.top(), w, area.height()), band);
}

}  // namespace velkan
