// The analyzer parses with SLL prediction first and falls back to full LL
// prediction only for a text that SLL cannot parse; that must never change an
// issue against parsing with full LL prediction alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "analyze_helper.h"

namespace {

using velkan::code::AnalysisResult;
using velkan::code::Issue;
using velkan::code::PythonAnalyzer;
using Issues = std::vector<Issue>;

const char* kScript =
    "import os, sys as system\n"
    "from .pkg import (a as b, c,)\n"
    "\n"
    "@decorator(1, key=2)\n"
    "class Point(Base, metaclass=Meta):\n"
    "    '''A point.'''\n"
    "    x: int = 0\n"
    "\n"
    "    def __init__(self, x, y=0, *args, z, **kw) -> None:\n"
    "        self.x, self.y = x, y\n"
    "        total = sum(v ** 2 for v in (x, y) if v) + [i for i in args][0]\n"
    "        if total > 1 and not z:\n"
    "            raise ValueError('big') from None\n"
    "        elif total:\n"
    "            pass\n"
    "        else:\n"
    "            return\n"
    "\n"
    "    async def run(self):\n"
    "        async with lock as held:\n"
    "            await held\n"
    "        return {k: v for k, v in self.items()}, {*a, *b}, lambda p, *q: p\n"
    "\n"
    "match command.split():\n"
    "    case [\"go\", direction] if direction:\n"
    "        move(direction)\n"
    "    case Point(x=0) | {\"k\": -1, **rest} | (1, *_):\n"
    "        pass\n"
    "    case _:\n"
    "        print(f'{command!r}', end='')\n"
    "try:\n"
    "    x = y[1:2, ::3][...]\n"
    "except (KeyError, IndexError) as error:\n"
    "    del x\n"
    "finally:\n"
    "    x = yield from gen() if a else not b\n";

struct PredictionCase {
  std::string name;
  std::string text;
};

std::vector<PredictionCase> cases() {
  std::vector<PredictionCase> all = {
      {"empty", ""},
      {"only line breaks and comments", "\n\r\n# one\n   # two\n#three"},
      {"match and _ as names", "match = 1\n_ = match + 1\nmatch.x = _.y\nmatch(x)\n"},
      {"case as a name", "case = 3\n"},
      {"negative literal pattern", "match x:\n    case -1:\n        pass\n"},
      {"tabs and spaces", "if x:\n\ty = 1\n        z = 2\nelse:\n  \tw = 3\n"},
      {"brackets over lines", "x = [1,\n  2,\n        3]\nf(a,\nb)\n"},
      {"operator at a line break", "x = 1 +\ny = 2\n"},
      {"several errors", "def f(:\n    pass\nx = = 1\ny = 2\n"},
      {"walrus", "if (n := len(a)) > 10:\n    pass\n"},
      {"positional-only parameters", "def f(a, /, b):\n    pass\n"},
      {"digit underscores", "x = 1_000\n"},
      {"except star", "try:\n    pass\nexcept* E:\n    pass\n"},
      {"dedent to an unknown width", "if x:\n    y\n  z\n  w\n"},
      {"unclosed bracket at the end", "if x:\n    z = [1,\n"},
      {"NUL byte", std::string("x = 1\0\n", 7)},
      {"script", kScript},
  };
  // Every truncation and a deleted character at many places of a valid
  // script: errors at every kind of position, and recovery from each.
  const std::string script = kScript;
  for (size_t at = 0; at < script.size(); at += 7) {
    all.push_back({"truncated at " + std::to_string(at), script.substr(0, at)});
    all.push_back({"character deleted at " + std::to_string(at), script.substr(0, at) + script.substr(at + 1)});
  }
  return all;
}

TEST(PythonPrediction, TwoStageGivesTheIssuesOfFullContextAlone) {
  PythonAnalyzer fullContext({}, std::chrono::seconds(30), PythonAnalyzer::Prediction::FullContextOnly);
  int withIssues = 0;
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    auto expected = fullContext.analyzeAndWait(c.text);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(pytest::issuesOf(c.text), expected->issues);
    withIssues += expected->issues.empty() ? 0 : 1;
  }
  // The table exercises the fallback, not only the fast path.
  EXPECT_GT(withIssues, 50);
}

TEST(PythonPrediction, TimeBudgetEndsTheFallbackParse) {
  // The error on the first line ends the fast parse at once; the long
  // look-ahead then happens in the full-context parse.
  PythonAnalyzer analyzer({}, std::chrono::milliseconds(50));
  const auto started = std::chrono::steady_clock::now();
  const auto result = analyzer.analyzeAndWait("x = )\n" + std::string("y = ") + std::string(5000, '-') + "z\n");
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->checked) << "the first line's issue alone would pass for the text's";
  EXPECT_TRUE(result->issues.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

}  // namespace
