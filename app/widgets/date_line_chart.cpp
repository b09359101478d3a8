#include "widgets/date_line_chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "utils/format/number_text.h"
#include "utils/format/trade_day.h"

namespace velkan {

namespace {

// A lone day's dot, small beside the line's width.
constexpr qreal kDotSize = 7;

// The runs of known values, as index ranges [first, last].
std::vector<std::pair<std::size_t, std::size_t>> knownRuns(const std::vector<double>& values, std::size_t count) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t k = 0; k < count; ++k) {
    if (k >= values.size() || !std::isfinite(values[k])) continue;
    if (!runs.empty() && runs.back().second + 1 == k)
      runs.back().second = k;
    else
      runs.push_back({k, k});
  }
  return runs;
}

QString dateText(qint64 date) {
  return tradeDay(date) ? QString::number(date) : QString::fromUtf8(kNoFigure.data(), int(kNoFigure.size()));
}

}  // namespace

DateLineChart::DateLineChart(const QString& title, std::vector<SeriesSpec> series, QWidget* parent)
    // The chart is handed to the base: a view built without one makes its own, which setChart()
    // would only release, never delete.
    : QChartView(new QChart, parent), specs_(std::move(series)) {
  QChart* c = chart();
  c->setTitle(title);
  QFont titleFont = c->titleFont();
  titleFont.setPointSize(10);
  c->setTitleFont(titleFont);
  c->setBackgroundVisible(false);
  // The last date is written centred under the last point: room on the right for its half.
  const int halfDate = QFontMetrics(c->font()).horizontalAdvance(QStringLiteral("00000000")) / 2;
  c->setMargins(QMargins(0, 0, halfDate, 0));
  c->legend()->setVisible(false);
  c->legend()->setAlignment(Qt::AlignTop);
  // The dates that fit depend on the plot's width: placed again when it changes.
  connect(c, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
    if (std::abs(area.width() - labelledWidth_) < 1) return;
    labelledWidth_ = area.width();
    labelDates();
  });
  setRenderHint(QPainter::Antialiasing);
  setFixedHeight(kHeight);

  dateAxis_ = new QCategoryAxis;
  dateAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  primary_ = new QValueAxis;
  c->addAxis(dateAxis_, Qt::AlignBottom);
  c->addAxis(primary_, Qt::AlignLeft);
  QBarSeries* columns = nullptr;
  for (int i = 0; i < int(specs_.size()); ++i) {
    const auto& spec = specs_[std::size_t(i)];
    if (spec.secondaryAxis && !secondary_) {
      secondary_ = new QValueAxis;
      c->addAxis(secondary_, Qt::AlignRight);
    }
    QValueAxis* yAxis = spec.secondaryAxis ? secondary_ : primary_;
    if (spec.kind == Kind::Columns) {
      auto* set = new QBarSet(spec.name);
      // One bar series holds every column set, so sets stand side by side.
      if (!columns) {
        columns = new QBarSeries;
        columns->setBarWidth(0.8);
        c->addSeries(columns);
        columns->attachAxis(dateAxis_);
        columns->attachAxis(yAxis);
      }
      columns->append(set);
      connect(set, &QBarSet::clicked, this, [this, i](int index) { tapped(i, index); });
      bars_.push_back(set);
      lines_.push_back(nullptr);
    } else {
      auto* line = new QLineSeries;
      line->setName(spec.name);
      line->setPointsVisible(false);
      line->setMarkerSize(kDotSize);
      c->addSeries(line);
      line->attachAxis(dateAxis_);
      line->attachAxis(yAxis);
      connect(line, &QLineSeries::clicked, this, [this, i](const QPointF& p) { tapped(i, p.x()); });
      lines_.push_back(line);
      bars_.push_back(nullptr);
    }
  }
  pieces_.resize(specs_.size());
  fitAxes();
  restyle();
}

void DateLineChart::restyle() {
  // The chart's own theme is a light one whatever the app shows: its titles and labels are dark
  // grey, which the dark theme's window swallows. They take the app's palette instead.
  const QPalette p = palette();
  const QColor text = p.color(QPalette::WindowText);
  const QColor hint = p.color(QPalette::PlaceholderText);
  const QColor line = p.color(QPalette::Mid);
  QChart* c = chart();
  c->setTitleBrush(text);
  c->legend()->setLabelColor(text);
  for (QAbstractAxis* axis : c->axes()) {
    axis->setLabelsColor(hint);
    axis->setLinePenColor(line);
    axis->setGridLineColor(line);
  }
}

