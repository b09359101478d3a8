#include "time_scales.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <algorithm>
#include <optional>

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
  // Each text lies whole inside the row: one centred on the row's edge (the first and the last
  // position) moves in rather than half of it being cut off.
  const auto placed = [&row](double centre, double width) {
    return std::clamp(centre - width / 2, row.left(), std::max(row.left(), row.right() - width));
  };
  // The selected bar's time, centred on the left edge of its slot, over a box 4 px wider on each
  // side; the times it would stand over are left out rather than showing their ends beside it.
  // Laid-out labels are kept, the selected bar's too: a drag of the cursor repaints on every move.
  // A copy is returned, since a later insert may clear the cache (the text itself is shared).
  const auto cached = [&](const QString& s) -> Text {
    auto it = cache_.constFind(s);
    if (it == cache_.constEnd()) {
      if (cache_.size() >= kCacheLimit) cache_.clear();
      it = cache_.insert(s, layout(s, style.font));
    }
    return *it;
  };
  std::optional<Text> activeText;
  QRectF activeBox;
  const auto active = controller.activeIndex();
  if (active && *active < controller.count()) {
    activeText = cached(label(controller.data()[static_cast<size_t>(*active)]));
    const double width = activeText->size.width() + 8;
    const double edge = row.left() + *active * controller.itemWidth() - controller.offset();
    activeBox = QRectF(placed(edge, width), row.top(), width, row.height());
  }
  painter.setFont(style.font);
  painter.setPen(style.textColor);
  for (double x : labelPositions(row.width())) {
    const int index = barAt(x, controller);
    if (index < 0) continue;
    const Text t = cached(label(controller.data()[static_cast<size_t>(index)]));
    const QRectF box(placed(row.left() + x, t.size.width()), row.top(), t.size.width(), row.height());
    if (activeText && box.intersects(activeBox)) continue;
    painter.drawStaticText(QPointF(box.left(), row.top() + (row.height() - t.size.height()) / 2), t.text);
  }
  if (!activeText) return;
  painter.fillRect(activeBox, style.grid.activeBackgroundColor);
  painter.setPen(style.grid.activeTextColor);
  painter.drawStaticText(QPointF(activeBox.left() + 4, row.top() + (row.height() - activeText->size.height()) / 2),
                         activeText->text);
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
