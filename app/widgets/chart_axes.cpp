#include "widgets/chart_axes.h"

#include <QCursor>
#include <QFontMetrics>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace velkan::charts {

namespace {

// Category labels are the axis's keys and must differ from each other: a repeated label gets
// zero-width spaces added.
const QChar kHidden(0x200B);

}  // namespace

std::vector<double> niceTicks(double min, double max, int maxTicks) {
  maxTicks = std::max(maxTicks, 2);
  if (!std::isfinite(min) || !std::isfinite(max)) return {0, 1};
  if (min > max) std::swap(min, max);
  if (min == max) {
    // A flat line still gets an axis: one step around the value.
    const double pad = min == 0 ? 1 : std::abs(min) / 2;
    min -= pad;
    max += pad;
  }
  const double rough = (max - min) / (maxTicks - 1);
  double magnitude = std::pow(10, std::floor(std::log10(rough)));
  for (;;) {
    for (double factor : {1.0, 2.0, 5.0}) {
      const double step = factor * magnitude;
      const double first = std::floor(min / step) * step;
      const double last = std::ceil(max / step) * step;
      const int count = int(std::llround((last - first) / step)) + 1;
      if (count <= maxTicks) {
        std::vector<double> ticks;
        for (int i = 0; i < count; ++i) {
          const double tick = first + i * step;
          ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
        }
        return ticks;
      }
    }
    magnitude *= 10;
  }
}

void setCategoryLabels(QCategoryAxis* axis, const QStringList& labels, double plotWidth) {
  for (const QString& old : axis->categoriesLabels()) axis->remove(old);
  const qsizetype n = labels.size();
  axis->setStartValue(-0.5);
  axis->setRange(-0.5, std::max<double>(n, 1) - 0.5);
  if (n == 0) return;
  const QFontMetrics metrics(axis->labelsFont());
  int widest = 0;
  for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
  const double slot = std::max(plotWidth, 1.0) / double(n);
  const int step = std::max(1, int(std::ceil((widest + 8) / slot)));
  auto add = [axis](QString label, double end) {
    // Equal labels (two records of one day) are told apart by invisible characters.
    while (axis->categoriesLabels().contains(label)) label += kHidden;
    axis->append(label, end);
  };
  if (step == 1) {
    // Every label fits: each under its point, between the ticks around it.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    for (qsizetype i = 0; i < n; ++i) add(labels[i], double(i) + 0.5);
    return;
  }
  // Every k-th label, each under its point (a label only gets its category's width when centred).
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (qsizetype i = 0; i < n; i += step) add(labels[i], double(i));
}

QStringList shownCategoryLabels(QCategoryAxis* axis) {
  QStringList shown;
  for (QString label : axis->categoriesLabels()) shown << label.remove(kHidden);
  return shown;
}

void setTickLabels(QCategoryAxis* axis, const std::vector<double>& ticks,
                   const std::function<QString(double)>& format) {
  for (const QString& old : axis->categoriesLabels()) axis->remove(old);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  if (ticks.empty()) return;
  axis->setStartValue(ticks.front());
  axis->setRange(ticks.front(), ticks.back());
  for (double tick : ticks) {
    QString label = format(tick);
    while (axis->categoriesLabels().contains(label)) label += kHidden;
    axis->append(label, tick);
  }
}

std::optional<QPointF> nearestPoint(const QXYSeries* series, const QPointF& tap) {
  const QList<QPointF> points = series->points();
  if (points.isEmpty()) return std::nullopt;
  return *std::min_element(points.begin(), points.end(), [&](const QPointF& a, const QPointF& b) {
    return std::abs(a.x() - tap.x()) < std::abs(b.x() - tap.x());
  });
}

void showTipOnTap(QXYSeries* series, std::function<QString(const QPointF& point)> text) {
  QObject::connect(series, &QXYSeries::clicked, series, [series, text = std::move(text)](const QPointF& tap) {
    if (const auto point = nearestPoint(series, tap)) QToolTip::showText(QCursor::pos(), text(*point));
  });
}

}  // namespace velkan::charts
