// The indicator summary and the binding's wrappers against bare calls of the library's functions
// on the same arrays (outputs allocated once, outside the timing). The goals are ratios within
// one run, printed after the table: summary / bare over 5,000 bars, sma and ema via the binding /
// bare over 1,000,000 bars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pages/candlestick/indicator_analysis.h"
#include "run_summary.h"
#include "tulip_binding/indicators.h"

namespace {

using velkan::tulip::Function;
using velkan::tulip::IndicatorFunction;

// The summary is timed over 5,000 bars and the sma and ema comparisons over 1,000,000. The period
// of 20 is shared by the binding and bare calls, so both sides do the same work.
constexpr size_t kSummaryBars = 5'000;
constexpr size_t kLongBars = 1'000'000;
constexpr int kPeriod = 20;

// This is a function-local static, so the library is loaded once, on first use, and shared by
// every benchmark. That first use comes before any timed loop.
velkan::tulip::Library& library() {
  static velkan::tulip::Library lib({TULIP_LIBRARY_FILE});
  return lib;
}

velkan::tulip::NativeLibrary& table() {
  static velkan::tulip::NativeLibrary t(library());
  return t;
}

// Returns the table's raw entry point for `f`, so calls through it skip the binding's wrappers.
IndicatorFunction bare(Function f) { return table().function(f).call; }

velkan::IndicatorBars makeBars(size_t n) {
  velkan::IndicatorBars b;
  std::mt19937_64 rng(5);
  std::normal_distribution<double> step(0, 1);
  double price = 3000;
  for (size_t i = 0; i < n; ++i) {
    const double o = price;
    price = std::max(1.0, price + step(rng));
    b.open.push_back(o);
    b.close.push_back(price);
    b.high.push_back(std::max(o, price) + std::fabs(step(rng)));
    b.low.push_back(std::min(o, price) - std::fabs(step(rng)));
  }
  return b;
}

// Built on first call, before timing, and kept for the run.
const velkan::IndicatorBars& summaryBars() {
  static const velkan::IndicatorBars b = makeBars(kSummaryBars);
  return b;
}

const velkan::IndicatorBars& longBars() {
  static const velkan::IndicatorBars b = makeBars(kLongBars);
  return b;
}

// One bare call with `outputs` output arrays of the input's length, allocated by the caller.
struct BareCall {
  IndicatorFunction f;
  std::vector<const double*> inputs;
  std::vector<double> options;
  // Holds one array of `size` doubles per output. Moving a BareCall, as the vector of calls does
  // when it grows, moves `storage` without moving the inner buffers, so the pointers in `outputs`
  // stay valid.
  std::vector<std::vector<double>> storage;
  std::vector<double*> outputs;

