// The chart's costs: one frame against a bare QPainter loop drawing the same candles and lines,
// a frame with ten times the bars loaded, a new bar with a short and with a full history, and a
// full recalculation with every pane reading its series back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "candlestick_chart/candlestick_chart.h"
#include "run_summary.h"

namespace {

using namespace velkan;

constexpr int kWidth = 1920;
constexpr int kHeight = 850;

NativeLibrary& engine() {
  static EngineLibrary library({QStringLiteral(TARVINE_LIBRARY)});
  static NativeLibrary table(library);
  return table;
}

std::vector<CandlestickData> randomBars(int n) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> step(0, 1);
  std::vector<CandlestickData> out;
  out.reserve(static_cast<size_t>(n));
  double price = 3500;
  const int64_t start = 1600000000000;
  for (int i = 0; i < n; ++i) {
    CandlestickData b;
    b.id = i;
    b.time = ChartTime(std::chrono::milliseconds(start + int64_t(i) * 60000));
    b.timeKey = (start + int64_t(i) * 60000) / 1000;
    b.open = price;
    // A walk that keeps to its level, so every stretch of bars looks alike.
    price = std::max(1.0, price + step(rng) * 3 + (3500 - price) * 0.01);
    b.close = price;
    b.high = std::max(b.open, b.close) + std::fabs(step(rng)) * 2;
    b.low = std::min(b.open, b.close) - std::fabs(step(rng)) * 2;
    b.vol = 1000 + std::fabs(step(rng)) * 500;
    out.push_back(b);
  }
  return out;
}

QColor colorAt(int k) {
  static const QRgb colors[] = {0xFFFF9800, 0xFFE91E63, 0xFF9C27B0, 0xFF2196F3, 0xFF009688, 0xFF795548};
  return QColor::fromRgba(colors[k % 6]);
}

Formula formula(QString name, QString code, std::vector<std::pair<QString, double>> params,
                std::vector<std::pair<QString, QString>> lines) {
  Formula f{std::move(name), std::move(code), std::move(params), {}};
  int k = 0;
  for (const auto& [line, type] : lines) f.indicators.append(Indicator(line, type, colorAt(k++), 1));
  return f;
}

struct Charts {
  QList<Formula> main;
  QList<Formula> indicators;
};

// The main pane's moving averages and three indicator panes: 11 lines, volume and MACD sticks.
Charts frameCharts() {
  return {{formula("MA", "MA1: MA(CLOSE, N1); MA2: MA(CLOSE, N2); MA3: MA(CLOSE, N3); MA4: MA(CLOSE, N4);",
                   {{"n1", 5}, {"n2", 10}, {"n3", 20}, {"n4", 60}},
                   {{"ma1", "line"}, {"ma2", "line"}, {"ma3", "line"}, {"ma4", "line"}})},
          {formula("VOL", "VOLUME: VOL; MAVOL1: MA(VOL, N1); MAVOL2: MA(VOL, N2);", {{"n1", 5}, {"n2", 10}},
                   {{"volume", "volstick"}, {"mavol1", "line"}, {"mavol2", "line"}}),
           formula("MACD", "DIF: EMA(CLOSE, S) - EMA(CLOSE, L); DEA: EMA(DIF, M); MACD: (DIF - DEA) * 2;",
                   {{"s", 12}, {"l", 26}, {"m", 9}}, {{"dif", "line"}, {"dea", "line"}, {"macd", "colorstick"}}),
           formula("KDJ",
                   "RSV := (CLOSE - LLV(LOW, N)) / (HHV(HIGH, N) - LLV(LOW, N)) * 100;"
                   "K: SMA(RSV, M1, 1); D: SMA(K, M2, 1); J: 3 * K - 2 * D;",
                   {{"n", 9}, {"m1", 3}, {"m2", 3}}, {{"k", "line"}, {"d", "line"}, {"j", "line"}})}};
}

