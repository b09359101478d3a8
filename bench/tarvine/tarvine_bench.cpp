// The formula engine against hand-written loops over the same bars, and the cost of one bar as
// the history grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hand_loops.h"
#include "run_summary.h"
#include "tarvine.h"

namespace {

constexpr size_t kBars = 1'000'000;
constexpr int64_t kCapacity = 65536;

struct Bars {
  std::vector<double> open, high, low, close, vol, time;
};

const Bars& bars() {
  static const Bars b = [] {
    Bars out;
    std::mt19937_64 rng(7);
    std::normal_distribution<double> step(0, 1);
    double price = 3000;
    for (size_t i = 0; i < kBars; ++i) {
      const double o = price;
      price = std::max(1.0, price + step(rng));
      const double c = price;
      out.open.push_back(o);
      out.close.push_back(c);
      out.high.push_back(std::max(o, c) + std::fabs(step(rng)));
      out.low.push_back(std::min(o, c) - std::fabs(step(rng)));
      out.vol.push_back(1000 + static_cast<double>(i % 97));
      out.time.push_back(1.6e12 + 60000.0 * static_cast<double>(i));
    }
    return out;
  }();
  return b;
}

struct Family {
  const char* name;
  const char* formula;
  const char* series[3];  // the series the hand loop computes, in its order of outputs
};

const Family kFamilies[] = {
    {"MA", "MA5 : MA(CLOSE, 5); MA10 : MA(CLOSE, 10); MA20 : MA(CLOSE, 20);", {"ma5", "ma10", "ma20"}},
    {"EMA", "EMA12 : EMA(CLOSE, 12); EMA26 : EMA(CLOSE, 26);", {"ema12", "ema26", nullptr}},
    {"MACD",
     "DIF : EMA(CLOSE, 12) - EMA(CLOSE, 26); DEA : EMA(DIF, 9); MACD : (DIF - DEA) * 2;",
     {"dif", "dea", "macd"}},
    {"KDJ",
     "RSV := (CLOSE - LLV(LOW, 9)) / (HHV(HIGH, 9) - LLV(LOW, 9)) * 100;"
     "K : SMA(RSV, 3, 1); D : SMA(K, 3, 1); J : 3 * K - 2 * D;",
     {"k", "d", "j"}},
    {"BOLL",
     "MID : MA(CLOSE, 20); UPPER : MID + 2 * STD(CLOSE, 20); LOWER : MID - 2 * STD(CLOSE, 20);",
     {"mid", "upper", "lower"}},
};

void runHandLoop(int64_t family, size_t n, std::vector<double>& o1, std::vector<double>& o2, std::vector<double>& o3) {
  const Bars& b = bars();
  switch (family) {
    case 0:
      hand_ma(b.close.data(), n, o1.data(), o2.data(), o3.data());
      break;
    case 1:
      hand_ema(b.close.data(), n, o1.data(), o2.data());
      break;
    case 2:
      hand_macd(b.close.data(), n, o1.data(), o2.data(), o3.data());
      break;
    case 3:
      hand_kdj(b.high.data(), b.low.data(), b.close.data(), n, o1.data(), o2.data(), o3.data());
      break;
    case 4:
      hand_boll(b.close.data(), n, o1.data(), o2.data(), o3.data());
      break;
  }
}

int64_t calculatorWith(const char* formula, int64_t capacity) {
  const int64_t h = ic_new_calculator(capacity);
  char* r = ic_parse(h, formula);
  if (!r || std::string(r) != "0") std::abort();
  ic_free(r);
  return h;
}

void feed(int64_t h, size_t from, size_t to) {
  const Bars& b = bars();
  for (size_t i = from; i < to; ++i) ic_calc(h, b.open[i], b.high[i], b.low[i], b.close[i], b.vol[i], b.time[i]);
}

// The ratio only means something when both sides compute the same series: the engine over one
// ring's worth of bars must match the hand loop bit for bit (NaN matching NaN).
bool sameAsHandLoop(int64_t family) {
  const size_t n = static_cast<size_t>(kCapacity);
  const Family& f = kFamilies[family];
  const int64_t h = calculatorWith(f.formula, kCapacity);
  feed(h, 0, n);
  std::vector<double> out[3] = {std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  runHandLoop(family, n, out[0], out[1], out[2]);
  bool same = true;
  for (int s = 0; s < 3 && f.series[s]; ++s) {
    double* engine = ic_get_values(h, 0, f.series[s]);
    for (size_t i = 0; engine && i < n && same; ++i)
      same =
          std::memcmp(&engine[i], &out[s][i], sizeof(double)) == 0 || (std::isnan(engine[i]) && std::isnan(out[s][i]));
    same = same && engine;
    ic_free(engine);
  }
  ic_del_calculator(h);
  return same;
}

void BM_Engine(benchmark::State& state) {
  const Family& f = kFamilies[state.range(0)];
  state.SetLabel(f.name);
  if (!sameAsHandLoop(state.range(0))) {
    state.SkipWithError("the engine and the hand loop compute different series");
    return;
  }
  const int64_t h = calculatorWith(f.formula, kCapacity);
  for (auto _ : state) {
    ic_reset(h);
    feed(h, 0, kBars);
    benchmark::DoNotOptimize(ic_get_value(h, 0, "close"));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBars));
  ic_del_calculator(h);
}
BENCHMARK(BM_Engine)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_HandLoop(benchmark::State& state) {
  bars();
  state.SetLabel(kFamilies[state.range(0)].name);
  std::vector<double> o1(kBars), o2(kBars), o3(kBars);
  for (auto _ : state) {
    runHandLoop(state.range(0), kBars, o1, o2, o3);
    benchmark::DoNotOptimize(o1.data());
    benchmark::DoNotOptimize(o3.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBars));
}
BENCHMARK(BM_HandLoop)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// One new bar with a given number of bars held by a calculator of the app's capacity, all five
// indicator families parsed. Each bar is read back as soon as it is fed, as the chart does with
// its newest bar, so that its evaluation is part of its cost. Bars are timed in batches; between
// batches the history is put back to the size under test without being timed.
void BM_NewBar(benchmark::State& state) {
  const size_t held = static_cast<size_t>(state.range(0));
  const int64_t h = ic_new_calculator(kCapacity);
  for (const Family& f : kFamilies) {
    char* r = ic_parse(h, f.formula);
    ic_free(r);
  }
  constexpr size_t kBatch = 256;
  size_t next = 0;
  const auto rewind = [&] {
    ic_reset(h);
    next = held > kBatch ? held - kBatch : 0;
    feed(h, 0, next);
    benchmark::DoNotOptimize(ic_get_value(h, 0, "ma5"));
  };
  const Bars& b = bars();
  rewind();
  double timed = 0;
  for (auto _ : state) {
    if (next + kBatch > kBars || (held < kCapacity && static_cast<size_t>(ic_get_length(h)) >= held)) rewind();
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = next; i < next + kBatch; ++i) {
      ic_calc(h, b.open[i], b.high[i], b.low[i], b.close[i], b.vol[i], b.time[i]);
      benchmark::DoNotOptimize(ic_get_value(h, 0, "ma5"));
    }
    const auto end = std::chrono::steady_clock::now();
    next += kBatch;
    const double seconds = std::chrono::duration<double>(end - start).count();
    timed += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["held"] = static_cast<double>(ic_get_length(h));
  state.counters["ns_per_bar"] = timed * 1e9 / static_cast<double>(state.iterations() * kBatch);
  ic_del_calculator(h);
}
BENCHMARK(BM_NewBar)->Arg(500)->Arg(kCapacity)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Engine over hand loop per family, and a bar's cost with a full history over its cost with a
  // short one.
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    using velkan::bench::printRatio;
    for (size_t i = 0; i < std::size(kFamilies); ++i)
      printRatio(figures, kFamilies[i].name, "BM_Engine/" + std::to_string(i), "BM_HandLoop/" + std::to_string(i));
    printRatio(figures, "new bar, 65536 / 500 held", "BM_NewBar/" + std::to_string(kCapacity) + "/manual_time",
               "BM_NewBar/500/manual_time");
  });
}