  BareCall(Function fn, std::vector<const double*> in, std::vector<double> opts, size_t size, int count)
      : f(bare(fn)), inputs(std::move(in)), options(std::move(opts)), storage(count, std::vector<double>(size)) {
    for (auto& s : storage) outputs.push_back(s.data());
  }
  // Returns the library's status code. `size` is cast to int and must not exceed the inputs'
  // length.
  int run(size_t size) const { return f(static_cast<int>(size), inputs.data(), options.data(), outputs.data()); }
};

void BM_Summary(benchmark::State& state) {
  const auto& b = summaryBars();
  // The count of 15 is checked before timing, so a partial summary cannot pass for the full work.
  if (velkan::analyzeIndicators(b, table()).size() != 15) {
    state.SkipWithError("the summary is incomplete");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(velkan::analyzeIndicators(b, table()));
}
BENCHMARK(BM_Summary)->Unit(benchmark::kMicrosecond);

void BM_SummaryBareCalls(benchmark::State& state) {
  const auto& b = summaryBars();
  const size_t n = b.close.size();
  const double* close = b.close.data();
  std::vector<BareCall> calls;
  // Ten calls here (sma and ema at five periods), plus rsi, cci, macd (three outputs), willr and
  // mom below, make the fifteen the summary is checked against.
  for (int p : {10, 20, 30, 50, 100}) {
    calls.emplace_back(Function::sma, std::vector{close}, std::vector<double>{double(p)}, n, 1);
    calls.emplace_back(Function::ema, std::vector{close}, std::vector<double>{double(p)}, n, 1);
  }
  calls.emplace_back(Function::rsi, std::vector{close}, std::vector<double>{14}, n, 1);
  calls.emplace_back(Function::cci, std::vector{b.high.data(), b.low.data(), close}, std::vector<double>{20}, n, 1);
  calls.emplace_back(Function::macd, std::vector{close}, std::vector<double>{12, 26, 9}, n, 3);
  calls.emplace_back(Function::willr, std::vector{b.high.data(), b.low.data(), close}, std::vector<double>{14}, n, 1);
  calls.emplace_back(Function::mom, std::vector{close}, std::vector<double>{10}, n, 1);
  for (auto _ : state) {
    for (const BareCall& c : calls) benchmark::DoNotOptimize(c.run(n));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SummaryBareCalls)->Unit(benchmark::kMicrosecond);

// The binding's result must be the bare output moved to its input's index, or the ratio compares
// different work.
bool sameAsBare(const std::vector<double>& viaBinding, const BareCall& c, size_t shiftBy) {
  // Compared bit by bit with memcmp, so identical NaNs match and any rounding difference fails.
  // Entries before `shiftBy` go unchecked. With shiftBy 19, binding[19] is checked against bare[0]
  // and binding[20] against bare[1].
  for (size_t i = shiftBy; i < viaBinding.size(); ++i)
    if (std::memcmp(&viaBinding[i], &c.storage[0][i - shiftBy], sizeof(double)) != 0) return false;
  return true;
}

void BM_Binding(benchmark::State& state) {
  const bool isSma = state.range(0) == 0;
  state.SetLabel(isSma ? "sma" : "ema");
  const auto& close = longBars().close;
  const auto call = [&] {
    return isSma ? velkan::tulip::sma(close, kPeriod, table()) : velkan::tulip::ema(close, kPeriod, table());
  };
  BareCall c(isSma ? Function::sma : Function::ema, {close.data()}, {double(kPeriod)}, close.size(), 1);
  c.run(close.size());
  // The shift is 19 (kPeriod − 1) for sma and 0 for ema.
  if (!sameAsBare(call(), c, isSma ? kPeriod - 1 : 0)) {
    state.SkipWithError("the binding and the bare call differ");
    return;
  }
  // Each call returns a new result, so the binding's allocation falls inside the timing, unlike
  // the bare call's preallocated outputs.
  for (auto _ : state) benchmark::DoNotOptimize(call());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * close.size()));
}
BENCHMARK(BM_Binding)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_Bare(benchmark::State& state) {
  const bool isSma = state.range(0) == 0;
  state.SetLabel(isSma ? "sma" : "ema");
  const auto& close = longBars().close;
  BareCall c(isSma ? Function::sma : Function::ema, {close.data()}, {double(kPeriod)}, close.size(), 1);
  // ClobberMemory keeps the writes to the output arrays from being dropped.
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.run(close.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * close.size()));
}
BENCHMARK(BM_Bare)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void printRatio(const velkan::bench::RunFigures& figures, const char* label, const char* name, const char* base,
                double goal) {
  const double a = figures.seconds(name), b = figures.seconds(base);
  // Skipped when either benchmark has no time, for example when it was filtered out or skipped
  // with an error. Example: 1.2 ms over 1.0 ms gives 1.20, which is "ok" against a goal of 1.3.
  if (a <= 0 || b <= 0) return;
  const double r = a / b;
  std::printf("ratio %s: %.2f (goal <= %.2f) %s\n", label, r, goal, r <= goal ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    printRatio(figures, "summary / 15 bare calls, 5,000 bars", "BM_Summary", "BM_SummaryBareCalls", 1.5);
    // The goal is in seconds: 1e-3 is 1 ms for a 5,000-bar summary.
    if (const double t = figures.seconds("BM_Summary"), goal = 1e-3; t > 0)
      std::printf("time summary, 5,000 bars: %.3f ms (goal <= %.3f ms) %s\n", t * 1e3, goal * 1e3,
                  t <= goal ? "ok" : "MISSED");
    // "/0" and "/1" are the DenseRange arguments, sma and ema.
    printRatio(figures, "sma via binding / bare, 1,000,000 bars", "BM_Binding/0", "BM_Bare/0", 1.3);
    printRatio(figures, "ema via binding / bare, 1,000,000 bars", "BM_Binding/1", "BM_Bare/1", 1.3);
  });
}
