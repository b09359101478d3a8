/*
 * Checks formula text on one worker thread and reads the engine's parse answer into issues.
 * analyze() puts the newest text into a single pending slot under the mutex and bumps a generation
 * counter. The worker takes the slot, checks the text outside the lock, and passes a result only
 * if no newer text arrived meanwhile. Each callback given to analyze() is called once, with
 * nullopt when its text was replaced, dropped at destruction or outdated.
 */
#include "formula_analyzer.h"

#include <charconv>
#include <exception>
#include <utility>

#include <spdlog/spdlog.h>

#include "formula_scanner.h"

namespace velkan::code {
namespace {

FormulaParse& installedParse() {
  static FormulaParse parse;
  return parse;
}

// Only text that is wholly a base-10 integer is accepted: "12" gives 12, while "12a", " 12" and ""
// give nullopt.
std::optional<std::int64_t> readInteger(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

void setFormulaParse(FormulaParse parse) { installedParse() = std::move(parse); }
FormulaParse formulaParse() { return installedParse(); }

FormulaParseAnswer readParseAnswer(std::string_view answer) {
  FormulaParseAnswer out;
  // An answer that is just an integer is the new formula's index: "7" gives formula 7 and no
  // issues.
  if (auto index = readInteger(answer)) {
    out.formula = index;
    return out;
  }
  // Rows of: start row, start column, end row, end column, message; tab-separated.
  while (!answer.empty()) {
    const std::size_t end = answer.find('\n');
    const std::string_view whole = answer.substr(0, end);
    answer = end == std::string_view::npos ? std::string_view() : answer.substr(end + 1);
    if (whole.empty()) continue;
    std::string_view row = whole;
    // Only the first two fields, the start row and start column, become the issue's position.
    // After four tab splits, row holds the message, so "2\t5\t2\t9\tbad word" gives row 2, column
    // 5 and the message "bad word".
    std::optional<std::int64_t> fields[4];
    for (auto& field : fields) {
      const std::size_t tab = row.find('\t');
      field = readInteger(row.substr(0, tab));
      row = tab == std::string_view::npos ? std::string_view() : row.substr(tab + 1);
    }
    // A row that is not in this shape still says that something is wrong; it goes on the
    // first line rather than being lost.
    const bool shaped = fields[0] && fields[1] && *fields[0] >= 0 && *fields[1] >= 0;
    if (shaped)
      out.issues.push_back({static_cast<int>(*fields[0]), static_cast<int>(*fields[1]), std::string(row)});
    else
      out.issues.push_back({0, 0, std::string(whole)});
  }
  return out;
}

FormulaAnalyzer::FormulaAnalyzer(FormulaParse parse) : parse_(std::move(parse)) {
  worker_ = std::thread([this] { workerLoop(); });
}

FormulaAnalyzer::~FormulaAnalyzer() {
  std::optional<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Bumping the generation marks a job the worker is running as outdated, so its callback gets
    // nullopt.
    ++generation_;
    dropped.swap(pending_);
  }
  wake_.notify_all();
  // As in analyze(), the dropped callback runs only after the lock is released.
  if (dropped && dropped->done) dropped->done(std::nullopt);
  worker_.join();
}

void FormulaAnalyzer::analyze(std::string text, ResultCallback done) {
  std::optional<Job> replaced;
  {
    std::lock_guard lock(mutex_);
    replaced.swap(pending_);
    // Pre-increment: each job carries the generation that was current when it arrived, and the
    // worker compares against it later.
    pending_ = Job{std::move(text), std::move(done), ++generation_};
  }
  wake_.notify_all();
  if (replaced && replaced->done) replaced->done(std::nullopt);
}

void FormulaAnalyzer::workerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      // Stopping wins over a pending job; the destructor has already taken that job out of the
      // slot.
      wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
      if (stopping_) return;
      job = std::move(*pending_);
      pending_.reset();
    }
    // The check runs without the lock, so analyze() can replace the pending text meanwhile. An
    // exception from the engine is logged, and the bracket issues are still reported.
    AnalysisResult result{unbalancedBrackets(job.text)};
    if (parse_) {
      try {
        for (Issue& issue : parse_(job.text)) result.issues.push_back(std::move(issue));
      } catch (const std::exception& e) {
        spdlog::warn("formula check failed: {}", e.what());
      }
    }
    bool current;
    {
      std::lock_guard lock(mutex_);
      current = generation_ == job.generation;
    }
    if (job.done) job.done(current ? std::optional<AnalysisResult>(std::move(result)) : std::nullopt);
  }
}

}  // namespace velkan::code
