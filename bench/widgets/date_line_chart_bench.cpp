// Filling the account statistics' three trend charts (equity with usage columns, daily and
// accumulated yields, daily and accumulated profit) from a reply of 2,500 days: one replace per
// series against appending point by point. The goal is a ratio of at most 0.2; printed last.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run_summary.h"
#include "widgets/date_line_chart.h"

namespace {

// Each of the six series holds this many points, so one fill writes 2,500 points into each of the
// six series across the five charts.
constexpr int kDays = 2500;

using velkan::DateLineChart;
using Kind = DateLineChart::Kind;

// Columns of one reply, all kDays long, where index i in every vector is the same day.
struct Reply {
  std::vector<qint64> dates;
  std::vector<double> equity, usage, dailyYield, accuYield, dailyProfit, accuProfit;
};

const Reply& reply() {
  // Built on the first call and kept in a function-local static, so generating the data stays out
  // of the timed loops and both benchmarks fill from identical values.
  static const Reply r = [] {
    Reply out;
    double total = 0;
    for (int i = 0; i < kDays; ++i) {
      out.dates.push_back(20000101 + i);
      // Day 0 gives a profit of 200. The sine swings it by up to 1500 either way, so the running
      // total, and with it the equity of 200000 plus the total, drifts up by about 200 a day.
      const double profit = 1500 * std::sin(i * 0.37) + 200;
      total += profit;
      out.dailyProfit.push_back(profit);
      out.accuProfit.push_back(total);
      out.equity.push_back(200000 + total);
      out.usage.push_back(25 + 20 * std::sin(i * 0.21));
      // Yields are the profit over 2000, so day 0 has a yield of 0.1.
      out.dailyYield.push_back(profit / 2000);
      out.accuYield.push_back(total / 2000);
    }
    return out;
  }();
  return r;
}

struct Charts {
  DateLineChart equity{"权益曲线(每天)", {{"资金使用率", Kind::Columns, true}, {"权益", Kind::Line, false}}};
  DateLineChart dailyYield{"每日收益率", {{"收益率"}}};
  DateLineChart accuYield{"累计收益率", {{"收益率"}}};
  DateLineChart dailyProfit{"当日盈亏", {{"当日盈亏"}}};
  DateLineChart accuProfit{"累计盈亏", {{"累计盈亏"}}};

  // Calls f once per chart with the shared dates and one value vector per series, in the order the
  // chart's series were declared: usage first, then equity. The vectors are copied into
  // temporaries on each call, so both benchmarks pay the same copy cost.
  template <typename Fill>
  void fill(Fill f) {
    const auto& r = reply();
    f(equity, r.dates, std::vector<std::vector<double>>{r.usage, r.equity});
    f(dailyYield, r.dates, std::vector<std::vector<double>>{r.dailyYield});
    f(accuYield, r.dates, std::vector<std::vector<double>>{r.accuYield});
    f(dailyProfit, r.dates, std::vector<std::vector<double>>{r.dailyProfit});
    f(accuProfit, r.dates, std::vector<std::vector<double>>{r.accuProfit});
  }
};

void BM_FillByReplace(benchmark::State& state) {
  // The charts are built once, outside the loop, so every iteration after the first replaces data
  // the previous one left.
  Charts charts;
  for (auto _ : state)
    charts.fill([](DateLineChart& c, const std::vector<qint64>& d, const std::vector<std::vector<double>>& v) {
      c.setData(d, v);
    });
}
BENCHMARK(BM_FillByReplace)->Unit(benchmark::kMillisecond);

void BM_FillPointByPoint(benchmark::State& state) {
  Charts charts;
  for (auto _ : state)
    charts.fill([](DateLineChart& c, const std::vector<qint64>& d, const std::vector<std::vector<double>>& v) {
      c.setDataPointByPoint(d, v);
    });
}
BENCHMARK(BM_FillPointByPoint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    // The figures are in seconds and are printed as milliseconds.
    const double replace = figures.seconds("BM_FillByReplace"), points = figures.seconds("BM_FillPointByPoint");
    // A benchmark that was filtered out or failed has no positive figure, so nothing is printed
    // and there is no division by zero.
    if (replace <= 0 || points <= 0) return;
    std::printf("replace: %.2f ms, point by point: %.2f ms, ratio replace / point by point: %.3f (goal <= 0.2)\n",
                replace * 1e3, points * 1e3, replace / points);
  });
}
