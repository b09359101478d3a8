/*
 * Tests the formula editor's checks from the bottom up: the bracket pass that reports unmatched
 * brackets per line, the scanner that splits text into tokens and carries its mode from one piece
 * of text to the next, the reader of the engine's parse answer, and the analyzer that merges the
 * engine's issues with the bracket ones. Lines and columns in every Issue are zero-based. The
 * analyzer tests go through analyzeAndWait, which turns its callback into a blocking call. A
 * callback given an empty optional means its text was superseded or cancelled.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "formula_analyzer.h"
#include "formula_scanner.h"
#include "tarvine.h"

namespace velkan::code {
namespace {

std::vector<int> linesOf(const std::vector<Issue>& issues) {
  std::vector<int> lines;
  for (const Issue& i : issues) lines.push_back(i.line);
  return lines;
}

// One bracket-check case: a label for failure output, the text, and the expected zero-based issue
// lines in order.
struct BracketCase {
  const char* name;
  const char* text;
  std::vector<int> lines;
};

TEST(FormulaBrackets, UnbalancedBracketsAreReportedOnTheirLines) {
  const BracketCase cases[] = {
      {"balanced", "A:=(1+2)*[3];\nB:={4};\n", {}},
      {"left open", "A:=1;\nB:=(2;\nC:=3;", {1}},
      {"closed without opening", "A:=1;\nB:=2);", {1}},
      {"wrong kind closes", "A:=(1];", {0, 0}},
      {"open over several lines", "A:=MA(CLOSE,\n5);", {}},
      {"inside a string", "A:='(';\nB:=']';", {}},
      {"string over two lines", "A:='a\n(b';", {}},
      {"inside a line comment", "// (\nA:=1;", {}},
      {"inside a block comment", "/* (\n ] */ A:=[1;", {1}},
      {"unclosed block comment", "A:=1; /* (", {}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    const auto issues = unbalancedBrackets(c.text);
    EXPECT_EQ(linesOf(issues), c.lines) << c.name;
    for (const Issue& i : issues) EXPECT_EQ(i.message, kInvalidFoldableBlock) << c.name;
  }
}

TEST(FormulaBrackets, IssueColumnIsTheBracketsByteColumn) {
  const auto issues = unbalancedBrackets("A:=1;\n  B:=(2;");
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].line, 1);
  EXPECT_EQ(issues[0].column, 5);
}

// Only keywords, built-in names, strings, comments and brackets come out as tokens. Operators,
// numbers, separators, user names and words that merely contain a built-in (CLOSEX, OPEN_2, 1OPEN)
// yield none. Case is ignored, so close and Open are built-ins, and the non-ASCII name before :=
// does not hide the built-in after it.
TEST(FormulaScanner, WordsAreMatchedWholeAndWithoutCase) {
  struct Case {
    const char* text;
    std::vector<FormulaTokenKind> kinds;
  };
  const Case cases[] = {
      {"AUTOFILTER;", {FormulaTokenKind::Keyword}},
      {"close+Open", {FormulaTokenKind::BuiltIn, FormulaTokenKind::BuiltIn}},
      {"CLOSEX OPEN_2 1OPEN MYREF", {}},
      {"REF(VOL,1)",
       {FormulaTokenKind::BuiltIn, FormulaTokenKind::Open, FormulaTokenKind::BuiltIn, FormulaTokenKind::Close}},
      {"'CLOSE' // OPEN\nUNIT", {FormulaTokenKind::String, FormulaTokenKind::Comment, FormulaTokenKind::BuiltIn}},
      {"指标:=OPI;", {FormulaTokenKind::BuiltIn}},
  };
  for (const auto& c : cases) {
    // next() returns an empty optional once the text is used up, which ends the loop below.
    FormulaScanner scan(c.text);
    std::vector<FormulaTokenKind> kinds;
    while (auto t = scan.next()) kinds.push_back(t->kind);
    EXPECT_EQ(kinds, c.kinds) << c.text;
  }
}

