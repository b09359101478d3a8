#pragma once
// Axes and taps shared by the app's line charts (QtCharts): a category axis whose labels never
// overlap, value labels at round ticks in any text form, and a tooltip for a tapped point.
//
//   velkan::charts::setCategoryLabels(xAxis, dates, chart->plotArea().width());
//   velkan::charts::setTickLabels(yAxis, velkan::charts::niceTicks(lo, hi, 5), compactDecimal);
//   velkan::charts::showTipOnTap(series, [](QPointF p) { return QString::number(p.y()); });

#include <QCategoryAxis>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QXYSeries>
#include <functional>
#include <optional>
#include <vector>

namespace velkan::charts {

// Round values (1, 2 or 5 times a power of ten) covering [min, max] with at most `maxTicks`
// labels (at least 2), from the first one at or below min to the first one at or above max.
std::vector<double> niceTicks(double min, double max, int maxTicks);

// Points at x = 0 .. n - 1 with their labels: when all labels fit side by side in `plotWidth`
// pixels, each under its point between the ticks around it; otherwise every k-th label, under
// its point.
void setCategoryLabels(QCategoryAxis* axis, const QStringList& labels, double plotWidth);
// The labels that are written, in order.
QStringList shownCategoryLabels(QCategoryAxis* axis);

// Labels at the tick values, from the first tick to the last, each written by `format`.
void setTickLabels(QCategoryAxis* axis, const std::vector<double>& ticks, const std::function<QString(double)>& format);

// A tap on the line shows `text` of its nearest point as a tooltip.
void showTipOnTap(QXYSeries* series, std::function<QString(const QPointF& point)> text);
// The point of `series` nearest to `tap` in x, or none for an empty series.
std::optional<QPointF> nearestPoint(const QXYSeries* series, const QPointF& tap);

}  // namespace velkan::charts
