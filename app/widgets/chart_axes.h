#pragma once
// Axes and taps shared by the app's line charts (QtCharts): a category axis whose labels never
// overlap, value labels at round ticks in any text form, and a tooltip for a tapped point.
//
//   auto* x = new velkan::charts::CategoryAxis(chart);  x->attach(series);  x->setLabels(dates);
//   velkan::charts::setTickLabels(yAxis, velkan::charts::niceTicks(lo, hi, 5), compactDecimal);
//   velkan::charts::showTipOnTap(series, [](QPointF p) { return QString::number(p.y()); });

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QValueAxis>
#include <QXYSeries>
#include <functional>
#include <optional>
#include <vector>

namespace velkan::charts {

// Round values (1, 2 or 5 times a power of ten) covering [min, max] with at most `maxTicks`
// labels (at least 2), from the first one at or below min to the first one at or above max.
std::vector<double> niceTicks(double min, double max, int maxTicks);

// The x axis of a chart whose points are categories at x = 0 .. n - 1 in list order: ticks
// between the points, each label under its point; when the labels would not fit side by side,
// only every k-th one (from the first) is written. The labels are drawn by this object, so none
// is ever cut short.
class CategoryAxis : public QObject {
  Q_OBJECT
 public:
  // Adds the axis to `chart` at the bottom; attach the series with `attach`.
  explicit CategoryAxis(QChart* chart);
  QValueAxis* axis() const { return axis_; }
  void attach(QAbstractSeries* series);
  void setLabels(const QStringList& labels);
  const QStringList& labels() const { return labels_; }
  // The labels written at the current width, in order.
  QStringList shownLabels() const;
  void setLabelColor(const QColor& color);

 private:
  void relayout();

  QChart* chart_;
  QValueAxis* axis_;
  QStringList labels_;
  QList<QGraphicsSimpleTextItem*> items_;
  QColor color_;
};

// Labels at the tick values, from the first tick to the last, each written by `format` and drawn
// whole.
void setTickLabels(QCategoryAxis* axis, const std::vector<double>& ticks, const std::function<QString(double)>& format);

// A tap on the line shows `text` of its nearest point as a tooltip.
void showTipOnTap(QXYSeries* series, std::function<QString(const QPointF& point)> text);
// The point of `series` nearest to `tap` in x, or none for an empty series.
std::optional<QPointF> nearestPoint(const QXYSeries* series, const QPointF& tap);

}  // namespace velkan::charts
