#pragma once
// Checks formula scripts: brackets left open or closed without an opening, and what the formula
// engine finds wrong with the text.
//
//   FormulaAnalyzer analyzer(formulaParse());
//   analyzer.analyze(text, [](std::optional<AnalysisResult> r) { ... on the worker ... });

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "CodeAnalyzer.h"

namespace velkan::code {

// The formula engine's check of one text: its diagnostics as issues, none when the text parses.
// It runs on the analyzer's worker thread, so it must not share engine state with another thread
// without a lock of its own.
using FormulaParse = std::function<std::vector<Issue>(const std::string& text)>;

// The engine's check that code editors use for formula scripts; without one they check brackets
// only. Set on the UI thread before editors are made.
void setFormulaParse(FormulaParse parse);
FormulaParse formulaParse();

// What the engine's parse call answered: the index of the new formula (which the caller deletes
// again), or one issue per diagnostic row.
struct FormulaParseAnswer {
  std::optional<std::int64_t> formula;
  std::vector<Issue> issues;
};
FormulaParseAnswer readParseAnswer(std::string_view answer);

class FormulaAnalyzer final : public CodeAnalyzer {
 public:
  explicit FormulaAnalyzer(FormulaParse parse = {});
  ~FormulaAnalyzer() override;

  FormulaAnalyzer(const FormulaAnalyzer&) = delete;
  FormulaAnalyzer& operator=(const FormulaAnalyzer&) = delete;

  // A newer text cancels the one still waiting; the engine's check of a text that has started
  // runs to its end, and its result is dropped when a newer text arrived meanwhile.
  void analyze(std::string text, ResultCallback done) override;

 private:
  struct Job {
    std::string text;
    ResultCallback done;
    std::uint64_t generation = 0;
  };
  void workerLoop();

  FormulaParse parse_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace velkan::code