// Six formulas: the frame's four and two more on the main pane.
Charts calcCharts() {
  Charts c = frameCharts();
  c.main.append(formula("BOLL", "MID: MA(CLOSE, N); UPPER: MID + P * STD(CLOSE, N); LOWER: MID - P * STD(CLOSE, N);",
                        {{"n", 20}, {"p", 2}}, {{"mid", "line"}, {"upper", "line"}, {"lower", "line"}}));
  c.main.append(formula("EMA", "EMA1: EMA(CLOSE, N1); EMA2: EMA(CLOSE, N2);", {{"n1", 12}, {"n2", 26}},
                        {{"ema1", "line"}, {"ema2", "line"}}));
  return c;
}

// Everything posted, as the event loop would deliver it (a delivery filtered by type leaves the
// rest queued, and the queue then grows with every bar); the chart is hidden, so nothing repaints.
void deliverStreams() { QCoreApplication::sendPostedEvents(); }

// The newest n bars of one long series: loading more of them leaves the bars in view as they are.
std::vector<CandlestickData> newest(int n) {
  static const std::vector<CandlestickData> all = randomBars(80000);
  return std::vector<CandlestickData>(all.end() - n, all.end());
}

// A laid-out chart of the bars, viewed at 3 px per bar: 640 of them fill the 1920 px view.
std::unique_ptr<CandlestickChart> makeChart(std::vector<CandlestickData> bars, const Charts& charts) {
  ChartOptions options;
  options.engine = &engine();
  auto chart = std::make_unique<CandlestickChart>(options, ChartStyle::fromPalette(QPalette(), QFont()));
  chart->setAttribute(Qt::WA_DontShowOnScreen);
  chart->resize(kWidth, kHeight);
  chart->show();  // lays it out; hidden again, updates cost nothing and render() still paints
  chart->hide();
  chart->setCharts(MainChartType::candle, charts.main, {}, charts.indicators);
  chart->controller().assignAll(std::move(bars));
  deliverStreams();
  chart->controller().scaleTo(0.375, 0);
  // The newest bars, the view full of bars.
  const CandlestickController& c = chart->controller();
  chart->controller().setOffset(c.count() * c.itemWidth() - kWidth);
  deliverStreams();
  return chart;
}

QImage& canvas() {
  static QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  return image;
}