TEST(FormulaScanner, ModeCarriesAcrossPieces) {
  FormulaScanner first("A:=1; /* open", FormulaMode::Code);
  // Drains every token so that mode() reflects the end of the text.
  while (first.next()) {
  }
  EXPECT_EQ(first.mode(), FormulaMode::BlockComment);
  FormulaScanner second("still */ CLOSE", first.mode());
  auto comment = second.next();
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->kind, FormulaTokenKind::Comment);
  EXPECT_EQ(comment->end, 8u);
  auto word = second.next();
  ASSERT_TRUE(word);
  EXPECT_EQ(word->kind, FormulaTokenKind::BuiltIn);
  EXPECT_EQ(second.mode(), FormulaMode::Code);

  FormulaScanner string("A:='abc", FormulaMode::Code);
  while (string.next()) {
  }
  EXPECT_EQ(string.mode(), FormulaMode::String);
}

// A bare number is the engine's formula index with no issues. Otherwise each line is a
// tab-separated row whose first two fields are line and column and whose fifth is the message, so
// "1\t8\t1\t9\tUnexpected +" becomes Issue{1, 8, "Unexpected +"}. The trailing newline adds no
// empty row.
TEST(FormulaParseAnswer, ReadsIndexOrDiagnosticRows) {
  const auto index = readParseAnswer("12");
  EXPECT_EQ(index.formula, 12);
  EXPECT_TRUE(index.issues.empty());

  const auto rows = readParseAnswer("1\t8\t1\t9\tUnexpected +\n3\t0\t3\t2\tMissing ;\n");
  EXPECT_FALSE(rows.formula);
  ASSERT_EQ(rows.issues.size(), 2u);
  EXPECT_EQ(rows.issues[0], (Issue{1, 8, "Unexpected +"}));
  EXPECT_EQ(rows.issues[1], (Issue{3, 0, "Missing ;"}));

  // A row in another shape is not lost.
  const auto odd = readParseAnswer("something went wrong\n");
  ASSERT_EQ(odd.issues.size(), 1u);
  EXPECT_EQ(odd.issues[0], (Issue{0, 0, "something went wrong"}));
}

// The engine's check on a calculator of its own, the formula deleted after each parse.
class EngineParse {
 public:
  // Opens the calculator whose handle every parse uses, and the destructor releases it. This
  // object must therefore outlive any analyzer given its parse function; the tests ensure this by
  // declaring it before the analyzer.
  EngineParse() : calculator_(ic_new_calculator(1)) {}
  ~EngineParse() { ic_del_calculator(calculator_); }
  FormulaParse parse() {
    // The function captures this, not the handle, so it is valid only while this object lives.
    return [this](const std::string& text) {
      char* answer = ic_parse(calculator_, text.c_str());
      // A null answer from the engine counts as no issues.
      if (!answer) return std::vector<Issue>{};
      FormulaParseAnswer read = readParseAnswer(answer);
      // The answer is freed only after it has been read. A formula index in the answer is deleted
      // so that repeated parses do not pile up formulas on the calculator.
      ic_free(answer);
      if (read.formula) ic_del_formula(calculator_, *read.formula);
      return read.issues;
    };
  }

 private:
  // Handle returned by ic_new_calculator and passed back to every ic_ call.
  std::int64_t calculator_;
};

// Blocks until the analyzer answers. The callback must run exactly once: a second set_value on the
// promise throws, and no call at all would hang the test.
std::optional<AnalysisResult> analyzeAndWait(FormulaAnalyzer& analyzer, const std::string& text) {
  std::promise<std::optional<AnalysisResult>> outcome;
  analyzer.analyze(text, [&](std::optional<AnalysisResult> r) { outcome.set_value(std::move(r)); });
  return outcome.get_future().get();
}