void DateLineChart::changeEvent(QEvent* event) {
  QChartView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) restyle();
}

void DateLineChart::setPrimaryLabelFormat(const QString& format) { primary_->setLabelFormat(format); }

void DateLineChart::setSecondaryLabelFormat(const QString& format) {
  if (secondary_) secondary_->setLabelFormat(format);
}

void DateLineChart::setGroupedLabels() {
  chart()->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  chart()->setLocalizeNumbers(true);
  primary_->setLabelFormat("%.0f");
}

void DateLineChart::setLegendShown(bool shown) { chart()->legend()->setVisible(shown); }

void DateLineChart::setData(std::vector<qint64> dates, const std::vector<std::vector<double>>& values) {
  fill(std::move(dates), values, false);
}

void DateLineChart::setDataPointByPoint(std::vector<qint64> dates, const std::vector<std::vector<double>>& values) {
  fill(std::move(dates), values, true);
}

QLineSeries* DateLineChart::extraPiece(int s, std::size_t n) {
  auto& pieces = pieces_[std::size_t(s)];
  while (pieces.size() <= n) {
    QLineSeries* first = lines_[std::size_t(s)];
    auto* piece = new QLineSeries;
    piece->setName(first->name());
    piece->setMarkerSize(kDotSize);
    chart()->addSeries(piece);
    for (QAbstractAxis* axis : first->attachedAxes()) piece->attachAxis(axis);
    // Added after the first, the piece took the theme's next colour: it wears the first one's.
    piece->setPen(first->pen());
    piece->setBrush(first->brush());
    for (QLegendMarker* marker : chart()->legend()->markers(piece)) marker->setVisible(false);
    connect(piece, &QLineSeries::clicked, this, [this, s](const QPointF& p) { tapped(s, p.x()); });
    pieces.push_back(piece);
  }
  return pieces[n];
}

void DateLineChart::fill(std::vector<qint64> dates, const std::vector<std::vector<double>>& values, bool pointByPoint) {
  dates_ = std::move(dates);
  given_ = values;
  static const std::vector<double> none;
  for (int s = 0; s < int(specs_.size()); ++s) {
    const std::vector<double>& given = s < int(values.size()) ? values[std::size_t(s)] : none;
    if (QLineSeries* first = lines_[std::size_t(s)]) {
      // One line per run of known values: an unknown day is a gap, not a point at 0.
      const auto runs = knownRuns(given, dates_.size());
      // Lines of an earlier fill beyond this one's runs are emptied and kept for the next.
      const std::size_t lines = std::max(runs.size(), 1 + pieces_[std::size_t(s)].size());
      for (std::size_t r = 0; r < lines; ++r) {
        QLineSeries* line = r == 0 ? first : extraPiece(s, r - 1);
        QList<QPointF> points;
        if (r < runs.size())
          for (std::size_t k = runs[r].first; k <= runs[r].second; ++k) points.append(QPointF(double(k), given[k]));
        // A run of one day is a dot: a line of one point draws nothing.
        line->setPointsVisible(points.size() == 1);
        if (pointByPoint) {
          line->clear();
          for (const QPointF& p : points) line->append(p);
        } else {
          line->replace(points);
        }
      }
    } else {
      // An unknown day has no column.
      auto* set = bars_[std::size_t(s)];
      QList<qreal> heights;
      heights.reserve(qsizetype(dates_.size()));
      for (std::size_t k = 0; k < dates_.size(); ++k)
        heights.append(k < given.size() && std::isfinite(given[k]) ? given[k] : 0.0);
      set->remove(0, set->count());
      if (pointByPoint) {
        for (qreal h : heights) set->append(h);
      } else {
        set->append(heights);
      }
    }
  }
  fitAxes();
}

std::optional<qint64> DateLineChart::dateAt(std::span<const qint64> dates, double x) {
  if (dates.empty() || !std::isfinite(x)) return std::nullopt;
  const double nearest = std::round(x);
  if (nearest < 0 || nearest >= double(dates.size())) return std::nullopt;
  return dates[std::size_t(nearest)];
}

QString DateLineChart::seriesName(int series) const { return specs_.at(std::size_t(series)).name; }

