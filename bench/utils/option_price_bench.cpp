// Cost of the implied volatility of a board row. The chains are those of the accuracy sweep:
// S in {3, 3000, 4000}, 1 to 365 days, volatilities of 8%, 25% and 70%, strikes at z = 0,
// ±0.5, ..., ±3 standard deviations from the forward, a call and a put at each, priced by the
// exact model. One exact price is the baseline of the same run; the first board solver
// (Newton on the squared error, up to 1000 steps of three prices) is measured beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/reference_pricing.h"

namespace {

namespace opc = velkan::option_price_cal;

struct Quote {
  const char* type;
  double S, K, T, sigma, P;
};

const std::vector<Quote>& chains() {
  static const std::vector<Quote> quotes = [] {
    std::vector<Quote> out;
    for (double S : {3.0, 3000.0, 4000.0})
      for (int days : {1, 5, 30, 90, 365})
        for (double sigma : {0.08, 0.25, 0.7})
          for (int step = -6; step <= 6; ++step) {
            const double T = days / opc::kDaysPerYear;
            const double K = S * std::exp(opc::kRate * T + 0.5 * step * sigma * std::sqrt(T));
            for (const char* type : {"call", "put"})
              out.push_back({type, S, K, T, sigma, opc::exact::blackScholes(type, S, K, T, sigma)});
          }
    return out;
  }();
  return quotes;
}

void BM_ExactPrice(benchmark::State& state) {
  const auto& quotes = chains();
  for (auto _ : state)
    for (const Quote& q : quotes) benchmark::DoNotOptimize(opc::exact::blackScholes(q.type, q.S, q.K, q.T, q.sigma));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_ExactPrice);

void BM_ImpliedVolatility(benchmark::State& state) {
  const auto& quotes = chains();
  for (auto _ : state)
    for (const Quote& q : quotes) benchmark::DoNotOptimize(opc::exact::impliedVolatility(q.type, q.S, q.K, q.T, q.P));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_ImpliedVolatility);

void BM_FirstBoardSolver(benchmark::State& state) {
  const auto& quotes = chains();
  int unsolved = 0;
  for (auto _ : state) {
    unsolved = 0;
    for (const Quote& q : quotes) unsolved += std::isnan(opc::newImpliedVolatility({q.S, q.K, q.T, q.type, q.P}));
  }
  state.counters["NaN_rows"] = unsolved;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_FirstBoardSolver)->Unit(benchmark::kMillisecond);

// Per-item times and their ratios within this run, printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration)
        perItem_[run.benchmark_name()].push_back(run.real_accumulated_time * 1e9 / run.iterations /
                                                 static_cast<double>(chains().size()));
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double price = median("BM_ExactPrice"), iv = median("BM_ImpliedVolatility");
    const double first = median("BM_FirstBoardSolver");
    if (price <= 0 || iv <= 0) return;
    std::printf("%zu options; ns per exact price %.1f, per implied volatility %.1f, first board solver %.0f\n",
                chains().size(), price, iv, first);
    std::printf("ratio implied volatility / one price: %.2f (goal 540 ns at 50 ns a price: 10.8)\n", iv / price);
    if (first > 0) std::printf("ratio first board solver / implied volatility: %.0f\n", first / iv);
  }

 private:
  double median(const std::string& name) const {
    const auto found = perItem_.find(name);
    if (found == perItem_.end()) return 0;
    std::vector<double> v = found->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> perItem_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
