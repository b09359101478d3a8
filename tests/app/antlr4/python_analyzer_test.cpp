#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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

// Scripts as the editor holds them while they are written, with what CPython's compile() makes of
// each (Python 3.11: 0 when it compiles, else the line of its SyntaxError) and what the checker
// reports: nothing where CPython compiles; for a bracket never closed, that bracket once.
struct CPythonCase {
  const char* name;
  std::string text;
  int cpythonErrorLine;
  Issues reported;
};

const std::vector<CPythonCase>& cpythonCases() {
  static const std::vector<CPythonCase> cases = {
      // Auto-indent leaves the last line indented after Enter at the end of a block.
      {"indentation after the last statement", "x = 1\n    ", 0, {}},
      {"indentation and a line break after the last statement", "x = 1\n    \n", 0, {}},
      {"a tab after the last statement", "x = 1\n\t", 0, {}},
      {"the block's own indentation after it", "if x:\n    y = 1\n    ", 0, {}},
      {"deeper indentation after a block", "if x:\n    y = 1\n        ", 0, {}},
      {"indentation after nested blocks", "if x:\n    if y:\n        z = 1\n        ", 0, {}},
      {"less indentation after a block", "def f():\n    return 1\n  ", 0, {}},
      {"indented blank lines after a block", "if x:\n    y = 1\n    \n    \n", 0, {}},
      {"blank lines after a block", "if x:\n    y = 1\n\n\n", 0, {}},
      {"carriage returns and indentation", "x = 1\r\n    ", 0, {}},
      {"indentation, a comment, indentation", "x = 1\n    \n# note\n    ", 0, {}},
      {"only indentation", "   ", 0, {}},
      {"blank lines and indentation only", "\n\n   \n", 0, {}},
      // Still errors, on the lines CPython names: a block with no statement, a dedent to no
      // outer level, a statement that does not parse.
      {"indentation where a block is expected", "if x:\n    ", 2, {{1, 4, "mismatched input '\\n' expecting INDENT"}}},
      {"a dedent to no outer level, then indentation",
       "if x:\n    y = 1\n  z = 2\n    ",
       3,
       {{2, 0, "unindent does not match any outer indentation level"}}},
      {"an error, then indentation",
       "x = = 1\n    ",
       1,
       {{0, 4,
         "extraneous input '=' expecting {STRING, NUMBER, 'await', 'False', 'lambda', 'match', 'None', 'not', "
         "'True', '_', 'yield', NAME, '...', '*', '(', '[', '+', '-', '~', '{'}"}}},
      // A bracket never closed: its own line, once, however many lines follow it.
      {"unclosed bracket at the end", "x = (1,\n", 1, {{0, 4, "'(' was never closed"}}},
      {"unclosed bracket before many lines",
       [] {
         std::string text = "a = 1\nx = (1,\n";
         for (int i = 0; i < 500; ++i) text += "y" + std::to_string(i) + " = " + std::to_string(i) + "\n";
         return text;
       }(),
       2,
       {{1, 4, "'(' was never closed"}}},
      {"the innermost unclosed bracket", "f(a,\n [b,\n c\n", 2, {{1, 1, "'[' was never closed"}}},
      {"an unclosed bracket around closed ones", "f(a,\n [b],\n c\n", 1, {{0, 1, "'(' was never closed"}}},
      {"unclosed bracket in a block", "if x:\n    y = (1,\n    z = 2\n", 2, {{1, 8, "'(' was never closed"}}},
      {"unclosed bracket and trailing indentation", "x = (1,\n    ", 1, {{0, 4, "'(' was never closed"}}},
  };
  return cases;
}

TEST(PythonAnalyzer, AgreesWithCPythonOnTheEndsOfScripts) {
  for (const CPythonCase& c : cpythonCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cpythonErrorLine == 0, c.reported.empty());
    EXPECT_EQ(pytest::issuesOf(c.text), c.reported);
  }
}

// The outcomes above as CPython gives them, where the suite has a Python to ask (as the corpus
// test does).
TEST(PythonAnalyzer, RecordedOutcomesAreCPythons) {
  const char* python = std::getenv("PYTHON3");
  if (python == nullptr || !std::filesystem::exists(python)) GTEST_SKIP() << "python3 is not available";
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cpython_cases_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string command = std::string("'") + python +
                        "' -c 'import sys\n"
                        "for path in sys.argv[1:]:\n"
                        "    try:\n"
                        "        compile(open(path, \"rb\").read(), path, \"exec\", dont_inherit=True)\n"
                        "        print(0)\n"
                        "    except SyntaxError as e:\n"
                        "        print(e.lineno)\n'";
  for (size_t i = 0; i < cpythonCases().size(); ++i) {
    const auto path = folder / (std::to_string(i) + ".py");
    std::ofstream(path, std::ios::binary) << cpythonCases()[i].text;
    command += " '" + path.string() + "'";
  }
  std::vector<int> lines;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  for (int line = 0; fscanf(pipe, "%d", &line) == 1;) lines.push_back(line);
  pclose(pipe);
  std::filesystem::remove_all(folder);
  ASSERT_EQ(lines.size(), cpythonCases().size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], cpythonCases()[i].cpythonErrorLine) << cpythonCases()[i].name;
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

// Issues go to the caller alone: a check writes nothing to the error output (the app's log),
// whichever way the parser predicts and whatever the lexer or the parser meets.
TEST(PythonAnalyzer, WritesNothingToTheErrorOutput) {
  const std::string text = "def f(:\n    pass\nx = = 1\ny = $\nif x\n    z = 'open\n";
  for (const auto prediction : {PythonAnalyzer::Prediction::TwoStage, PythonAnalyzer::Prediction::FullContextOnly}) {
    SCOPED_TRACE(prediction == PythonAnalyzer::Prediction::TwoStage ? "two-stage" : "full context");
    PythonAnalyzer analyzer({}, std::chrono::seconds(30), prediction);
    testing::internal::CaptureStderr();
    const auto result = analyzer.analyzeAndWait(text);
    const std::string written = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result && result->checked);
    EXPECT_FALSE(result->issues.empty());
    EXPECT_EQ(written, "");
  }
}

}  // namespace