std::vector<double> DateLineChart::values(int series) const {
  std::vector<double> out(dates_.size(), std::nan(""));
  if (auto* line = lines_.at(std::size_t(series))) {
    std::vector<QLineSeries*> lines{line};
    lines.insert(lines.end(), pieces_[std::size_t(series)].begin(), pieces_[std::size_t(series)].end());
    for (const QLineSeries* l : lines)
      for (const auto& p : l->points())
        if (const auto k = std::size_t(p.x()); k < out.size()) out[k] = p.y();
  } else {
    auto* set = bars_.at(std::size_t(series));
    const auto& given = std::size_t(series) < given_.size() ? given_[std::size_t(series)] : std::vector<double>{};
    for (int k = 0; k < set->count() && std::size_t(k) < out.size(); ++k)
      if (std::size_t(k) < given.size() && std::isfinite(given[std::size_t(k)])) out[std::size_t(k)] = set->at(k);
  }
  return out;
}

void DateLineChart::tapPoint(int series, int index) { tapped(series, index); }

void DateLineChart::tapped(int series, double x) {
  const auto date = dateAt(dates_, x);
  if (!date) return;
  const std::size_t index = std::size_t(std::lround(x));
  const auto* given = std::size_t(series) < given_.size() ? &given_[std::size_t(series)] : nullptr;
  const double value = given && index < given->size() ? (*given)[index] : std::nan("");
  const QString text =
      std::isfinite(value) ? QString::number(value) : QString::fromUtf8(kNoFigure.data(), int(kNoFigure.size()));
  QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n%2: %3").arg(dateText(*date), seriesName(series), text), this);
  // A date that is no day names nothing to go to.
  if (onTapDate && tradeDay(*date)) onTapDate(*date);
}

void DateLineChart::fitAxes() {
  const double count = double(dates_.size());
  dateAxis_->setRange(-0.5, std::max(0.5, count - 0.5));
  labelDates();
  auto fit = [this](QValueAxis* axis, bool secondary) {
    if (!axis) return;
    double low = 0;
    double high = 0;
    bool any = false;
    for (int s = 0; s < int(specs_.size()); ++s) {
      if (specs_[std::size_t(s)].secondaryAxis != secondary) continue;
      for (double v : values(s)) {
        if (std::isnan(v)) continue;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
      }
    }
    if (specs_.size() && std::any_of(specs_.begin(), specs_.end(), [&](const SeriesSpec& spec) {
          return spec.secondaryAxis == secondary && spec.kind == Kind::Columns;
        })) {
      low = std::min(low, 0.0);  // columns stand on zero
    }
    if (!(high > low)) {
      low -= 1;
      high += 1;
    }
    const double pad = (high - low) * 0.05;
    axis->setRange(low - pad, high + pad);
  };
  fit(primary_, false);
  fit(secondary_, true);
}

int DateLineChart::datesThatFit() const {
  if (chart()->plotArea().width() <= 0 || dates_.empty()) return kDateLabels;  // placed again once laid out
  // The chart cuts a label to its share of the date axis, which spans the chart inside its
  // margins: that width over the labels plus one, less 4 px on each side. Ask only for as many
  // whole dates as those shares hold.
  const QMargins margins = chart()->margins();
  const double width = chart()->size().width() - margins.left() - margins.right();
  qint64 latest = 0;
  for (qint64 date : dates_)
    if (tradeDay(date)) latest = std::max(latest, date);
  const QString widest = QString::number(latest);
  const double slot = QFontMetricsF(dateAxis_->labelsFont()).boundingRect(widest).width() + 2 * 4 + 2;
  return std::clamp(int(width / slot) - 1, 1, kDateLabels);
}

void DateLineChart::labelDates() {
  for (const auto& label : dateAxis_->categoriesLabels()) dateAxis_->remove(label);
  // Only dates that are days are written; the labels are spread over those.
  std::vector<int> days;
  for (int k = 0; k < int(dates_.size()); ++k)
    if (tradeDay(dates_[std::size_t(k)])) days.push_back(k);
  const int count = int(days.size());
  if (count == 0) return;
  const int shown = std::min(count, datesThatFit());
  for (int k = 0; k < shown; ++k) {
    const int index =
        days[std::size_t(shown == 1 ? (count - 1) / 2 : int(std::lround(double(k) * (count - 1) / (shown - 1))))];
    dateAxis_->append(QString::number(dates_[std::size_t(index)]), index);
  }
}

}  // namespace velkan
