/*
 * Runs the benchmarks with a console table while keeping each run's figures, then hands them to a
 * summary callback once the table is done. SummaryReporter passes every run to RunFigures::add
 * before printing it, and Finalize ends the table before calling the summary, so its lines come
 * below the table. Lookups return medians: over runs of one name for times, and over every run of
 * a function for counters.
 */
#include "run_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velkan::bench {
namespace {

// Every map entry is made with its first push, so lookups only pass non-empty vectors; an even
// count takes the upper middle, e.g. index 2 of 4.
double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  explicit SummaryReporter(const std::function<void(const RunFigures&)>& summary) : summary_(summary) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) figures_.add(run);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    summary_(figures_);
  }

 private:
  // Held by reference, so the callback must outlive the reporter; runWithSummary's argument does.
  const std::function<void(const RunFigures&)>& summary_;
  RunFigures figures_;
};

}  // namespace

void RunFigures::add(const Run& run) {
  if (run.run_type == Run::RT_Iteration) {
    auto& times = iterations_[run.benchmark_name()];
    // Accumulated time over iterations gives seconds per iteration, e.g. 2.0 s over 1000
    // iterations is 0.002.
    times.wall.push_back(run.real_accumulated_time / double(run.iterations));
    times.cpu.push_back(run.cpu_accumulated_time / double(run.iterations));
    for (const auto& [name, value] : run.counters) counters_[run.run_name.function_name][name].push_back(value.value);
  } else if (run.aggregate_name == "median") {
    // Adjusted times come in the run's unit; dividing by the multiplier gives seconds, e.g. 130 µs
    // becomes 0.00013.
    const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
    auto& times = medians_[run.run_name.str()];
    times.wall.push_back(run.GetAdjustedRealTime() / unit);
    times.cpu.push_back(run.GetAdjustedCPUTime() / unit);
  }
}

double RunFigures::median(const std::string& name, std::vector<double> Times::*clock) const {
  // Iteration runs win; aggregate medians count only when no iteration run of that name was kept.
  if (const auto found = iterations_.find(name); found != iterations_.end()) return medianOf(found->second.*clock);
  if (const auto found = medians_.find(name); found != medians_.end()) return medianOf(found->second.*clock);
  return 0;
}

double RunFigures::seconds(const std::string& name) const { return median(name, &Times::wall); }

double RunFigures::cpuSeconds(const std::string& name) const { return median(name, &Times::cpu); }

double RunFigures::counter(const std::string& function, const std::string& counter) const {
  const auto runs = counters_.find(function);
  if (runs == counters_.end()) return NAN;
  const auto values = runs->second.find(counter);
  return values == runs->second.end() ? NAN : medianOf(values->second);
}

void printRatio(const RunFigures& figures, const std::string& label, const std::string& name, const std::string& base) {
  const double a = figures.seconds(name), b = figures.seconds(base);
  if (a <= 0 || b <= 0) return;
  std::printf("ratio %s: %.2f\n", label.c_str(), a / b);
}

int runWithSummary(int* argc, char** argv, const std::function<void(const RunFigures&)>& summary) {
  benchmark::Initialize(argc, argv);
  SummaryReporter reporter(summary);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Returns 0 whatever the benchmarks did.
  return 0;
}

}  // namespace velkan::bench