TEST(FormulaAnalyzer, ReportsBracketsAndTheEnginesDiagnostics) {
  EngineParse engine;
  FormulaAnalyzer analyzer(engine.parse());

  const auto clean = analyzeAndWait(analyzer, "A:=MA(CLOSE,5);\nB:=REF(A,1);\n");
  ASSERT_TRUE(clean);
  EXPECT_TRUE(clean->issues.empty());

  const auto broken = analyzeAndWait(analyzer, "A:=1;\nB:=CLOSE+;\n");
  ASSERT_TRUE(broken);
  ASSERT_EQ(broken->issues.size(), 1u);
  EXPECT_EQ(broken->issues[0].line, 1);
  EXPECT_EQ(broken->issues[0].message, "Unexpected +");

  const auto open = analyzeAndWait(analyzer, "A:=1;\nB:=(2;\n");
  ASSERT_TRUE(open);
  EXPECT_EQ(linesOf(open->issues), (std::vector<int>{1, 1}));
  EXPECT_EQ(open->issues[0].message, kInvalidFoldableBlock);
}

TEST(FormulaAnalyzer, WithoutTheEngineChecksBracketsOnly) {
  FormulaAnalyzer analyzer;
  const auto result = analyzeAndWait(analyzer, "A:=1;\nB:=CLOSE+;\nC:=(1;");
  ASSERT_TRUE(result);
  EXPECT_EQ(linesOf(result->issues), (std::vector<int>{2}));
}

// While one analysis runs, only the newest waiting text is kept and the older waiting one is
// answered with an empty result. A finished analysis of a text that is no longer the newest is
// also answered empty.
TEST(FormulaAnalyzer, NewerTextsCancelOlderOnes) {
  // The engine holds the first text until released, so that two more texts queue behind it.
  std::mutex mutex;
  std::condition_variable cv;
  bool started = false;
  bool release = false;
  // The stub echoes the text back as the message of a single issue at 0,0, so each result shows
  // which text produced it.
  FormulaAnalyzer analyzer([&](const std::string& text) {
    std::unique_lock lock(mutex);
    started = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
    return std::vector<Issue>{{0, 0, text}};
  });

  std::promise<std::optional<AnalysisResult>> first, second, third;
  analyzer.analyze("first", [&](auto r) { first.set_value(std::move(r)); });
  {
    std::unique_lock lock(mutex);
    // Waits until the worker is inside the stub, so that first is running, not waiting, when
    // second and third arrive.
    cv.wait(lock, [&] { return started; });
  }
  analyzer.analyze("second", [&](auto r) { second.set_value(std::move(r)); });
  analyzer.analyze("third", [&](auto r) { third.set_value(std::move(r)); });
  // The waiting text is dropped at once, on the caller's thread.
  auto secondOutcome = second.get_future();
  ASSERT_EQ(secondOutcome.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_FALSE(secondOutcome.get());
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  cv.notify_all();
  EXPECT_FALSE(first.get_future().get()) << "a result for an older text is stale";
  const auto latest = third.get_future().get();
  ASSERT_TRUE(latest);
  // The echoed "third" shows that the result belongs to the newest text.
  EXPECT_EQ(latest->issues.back().message, "third");
}

// The analyzer is destroyed while one text is held in the stub and another waits. By then the
// waiting text's callback must have been called, with whatever result.
TEST(FormulaAnalyzer, DestroyingCancelsTheWaitingText) {
  // Empty means the callback never ran. Otherwise the value is the callback's argument, which may
  // itself be empty.
  std::optional<std::optional<AnalysisResult>> outcome;
  {
    // These are declared before the analyzer, so they are destroyed only after it.
    std::mutex mutex;
    std::condition_variable cv;
    bool started = false;
    bool release = false;
    FormulaAnalyzer analyzer([&](const std::string&) {
      std::unique_lock lock(mutex);
      started = true;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
      return std::vector<Issue>{};
    });
    // This callback ignores its outcome; only the waiting text's answer is checked.
    analyzer.analyze("running", [](auto) {});
    {
      std::unique_lock lock(mutex);
      cv.wait(lock, [&] { return started; });
    }
    analyzer.analyze("waiting", [&](auto r) { outcome = std::move(r); });
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    cv.notify_all();
  }
  // Either the worker took it and found it current, or the destructor cancelled it; it was
  // answered exactly once before the analyzer was gone.
  EXPECT_TRUE(outcome.has_value());
}

}  // namespace
}  // namespace velkan::code
