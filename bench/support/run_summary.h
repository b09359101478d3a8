#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velkan::bench {

// The figures of every run of this process, by run name ("BM_Frame/5000"), kept while the console
// table prints. A benchmark's goals are ratios within one run (the machine's load moves both sides
// alike), so they are worked out from these once the table is done.
class RunFigures {
 public:
  using Run = benchmark::BenchmarkReporter::Run;

  // Keeps an iteration run, or the median of repetitions when only aggregates are reported.
  void add(const Run& run);

  // The median over the repetitions of the time per iteration, in seconds; 0 when there was no such run.
  double seconds(const std::string& name) const;
  double cpuSeconds(const std::string& name) const;
  // The median of a counter over every run of a function (its repetitions and arguments); NaN when
  // there was none.
  double counter(const std::string& function, const std::string& counter) const;

 private:
  struct Times {
    std::vector<double> wall, cpu;
  };
  double median(const std::string& name, std::vector<double> Times::*clock) const;
  std::map<std::string, Times> iterations_, medians_;
  std::map<std::string, std::map<std::string, std::vector<double>>> counters_;
};

// Prints "ratio <label>: <name / base>" when both runs were made.
void printRatio(const RunFigures& figures, const std::string& label, const std::string& name, const std::string& base);

// Runs the benchmarks the command line asks for with the console table, then hands the figures to
// `summary`, which prints the goals' figures below the table.
int runWithSummary(int* argc, char** argv, const std::function<void(const RunFigures&)>& summary);

}  // namespace velkan::bench
