/*
 * Lays out the axes and tap tooltips of the line charts. niceTicks picks round tick values that
 * setTickLabels writes onto a QCategoryAxis, with repeated labels made distinct. CategoryAxis
 * pairs a hidden QValueAxis, which places the ticks, with text items of its own, one per label.
 * relayout places those items and runs again whenever the chart's plot area changes. showTipOnTap
 * links a series' clicks to nearestPoint.
 */
#include "widgets/chart_axes.h"

#include <QCursor>
#include <QFontMetrics>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace velkan::charts {

namespace {

// Category labels are the axis's keys and must differ from each other: a repeated tick label
// gets zero-width spaces added.
const QChar kHidden(0x200B);

}  // namespace

std::vector<double> niceTicks(double min, double max, int maxTicks) {
  // Fewer than two ticks could not span a range, so smaller requests are raised to 2.
  maxTicks = std::max(maxTicks, 2);
  if (!std::isfinite(min) || !std::isfinite(max)) return {0, 1};
  if (min > max) std::swap(min, max);
  if (min == max) {
    // A flat line still gets an axis: one step around the value.
    const double pad = min == 0 ? 1 : std::abs(min) / 2;
    min -= pad;
    max += pad;
  }
  // Worked case: min 0, max 97, maxTicks 5 gives rough 24.25 and magnitude 10. Steps 10 and 20
  // need 11 and 6 ticks, so step 50 gives 0, 50, 100.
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
          // Repeated adding can leave a tiny remainder where zero belongs; it is snapped to an
          // exact 0.
          ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
        }
        return ticks;
      }
    }
    // No factor at this power fits, so the search moves up one power of ten. A larger step always
    // lowers the count, so the loop ends.
    magnitude *= 10;
  }
}

CategoryAxis::CategoryAxis(QChart* chart) : QObject(chart), chart_(chart), axis_(new QValueAxis) {
  axis_->setLabelsVisible(false);
  axis_->setGridLineVisible(false);
  axis_->setTickType(QValueAxis::TicksDynamic);
  // Ticks anchored at -0.5 with interval 1 fall halfway between the category points at 0, 1, 2 and
  // so on.
  axis_->setTickAnchor(-0.5);
  axis_->setTickInterval(1);
  chart->addAxis(axis_, Qt::AlignBottom);
  // Room under the plot for the labels this object draws.
  QMargins margins = chart->margins();
  margins.setBottom(margins.bottom() + QFontMetrics(axis_->labelsFont()).height() + 6);
  chart->setMargins(margins);
  connect(chart, &QChart::plotAreaChanged, this, &CategoryAxis::relayout);
  setLabels({});
}

void CategoryAxis::attach(QAbstractSeries* series) { series->attachAxis(axis_); }

void CategoryAxis::setLabels(const QStringList& labels) {
  labels_ = labels;
  // The range is -0.5 to n - 0.5, so each point sits in the middle of its slot. An empty list
  // still gets one slot, from -0.5 to 0.5.
  axis_->setRange(-0.5, std::max<double>(double(labels_.size()), 1) - 0.5);
  relayout();
}

void CategoryAxis::setLabelColor(const QColor& color) {
  color_ = color;
  for (QGraphicsSimpleTextItem* item : items_) item->setBrush(color);
}

QStringList CategoryAxis::shownLabels() const {
  QStringList shown;
  for (const QGraphicsSimpleTextItem* item : items_)
    if (item->isVisible()) shown << item->text();
  return shown;
}

void CategoryAxis::relayout() {
  const QRectF plot = chart_->plotArea();
  const qsizetype n = labels_.size();
  const QFont font = axis_->labelsFont();
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& label : labels_) widest = std::max(widest, metrics.horizontalAdvance(label));
  const double slot = std::max(plot.width(), 1.0) / double(std::max<qsizetype>(n, 1));
  // Worked case: with a 300 px plot, 30 labels give a 10 px slot. The widest label of 40 px plus 8
  // px of gap makes step ceil(4.8) = 5, so every fifth label is shown.
  const int step = std::max(1, int(std::ceil((widest + 8) / slot)));
  // Ticks between the points, or between groups of points when labels are spread out.
  axis_->setTickInterval(step);

  while (items_.size() < n) {
    auto* item = new QGraphicsSimpleTextItem(chart_);
    if (color_.isValid()) item->setBrush(color_);
    items_ << item;
  }
  while (items_.size() > n) delete items_.takeLast();
  for (qsizetype i = 0; i < n; ++i) {
    QGraphicsSimpleTextItem* item = items_[i];
    item->setText(labels_[i]);
    item->setFont(font);
    // Before the chart has a laid-out plot area, no label is shown.
    const bool shown = i % step == 0 && plot.width() > 0;
    item->setVisible(shown);
    if (!shown) continue;
    const QPointF at = chart_->mapToPosition(QPointF(double(i), 0));
    // Each label is centred under its point, in the room that the constructor added to the bottom
    // margin.
    item->setPos(at.x() - metrics.horizontalAdvance(labels_[i]) / 2.0, plot.bottom() + 6);
  }
}

void setTickLabels(QCategoryAxis* axis, const std::vector<double>& ticks,
                   const std::function<QString(double)>& format) {
  // Earlier labels are removed first, so a second call replaces the labels rather than adding to
  // them.
  for (const QString& old : axis->categoriesLabels()) axis->remove(old);
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // The axis takes the width of its widest label, yet the toolkit elides labels that hold Chinese
  // characters all the same ("1万" drawn as "1..."): the labels are drawn whole.
  axis->setTruncateLabels(false);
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
  // When two points are equally near, min_element keeps the earlier one.
  return *std::min_element(points.begin(), points.end(), [&](const QPointF& a, const QPointF& b) {
    return std::abs(a.x() - tap.x()) < std::abs(b.x() - tap.x());
  });
}

void showTipOnTap(QXYSeries* series, std::function<QString(const QPointF& point)> text) {
  // The series is the connection's context, so the connection ends when the series is destroyed.
  QObject::connect(series, &QXYSeries::clicked, series, [series, text = std::move(text)](const QPointF& tap) {
    if (const auto point = nearestPoint(series, tap)) QToolTip::showText(QCursor::pos(), text(*point));
  });
}

}  // namespace velkan::charts
