/*
 * Builds the overview's two profit line charts and places them on a grid. ProfitChart draws a list
 * as one line whose x is each point's index, with the days as category labels beneath and rounded
 * value ticks at the side; a Skeleton covers it until a list is set, or shows the failure text.
 * DashboardCharts watches the controller's mode, its four profit lists and listsFailed, and on any
 * change feeds the shown mode's daily and accumulated lists into its two charts. Its constructor
 * then starts the controller's fetchCharts, and arrange sets one or two columns again on every
 * resize and show.
 */
#include "pages/dashboard/charts.h"

#include <QCategoryAxis>
#include <QEvent>
#include <QLegend>
#include <QLineSeries>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/observable.h"
#include "framework/page.h"
#include "pages/dashboard/controller.h"
#include "pages/dashboard/dashboard_rules.h"
#include "utils/format/format.h"
#include "utils/format/trade_day.h"
#include "widgets/chart_axes.h"
#include "widgets/no_data_text.h"
#include "widgets/skeleton.h"
#include "widgets/tile_grid_layout.h"

namespace velkan {

namespace {

// An absent list stays absent, so the chart keeps its placeholder; otherwise each record becomes a
// point in list order.
template <typename Info>
std::optional<std::vector<ProfitChart::Point>> pointsOf(const std::optional<std::vector<Info>>& list) {
  if (!list) return std::nullopt;
  std::vector<ProfitChart::Point> points;
  points.reserve(list->size());
  for (const Info& info : *list) points.push_back({info.tradedate(), info.profit()});
  return points;
}

}  // namespace

// Tried in order: a valid yyyymmdd value is shown as that day, a larger value as an epoch time,
// and anything else as the no-figure text.
QString dayLabel(std::int64_t tradeDate) {
  if (tradeDay(tradeDate)) return QString::fromStdString(tradeDayText(tradeDate));
  // Past the last yyyymmdd day: an epoch time. Anything else (negative, 0, a 30th of February)
  // is no day; read as an epoch time it would say 1969 or 1970.
  if (tradeDate > kLastTradeDay) return dateString(tradeDate);
  return utf8Text(kNoFigure);
}

ProfitChart::ProfitChart(const QString& title, QWidget* parent) : QWidget(parent) {
  setMinimumHeight(kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The chart is built bare: no animation, no background and a hidden legend, with its colours set
  // later by restyle.
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundVisible(false);
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  series_ = new QLineSeries;
  series_->setName(QStringLiteral("收益"));
  chart->addSeries(series_);
  // The day axis is the charts::CategoryAxis wrapper attached to the series, while the value axis
  // is a plain QCategoryAxis whose ticks setPoints rewrites.
  dayAxis_ = new charts::CategoryAxis(chart);
  valueAxis_ = new QCategoryAxis;
  chart->addAxis(valueAxis_, Qt::AlignLeft);
  dayAxis_->attach(series_);
  series_->attachAxis(valueAxis_);
  charts::showTipOnTap(series_, [this](const QPointF& p) { return tipText(p); });
  view_ = new QChartView(chart);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setStyleSheet(QStringLiteral("background: transparent"));
  view_->setFrameShape(QFrame::NoFrame);
  // The skeleton wraps the view and is the widget that goes into the layout, so the chart is
  // always shown through it.
  skeleton_ = new Skeleton(view_, this);
  layout->addWidget(skeleton_);
  restyle();
  // Starts with no list: the skeleton shows loading until the first setPoints call with a list.
  setPoints(std::nullopt);
}

void ProfitChart::setPoints(std::optional<std::vector<Point>> points, bool failed) {
  points_ = std::move(points);
  QList<QPointF> line;
  labels_.clear();
  // The first point seeds both bounds, so the range is the data's own and need not include 0; for
  // profits 3, -2 and 5, low is -2 and high is 5. An empty or absent list leaves both at 0.
  double low = 0, high = 0;
  if (points_) {
    for (qsizetype i = 0; i < qsizetype(points_->size()); ++i) {
      const Point& p = (*points_)[i];
      line << QPointF(double(i), p.profit);
      labels_ << dayLabel(p.tradeDate);
      if (i == 0) low = high = p.profit;
      low = std::min(low, p.profit);
      high = std::max(high, p.profit);
    }
  }
  series_->replace(line);
  charts::setTickLabels(valueAxis_, charts::niceTicks(low, high, 5), [](double v) { return compactDecimal(v); });
  dayAxis_->setLabels(labels_);
  // The failure text appears only when there is no list; a list that is present is drawn even when
  // failed is true.
  if (!points_ && failed)
    skeleton_->setFailed(noDataText(true));
  else
    skeleton_->setLoading(!points_);
}

QString ProfitChart::tipText(const QPointF& point) const {
  // A tapped point's x is rounded back to its index, so x = 2.4 reads label 2; an index outside
  // the labels gives an empty day.
  const auto index = qsizetype(std::lround(point.x()));
  const QString day = index >= 0 && index < labels_.size() ? labels_[index] : QString();
  return QStringLiteral("%1\n收益: %2").arg(day, decimal(point.y()));
}

// Runs at construction and on every palette change, so titles, axis lines, grid and labels follow
// the current palette.
void ProfitChart::restyle() {
  const QPalette p = palette();
  QFont title = font();
  title.setPixelSize(16);
  title.setWeight(QFont::Medium);
  chart()->setTitleFont(title);
  chart()->setTitleBrush(p.color(QPalette::WindowText));
  valueAxis_->setLabelsColor(hintColor(this));
  valueAxis_->setGridLineColor(p.color(QPalette::Mid));
  valueAxis_->setLinePenColor(p.color(QPalette::Mid));
  dayAxis_->axis()->setLinePenColor(p.color(QPalette::Mid));
  dayAxis_->setLabelColor(hintColor(this));
}

void ProfitChart::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

DashboardCharts::DashboardCharts(DashboardController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  layout_ = new TileGridLayout(this, ProfitChart::kHeight * 100, ProfitChart::kHeight, 16);
  daily_ = new ProfitChart(QStringLiteral("每日收益"), this);
  accumulated_ = new ProfitChart(QStringLiteral("累计收益"), this);
  layout_->addWidget(daily_);
  layout_->addWidget(accumulated_);
  // Sets the columns and spacing once before the first resize or show event arrives.
  arrange();
  watch(
      this, [this] { rebuild(); }, controller_->mode, controller_->realDailyProfit, controller_->simDailyProfit,
      controller_->realAccuProfit, controller_->simAccuProfit, controller_->listsFailed);
  controller_->fetchCharts();
}

bool DashboardCharts::sideBySide() const { return layout_->columnsFor(width()) == 2; }

void DashboardCharts::rebuild() {
  // Both charts read the mode currently shown and share one failure flag, because fetchCharts
  // loads the four lists as a single sequence.
  daily_->setPoints(pointsOf(controller_->dailyProfit()), controller_->listsFailed());
  accumulated_->setPoints(pointsOf(controller_->accuProfit()), controller_->listsFailed());
}

void DashboardCharts::arrange() {
  // Side by side, 16 apart, on a wide window; stacked, 32 apart, otherwise.
  const bool wide = lg(this);
  layout_->setFixedColumns(wide ? 2 : 1);
  layout_->setGridSpacing(wide ? 16 : 32);
}

void DashboardCharts::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void DashboardCharts::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  arrange();
}

}  // namespace velkan
