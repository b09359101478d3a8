/*
 * Draws accuracy, precision and recall per trade date as three line figures in a Qt chart, with
 * date labels on the category axis and percentages on the left axis. fetch asks the gateway once
 * for the signed-in account's history. Its reply goes through addEntries, which merges and sorts
 * the entries by trade date and calls redraw to rebuild every series and label from scratch. A
 * failed request is handed to reloads_ under "history" with fetch as its retry, and restyle sets
 * the colours from the palette at construction and on each palette change.
 */
#include "pages/recommend/prediction_stat.h"

#include <QCategoryAxis>
#include <QEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "command/invest_recommend_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/recommend/recommend_requests.h"
#include "pages/recommend/recommend_rules.h"
#include "utils/format/format.h"
#include "widgets/chart_axes.h"

namespace velkan {

namespace {

// Each figure pairs its legend name with a plain function pointer that reads its value;
// captureless lambdas convert to such pointers, which lets the table be constexpr.
struct Figure {
  const char* name;
  double (*value)(const PredictionStat::Entry&);
};
constexpr Figure kFigures[] = {
    {"准确率", [](const PredictionStat::Entry& e) { return e.predictaccuracy(); }},
    {"查准率", [](const PredictionStat::Entry& e) { return e.predictprecision(); }},
    {"查全率", [](const PredictionStat::Entry& e) { return e.predictrecall(); }},
};

// Rounds to the nearest whole percent: 0.876 gives "88%", and 0.125 gives "13%" because halves
// round away from zero.
QString wholePercent(double fraction) { return QString::number(std::lround(fraction * 100)) + QLatin1Char('%'); }

}  // namespace

PredictionStat::PredictionStat(QWidget* parent, bool fetchNow) : QWidget(parent) {
  setFixedHeight(kHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundVisible(false);
  chart->setTitle(QStringLiteral("AI 预测历史"));
  chart->legend()->setAlignment(Qt::AlignTop);
  chart->legend()->setVisible(true);
  chart->setMargins(QMargins(4, 4, 4, 4));
  dateAxis_ = new charts::CategoryAxis(chart);
  valueAxis_ = new QCategoryAxis;
  chart->addAxis(valueAxis_, Qt::AlignLeft);
  view_ = new QChartView(chart, this);
  view_->setRenderHint(QPainter::Antialiasing);
  // Together with the hidden chart background, this lets the widget's own background show through.
  view_->setStyleSheet(QStringLiteral("background: transparent"));
  view_->setFrameShape(QFrame::NoFrame);
  layout->addWidget(view_);
  // restyle and redraw need the view and both axes, so they come last; with no entries redraw
  // still builds the three empty series and the 0 to 100 % axis.
  restyle();
  redraw();
  if (fetchNow) fetch();
}

void PredictionStat::fetch() {
  const auto* user = UserController::current();
  if (!user || !user->loginInfo()) return;  // shown to one signed-in account only
  const auto req = gateway::rules::recommend::predictionStatRequest(user->loginInfo()->accountinfo().id(),
                                                                    gateway::rules::recommend::kHistoryDays);
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_AI_PREDICTION_STAT_REQ, req,
                                 gateway::RequestOptions{.context = this})
      .then([this](const goproto::quant::invest_recommend::GetAiPredictionStatRsp& rsp) {
        reloads_->done("history");
        // The reply is appended to the entries already held and does not replace them.
        addEntries({rsp.infolist().begin(), rsp.infolist().end()});
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("history", [this] { fetch(); }); });
}

void PredictionStat::addEntries(std::vector<Entry> entries) {
  entries_.insert(entries_.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  // A stable sort keeps entries of the same trade date in arrival order; such duplicates stay,
  // each with its own date label.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.tradedate() < b.tradedate(); });
  redraw();
}

QList<QLineSeries*> PredictionStat::seriesOf(const QString& name) const {
  QList<QLineSeries*> out;
  // Series are matched by the "figure" property set in redraw, because a figure split at gaps has
  // several series with the same name.
  for (QAbstractSeries* s : chart()->series())
    if (s->property("figure").toString() == name) out << static_cast<QLineSeries*>(s);
  return out;
}

QString PredictionStat::tipText(const QString& name, const QPointF& point) const {
  // The x of a point is the index of its entry in labels_, rounded; an index outside the labels
  // gives an empty date.
  const auto index = qsizetype(std::lround(point.x()));
  const QString date = index >= 0 && index < labels_.size() ? labels_[index] : QString();
  return QStringLiteral("%1\n%2: %3").arg(date, name, wholePercent(point.y()));
}

void PredictionStat::redraw() {
  QChart* c = chart();
  // QChart deletes the series it removes, so each redraw starts from nothing and builds only the
  // series of the current entries.
  c->removeAllSeries();
  labels_.clear();
  for (const Entry& e : entries_) labels_ << QString::fromStdString(recommend::predictionDateLabel(e.tradedate()));

  std::optional<double> low;
  for (const Figure& figure : kFigures) {
    std::vector<double> values;
    values.reserve(entries_.size());
    for (const Entry& e : entries_) values.push_back(figure.value(e));
    for (double v : values)
      if (std::isfinite(v)) low = std::min(low.value_or(v), v);
    auto runs = recommend::splitAtGaps(values);
    // The first series of a figure is always there (empty without data), so the legend names
    // all three and takes its colour from the chart's palette; the later runs wear that colour.
    if (runs.empty()) runs.emplace_back();
    QColor color;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      auto* series = new QLineSeries;
      series->setName(QString::fromUtf8(figure.name));
      series->setProperty("figure", series->name());
      series->setPointsVisible(false);
      for (const auto& point : runs[r]) series->append(point.x, point.y);
      c->addSeries(series);
      dateAxis_->attach(series);
      series->attachAxis(valueAxis_);
      if (r == 0) {
        color = series->color();
      } else {
        series->setColor(color);
        for (QLegendMarker* marker : c->legend()->markers(series)) marker->setVisible(false);
      }
      charts::showTipOnTap(series, [this, name = series->name()](const QPointF& p) { return tipText(name, p); });
    }
  }
  // Without figures the axis spans 0 to 100 %.
  charts::setTickLabels(valueAxis_, charts::niceTicks(std::min(low.value_or(0), 1.0), 1, 5), wholePercent);
  // The percent axis ends at 100 % whatever the ticks round to.
  valueAxis_->setMax(1);
  // The date labels are set after every series is attached, one label per entry in sorted order.
  dateAxis_->setLabels(labels_);
}

void PredictionStat::restyle() {
  const QPalette p = palette();
  QChart* c = chart();
  QFont title = font();
  title.setPixelSize(12);
  c->setTitleFont(title);
  c->setTitleBrush(p.color(QPalette::WindowText));
  c->legend()->setLabelColor(p.color(QPalette::WindowText));
  // Axis labels use the hint colour, while grid lines and axis lines use the palette's Mid colour.
  valueAxis_->setLabelsColor(hintColor(this));
  valueAxis_->setGridLineColor(p.color(QPalette::Mid));
  valueAxis_->setLinePenColor(p.color(QPalette::Mid));
  dateAxis_->axis()->setLinePenColor(p.color(QPalette::Mid));
  dateAxis_->setLabelColor(hintColor(this));
}

void PredictionStat::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

}  // namespace velkan
