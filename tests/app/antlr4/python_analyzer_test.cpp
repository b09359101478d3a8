#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analyze_helper.h"

namespace {

using velkan::code::AnalysisResult;
using velkan::code::Issue;
using velkan::code::PythonAnalyzer;
using Issues = std::vector<Issue>;

std::string nested(int depth) { return "x = " + std::string(depth, '(') + "1" + std::string(depth, ')') + "\n"; }

// Takes the parser far longer than any budget here, SLL prediction included
// (seconds where full LL takes minutes): each unary minus makes the prediction
// look ahead over all the following ones.
std::string slowText() { return "x = " + std::string(20000, '-') + "y\n"; }

TEST(PythonAnalyzer, CodeCallbackGetsTheTextAsHeldBeforeTheResult) {
  std::vector<std::string> seen;
  PythonAnalyzer analyzer([&seen](const std::string& text) { seen.push_back(text); });
  std::promise<std::optional<AnalysisResult>> outcome;
  analyzer.analyze("x = (\n", [&](std::optional<AnalysisResult> r) { outcome.set_value(std::move(r)); });
  // Called synchronously, before the analysis runs.
  ASSERT_EQ(seen, std::vector<std::string>{"x = (\n"});
  auto result = outcome.get_future().get();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->issues.size(), 1u);
}

TEST(PythonAnalyzer, ChecksBeforeParsing) {
  const std::vector<std::tuple<const char*, std::string, Issues>> cases = {
      {"nesting at the limit", nested(200), {}},
      {"nesting over the limit", "a = 1\n" + nested(201), {{1, 4 + 200, "too many nested parentheses"}}},
      {"mixed brackets over the limit",
       "y = " + std::string(150, '[') + std::string(60, '{'),
       {{0, 4 + 200, "too many nested parentheses"}}},
      {"brackets in strings and comments do not count",
       "s = '" + std::string(300, '(') + "'\n# " + std::string(300, '[') + "\nt = \"\"\"\n" + std::string(300, '{') +
           "\n\"\"\"\n",
       {}},
      // Where the lexer does not take a quote as a string, its brackets count.
      {"brackets after an unclosed quote",
       "x = ' " + std::string(201, '(') + "\n",
       {{0, 6 + 200, "too many nested parentheses"}}},
      {"brackets after a quote ended by a carriage return",
       "x = '\r" + std::string(201, '[') + "'\n",
       {{0, 6 + 200, "too many nested parentheses"}}},
      {"brackets after an unclosed triple quote",
       "x = '''" + std::string(201, '{') + "\n",
       {{0, 7 + 200, "too many nested parentheses"}}},
      {"brackets after a comment ended by a form feed",
       "# c\f" + std::string(201, '('),
       {{0, 4 + 200, "too many nested parentheses"}}},
      {"brackets in a string with escaped line breaks",
       "s = 'a\\\n" + std::string(300, '(') + "'\nt = '''\\''' " + std::string(300, '(') + "'''\n",
       {}},
      {"invalid UTF-8", "x = 1\ny = 'caf\xc3'\n", {{1, 8, "invalid UTF-8 in the text"}}},
      {"encoded surrogate", "\xed\xa0\x80\n", {{0, 0, "invalid UTF-8 in the text"}}},
      {"valid UTF-8 names and strings", "名字 = '价格'\nπ = 3.14\n", {}},
      {"NUL byte",
       std::string("x = 1\0\n", 7),
       {{0, 5, std::string("extraneous input '\0' expecting {NEWLINE, ';'}", 45)}}},
  };
  for (const auto& [name, text, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pytest::issuesOf(text), expected);
  }
}

