// The candlestick page's steady costs, each as a ratio measured in one interleaved run:
// - the order map: 500 orders bucketed over 20,000 bars by binary search, against the scan of
//   every bar for every order (goal: at least 20 times faster);
// - the one-second refresh without the indicator summary (a changed newest bar reaches the page
//   controller and the chart with a main-pane formula), with 20,000 bars held against 500
//   (goal: at most 1.2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "candlestick_chart/candlestick_charts.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/order_buckets.h"
#include "run_summary.h"

namespace {

using namespace velkan;
using goproto::quant::db_model::Order;
using Clock = std::chrono::steady_clock;

constexpr int kManyBars = 20000;
constexpr int kFewBars = 500;
constexpr int kOrders = 500;
constexpr int64_t kStart = 1'600'000'000;

NativeLibrary& engine() {
  static EngineLibrary library({QStringLiteral(TARVINE_LIBRARY)});
  static NativeLibrary table(library);
  return table;
}

std::vector<CandlestickData> minuteBars(int n) {
  std::mt19937_64 rng(3);
  std::normal_distribution<double> step(0, 1);
  std::vector<CandlestickData> out;
  out.reserve(static_cast<size_t>(n));
  double price = 3500;
  for (int i = 0; i < n; ++i) {
    CandlestickData b;
    b.id = i;
    b.timeKey = kStart + int64_t(i) * 60;
    b.time = ChartTime(std::chrono::seconds(b.timeKey));
    b.open = price;
    price = std::max(1.0, price + step(rng) * 3 + (3500 - price) * 0.01);
    b.close = price;
    b.high = std::max(b.open, b.close) + 1;
    b.low = std::min(b.open, b.close) - 1;
    b.vol = 1000 + i % 7;
    out.push_back(b);
  }
  return out;
}

// Orders spread over the whole history, some outside it.
std::vector<Order> spreadOrders(int bars) {
  std::mt19937_64 rng(5);
  std::vector<Order> out;
  for (int i = 0; i < kOrders; ++i) {
    Order o;
    o.set_id(i);
    o.set_ticktimestamp(kStart - 600 + static_cast<int64_t>(rng() % (uint64_t(bars) * 60 + 1200)));
    out.push_back(o);
  }
  return out;
}

// The scan the map would take without the search: every bar from the second on, per order.
OrderMap scanOrders(const std::vector<CandlestickData>& bars, const std::vector<Order>& orders, int64_t d) {
  OrderMap map;
  for (const Order& order : orders) {
    const int64_t t = order.ticktimestamp();
    for (size_t i = 1; i < bars.size(); ++i) {
      const int64_t e = bars[i].timeKey, p = bars[i - 1].timeKey;
      if (d < 86400 ? (p < t && t <= e) : (e < t && t <= e + d)) {
        map[e].push_back(order);
        break;
      }
    }
  }
  return map;
}

template <typename A, typename B>
void interleave(benchmark::State& state, A a, B b) {
  Clock::duration aTime{}, bTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    a();
    const auto middle = Clock::now();
    b();
    const auto end = Clock::now();
    aTime += middle - start;
    bTime += end - middle;
  }
  state.counters["ratio"] = std::chrono::duration<double>(aTime) / std::chrono::duration<double>(bTime);
}

void BM_OrderMap(benchmark::State& state) {
  const auto bars = minuteBars(kManyBars);
  const auto orders = spreadOrders(kManyBars);
  // Scan time over search time: how many times faster the search is.
  interleave(
      state, [&] { benchmark::DoNotOptimize(scanOrders(bars, orders, 60)); },
      [&] { benchmark::DoNotOptimize(bucketOrders(bars, orders, 60)); });
}
BENCHMARK(BM_OrderMap)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

// A page controller holding `n` bars in a chart with one main-pane formula, as the page shows it.
struct RefreshSetup {
  explicit RefreshSetup(int n) {
    CandlestickChartController::Options options;
    options.analyze = nullptr;  // the summary's cost grows with the bars by its nature
    page = std::make_unique<CandlestickChartController>(options);
    CandlestickCharts::Settings settings;
    settings.formulas = {Formula{"MA", "ma5: MA(CLOSE, 5);", {}, {Indicator("ma5", "", Qt::red)}}};
    chart = std::make_unique<CandlestickCharts>(settings, nullptr, ChartClock{}, &engine());
    chart->resize(1400, 600);
    chart->show();
    page->chartController = &chart->controller();
    auto bars = minuteBars(n);
    page->bars.update([&](std::vector<CandlestickData>& held) { held = bars; });
    chart->controller().assignAll(std::move(bars));
    QCoreApplication::processEvents();
    newest = page->bars().back();
  }
  // One tick whose newest bar changed: the page takes it and the chart's panes catch up.
  void tick() {
    newest.close += (++turn % 2 == 0) ? 1 : -1;
    page->updateCandlestickData(newest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  std::unique_ptr<CandlestickChartController> page;
  std::unique_ptr<CandlestickCharts> chart;
  CandlestickData newest;
  int turn = 0;
};

void BM_Refresh(benchmark::State& state) {
  RefreshSetup many(kManyBars), few(kFewBars);
  interleave(
      state, [&] { many.tick(); }, [&] { few.tick(); });
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    std::printf("order map, %d orders over %d bars: the scan takes %.1f times the search (goal >= 20)\n", kOrders,
                kManyBars, figures.counter("BM_OrderMap", "ratio"));
    std::printf("refresh without the summary, %d bars held against %d: ratio %.2f (goal <= 1.2)\n", kManyBars, kFewBars,
                figures.counter("BM_Refresh", "ratio"));
  });
}