// (a), (b) One frame of the chart, through the widget's own paint path.
void BM_Frame(benchmark::State& state) {
  auto chart = makeChart(newest(static_cast<int>(state.range(0))), frameCharts());
  const CandlestickController& c = chart->controller();
  for (auto _ : state) {
    QImage& image = canvas();
    image.fill(Qt::white);
    chart->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["visible_bars"] = c.end() - c.start();
}
BENCHMARK(BM_Frame)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same candles and lines drawn by a bare loop: batched unantialiased rects, antialiased polylines.
void BM_BareLoop(benchmark::State& state) {
  auto chart = makeChart(newest(5000), frameCharts());
  CandlestickController& c = chart->controller();
  const int first = c.start(), last = std::min(c.end(), c.count() - 1);
  const double w = c.itemWidth();
  struct Line {
    QRectF pane;
    MaxMin range;
    const std::vector<double>* values;
    QPen pen;
  };
  std::vector<Line> lines;
  const auto addLines = [&](const FormulaSeries& f, int pane) {
    for (qsizetype k = 0; k < f.formula().indicators.size(); ++k) {
      const Indicator& line = f.formula().indicators[k];
      if (line.type != "line") continue;
      lines.push_back(
          {chart->paneRect(pane), chart->pane(pane).range(), &f.series(int(k)), QPen(line.color, line.strokeWidth)});
    }
  };
  addLines(chart->mainChart().formulas()[0], 0);
  for (size_t p = 0; p < chart->indicatorCharts().size(); ++p)
    addLines(chart->indicatorCharts()[p]->formula(), int(p) + 1);
  const QRectF mainRect = chart->paneRect(0);
  const MaxMin mainRange = chart->pane(0).range();
  const QColor rise = chart->chartStyle().riseColor, fall = chart->chartStyle().fallColor;

  for (auto _ : state) {
    QImage& image = canvas();
    image.fill(Qt::white);
    QPainter p(&image);
    const double unit = (mainRange.max - mainRange.min) / mainRect.height();
    const auto y = [&](double v) { return mainRect.top() + (mainRange.max - v) / unit; };
    QVector<QRect> bodies[2], wicks[2];
    for (int i = first; i <= last; ++i) {
      const CandlestickData& b = c.data()[size_t(i)];
      const int side = b.close > b.open ? 0 : 1;
      const int x = int(i * w - c.offset());
      const int top = int(y(std::max(b.open, b.close)));
      bodies[side].append(QRect(x + 1, top, 2, std::max(1, int(y(std::min(b.open, b.close))) - top)));
      wicks[side].append(QRect(x + 1, int(y(b.high)), 1, std::max(1, int(y(b.low) - y(b.high)))));
    }
    p.setPen(Qt::NoPen);
    for (int side : {0, 1}) {
      p.setBrush(side == 0 ? rise : fall);
      p.drawRects(bodies[side]);
      p.drawRects(wicks[side]);
    }
    p.setRenderHint(QPainter::Antialiasing);
    for (const Line& line : lines) {
      const double u = (line.range.max - line.range.min) / line.pane.height();
      QVector<QPointF> points;
      points.reserve(last - first + 1);
      for (int i = last; i >= first; --i) {
        const double v = (*line.values)[size_t(i)];
        if (std::isfinite(v))
          points.append(QPointF(i * w - c.offset() + w / 2, line.pane.top() + (line.range.max - v) / u));
      }
      p.setPen(line.pen);
      p.drawPolyline(points);
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["lines"] = double(lines.size());
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

// (c) A new newest bar: the engine, every pane's series and every pane's range. Timed in batches of
// 200 bars over a history that stays near its size (the short one is loaded again between batches).
void BM_NewBar(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  constexpr int kBatch = 200;
  const std::vector<CandlestickData> source = randomBars(held + kBatch * 64);
  auto chart = makeChart(std::vector<CandlestickData>(source.begin(), source.begin() + held), frameCharts());
  CandlestickController& c = chart->controller();
  size_t next = size_t(held);
  double timed = 0;
  for (auto _ : state) {
    if (next + kBatch > source.size() || (held < Tarvine::kCapacity && c.count() > held)) {
      c.assignAll(std::vector<CandlestickData>(source.begin(), source.begin() + held));
      deliverStreams();
      next = size_t(held);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kBatch; ++k) {
      c.insert(source[next++]);
      deliverStreams();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    timed += seconds;
  }
  state.counters["held"] = double(std::min<int64_t>(c.count(), Tarvine::kCapacity));
  state.counters["us_per_bar"] = timed * 1e6 / double(state.iterations() * kBatch);
}
BENCHMARK(BM_NewBar)->Arg(500)->Arg(65536)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (d) A full recalculation: 5,000 bars through six formulas, then every pane reads its series.
void BM_CalcAll(benchmark::State& state) {
  auto chart = makeChart(newest(5000), calcCharts());
  for (auto _ : state) {
    chart->controller().calcAll();
    deliverStreams();
  }
  state.counters["formulas"] = double(chart->mainChart().formulas().size() + chart->indicatorCharts().size());
}
BENCHMARK(BM_CalcAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The ratios, and the full recalculation's plain time goal.
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    using velkan::bench::printRatio;
    printRatio(figures, "frame / bare loop (goal <= 1.5)", "BM_Frame/5000", "BM_BareLoop");
    printRatio(figures, "frame, 50,000 / 5,000 bars loaded (goal <= 1.1)", "BM_Frame/50000", "BM_Frame/5000");
    printRatio(figures, "new bar, 65,536 / 500 held (goal <= 1.2)", "BM_NewBar/65536/manual_time",
               "BM_NewBar/500/manual_time");
    if (const double calc = figures.seconds("BM_CalcAll"); calc > 0)
      std::printf("calcAll, 5,000 bars x 6 formulas (goal <= 20 ms): %.2f ms\n", calc * 1e3);
  });
}