// Python refuses a dedent to a width that no open block has; the tokens alone would parse.
TEST(PythonAnalyzer, DedentToNoOuterLevelIsReportedAtItsLine) {
  const std::string unindent = "unindent does not match any outer indentation level";
  const std::string expectingExpression =
      "extraneous input '=' expecting {STRING, NUMBER, 'await', "
      "'False', 'lambda', 'match', 'None', 'not', 'True', '_', "
      "'yield', NAME, '...', '*', '(', '[', '+', '-', '~', '{'}";
  const std::vector<std::tuple<const char*, std::string, Issues>> cases = {
      {"between two levels", "if a:\n        b = 1\n    c = 2\n", {{2, 0, unindent}}},
      {"below the innermost of several", "if a:\n    if b:\n        c = 1\n  d = 2\n", {{3, 0, unindent}}},
      {"back to an open level", "if a:\n    if b:\n        c = 1\n    d = 2\ne = 3\n", {}},
      {"tab as eight columns", "if a:\n        b = 1\n\tc = 2\n", {}},
      {"inside brackets", "x = [\n        1,\n    2]\n", {}},
      {"comment and blank lines", "if a:\n        b = 1\n    # note\n\n        c = 2\n", {}},
      {"among the parser's issues, by line",
       "x = = 1\nif a:\n        b = 1\n    c = 2\ny = = 2\n",
       {{0, 4, expectingExpression}, {3, 0, unindent}, {4, 4, expectingExpression}}},
  };
  for (const auto& [name, text, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(pytest::issuesOf(text), expected);
  }
}

TEST(PythonAnalyzer, NewerTextCancelsTheRunningAnalysis) {
  PythonAnalyzer analyzer({}, std::chrono::seconds(60));
  std::promise<std::optional<AnalysisResult>> first;
  std::promise<std::optional<AnalysisResult>> second;
  analyzer.analyze(slowText(), [&](std::optional<AnalysisResult> r) { first.set_value(std::move(r)); });
  analyzer.analyze("x = 1\n", [&](std::optional<AnalysisResult> r) { second.set_value(std::move(r)); });
  EXPECT_FALSE(first.get_future().get().has_value());
  auto latest = second.get_future().get();
  ASSERT_TRUE(latest);
  EXPECT_TRUE(latest->issues.empty());
}

TEST(PythonAnalyzer, NewerTextCancelsAnAnalysisUnderWay) {
  // Long enough that the second text arrives while the parser is inside it.
  std::string lines;
  for (int i = 0; i < 300000; ++i) lines += "x = y\n";
  PythonAnalyzer analyzer({}, std::chrono::seconds(60));
  std::promise<std::optional<AnalysisResult>> first;
  analyzer.analyze(lines, [&](std::optional<AnalysisResult> r) { first.set_value(std::move(r)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto latest = analyzer.analyzeAndWait("x = 1\n");
  EXPECT_FALSE(first.get_future().get().has_value());
  ASSERT_TRUE(latest);
  EXPECT_TRUE(latest->issues.empty());
}

TEST(PythonAnalyzer, PastTheTimeBudgetTheTextIsNotChecked) {
  PythonAnalyzer analyzer({}, std::chrono::milliseconds(50));
  const auto started = std::chrono::steady_clock::now();
  // An answer, unlike a cancellation by a newer text: this text is the latest, and it is unchecked.
  const auto result = analyzer.analyzeAndWait(slowText());
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->checked);
  EXPECT_TRUE(result->issues.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // The analyzer stays usable.
  auto next = analyzer.analyzeAndWait("x = 1\n");
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->issues.empty());
}

TEST(PythonAnalyzer, WaitingForAnotherEditorsAnalysisDoesNotSpendTheBudget) {
  // Analyses are serialised across the process: the second editor's text
  // waits while the first one's runs out its budget.
  PythonAnalyzer first({}, std::chrono::milliseconds(1500));
  PythonAnalyzer second({}, std::chrono::milliseconds(1000));
  std::promise<std::optional<AnalysisResult>> slow;
  first.analyze(slowText(), [&](std::optional<AnalysisResult> r) { slow.set_value(std::move(r)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "x = 1\n";
  const auto result = second.analyzeAndWait(lines);
  const auto gaveUp = slow.get_future().get();
  ASSERT_TRUE(gaveUp.has_value());
  EXPECT_FALSE(gaveUp->checked);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->checked);
  EXPECT_TRUE(result->issues.empty());
}

TEST(PythonAnalyzer, DestroyingCancelsPendingWork) {
  std::mutex mutex;
  int calls = 0;
  {
    PythonAnalyzer analyzer;
    for (int i = 0; i < 3; ++i)
      analyzer.analyze(slowText(), [&](std::optional<AnalysisResult>) {
        std::lock_guard lock(mutex);
        ++calls;
      });
  }
  EXPECT_EQ(calls, 3);
}

TEST(PythonAnalyzer, RepeatedAnalysesGiveTheSameIssues) {
  const std::string text = "def f(:\n    pass\nx = [1,\n";
  const Issues first = pytest::issuesOf(text);
  EXPECT_FALSE(first.empty());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pytest::issuesOf(text), first);
}

}  // namespace
