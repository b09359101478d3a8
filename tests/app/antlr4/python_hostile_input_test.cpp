// Scripts can come from outside and are checked as soon as they open: no text
// may crash the checker or keep it busy past its time budget.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PythonAnalyzer.h"

namespace {

using velkan::code::PythonAnalyzer;
using Clock = std::chrono::steady_clock;

// Budget each analyzer here is built with; the timing checks allow it plus kSlack, so an analysis
// may take just under 5 seconds before a case fails.
constexpr auto kBudget = std::chrono::seconds(2);
// Time past the budget that a cancelled analysis may take to notice and unwind.
constexpr auto kSlack = std::chrono::seconds(3);

// A seed script that mixes many constructs, such as match with class and mapping patterns, async
// methods, f-strings, comprehensions, lambdas and try/except/finally, so that mutations land among
// varied syntax.
const std::string kSample = R"PY(import os
from typing import List

class Strategy(Base):
    """Buys on a cross of two averages."""

    def __init__(self, fast: int = 5, slow=20, *args, **kw):
        super().__init__(*args, **kw)
        self.fast, self.slow = fast, slow
        self.prices: List[float] = []

    async def on_bar(self, bar):
        self.prices.append(bar.close)
        if len(self.prices) < self.slow:
            return
        fast = sum(self.prices[-self.fast:]) / self.fast
        slow = sum(self.prices[-self.slow:]) / self.slow
        match (fast > slow, bar.volume):
            case (True, v) if v > 1_0:
                await self.buy(bar.symbol, volume=1)
            case {"x": [1, *rest]} | Point(x=-1):
                pass
            case _:
                await self.sell(bar.symbol, volume=1)
        data = {k: v for k, v in zip('abc', range(3)) if v % 2 == 0}
        text = f"{fast:.2f} {slow!r}" + r'\d+' + b'\x00'.decode()
        lam = lambda x, y=2: (x ** y) << 1 | ~x & 0xFF ^ 0o7
        try:
            del self.prices[0]
        except (IndexError, KeyError) as e:
            raise RuntimeError("bad") from e
        finally:
            pass
)PY";

struct Outcome {
  bool cancelled = false;
  size_t issues = 0;
  Clock::duration took{};
};

// Cancelled covers both ways of getting no check: an empty optional, when a newer text took over,
// and a result the analyzer marked unchecked, when the budget ran out. Took is wall time from the
// call, any waiting included.
Outcome check(PythonAnalyzer& analyzer, const std::string& text) {
  const auto start = Clock::now();
  const auto result = analyzer.analyzeAndWait(text);  // issues or given up: both are fine
  return {!result.has_value() || !result->checked, result ? result->issues.size() : 0, Clock::now() - start};
}

std::string repeat(const std::string& piece, int times) {
  std::string out;
  // Reserves the full size up front, so the million-bracket case does not reallocate as it grows.
  out.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(PythonHostileInput, PathologicalTexts) {
  PythonAnalyzer analyzer({}, kBudget);
  std::string deepBlocks;
  // Line i is indented i spaces, so each if opens a block one column deeper than the one before,
  // and pass ends up at column 2000 inside 2000 open blocks.
  for (int i = 0; i < 2000; ++i) deepBlocks += std::string(i, ' ') + "if x:\n";
  deepBlocks += std::string(2000, ' ') + "pass\n";

  const std::vector<std::pair<const char*, std::string>> cases = {
      {"10,000 nested brackets", "x = " + repeat("(", 10000) + "1" + repeat(")", 10000)},
      {"10,000 unclosed brackets", repeat("[", 10000)},
      {"a million brackets after an unclosed quote", "x = ' " + repeat("(", 1000000) + "\n"},
      {"thousands of unclosed brackets over lines", repeat("f(a,\n", 5000)},
      {"brackets below the limit on many lines", repeat(repeat("(", 150) + repeat(")", 150) + "\n", 300)},
      {"10,000 closing brackets", repeat(")]}", 10000)},
      {"10,000 nots", "x = " + repeat("not ", 10000) + "y\n"},
      {"10,000 unary minuses", "x = " + repeat("-", 10000) + "y\n"},
      {"10,000 lambdas", "f = " + repeat("lambda: ", 10000) + "0\n"},
      {"10,000 conditionals", "x = " + repeat("a if b else ", 10000) + "c\n"},
      {"10,000 powers", "x = " + repeat("a ** ", 10000) + "b\n"},
      {"2,000 nested blocks", deepBlocks},
      {"50,000-term expression", "x = " + repeat("1 + ", 50000) + "1\n"},
      {"50,000-term expression in brackets", "x = (" + repeat("a * b, ", 50000) + ")\n"},
      {"50,000 comparisons", "x = " + repeat("a < ", 50000) + "b\n"},
      {"50,000 statements on one line", repeat("x = 1; ", 50000) + "\n"},
      {"100,000 lines", repeat("x = y\n", 100000)},
      {"one-million-character string", "s = '" + std::string(1000000, 'a') + "'\n"},
      {"unterminated long string", "s = '''" + repeat("abc\n", 20000)},
      {"NUL bytes", std::string(1000, '\0')},
      {"invalid UTF-8", repeat("\xff\xfe\x80", 1000)},
      {"lone continuation", repeat("\\", 10000)},
      {"tabs and spaces", repeat("\t \t  x\n", 5000)},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const Outcome outcome = check(analyzer, text);
    // Only timing is asserted; the issue count and whether the analysis gave up are just printed,
    // as either outcome is acceptable.
    EXPECT_LT(outcome.took, kBudget + kSlack);
    std::cout << name << ": "
              << (outcome.cancelled ? std::string("cancelled") : std::to_string(outcome.issues) + " issues") << " in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(outcome.took).count() << " ms\n";
  }
}

// Recursion without brackets, with time enough to go as deep as the text
// leads: the analysis must give up before the worker's stack runs out.
TEST(PythonHostileInput, DeepChainsWithoutBrackets) {
  // A five-minute budget takes the time limit out of play, so whatever stops these texts has to
  // come from how deep the parse goes.
  PythonAnalyzer analyzer({}, std::chrono::minutes(5));
  for (const std::string piece : {"not ", "lambda:"}) {
    SCOPED_TRACE(piece);
    // For "not " this builds x = not not ... y with 3,000,000 nots and no bracket anywhere.
    const Outcome outcome = check(analyzer, "x = " + repeat(piece, 3000000) + "y\n");
    std::cout << "3,000,000 x '" << piece
              << "': " << (outcome.cancelled ? std::string("cancelled") : std::to_string(outcome.issues) + " issues")
              << " in " << std::chrono::duration_cast<std::chrono::milliseconds>(outcome.took).count() << " ms\n";
  }
}

TEST(PythonHostileInput, RandomTokenSoup) {
  const std::vector<std::string> pieces = {
      "if",   "else",  "elif",  "while", "for",  "in",  "def", "class",    "return",  "lambda", "match", "case",
      "_",    "yield", "await", "async", "with", "as",  "try", "except",   "finally", "not",    "and",   "or",
      "is",   "None",  "x",     "y",     "1",    "2.5", "3j",  "'s'",      "\"\"\"",  "(",      ")",     "[",
      "]",    "{",     "}",     ":",     ",",    ";",   ".",   "...",      "*",       "**",     "=",     "==",
      "+",    "-",     "~",     "|",     "&",    "^",   "<<",  ">>",       "->",      "@",      "\n",    "\n    ",
      "\n\t", "\\\n",  "#c\n",  " ",     "\r",   "\f",  "$",   "\xc3\xa9", "\0"};
  // A fixed seed makes the soup the same on every run, so a failure repeats.
  std::mt19937 random(20261214);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 400);
  PythonAnalyzer analyzer({}, kBudget);
  for (int i = 0; i < 300; ++i) {
    std::string text;
    // Between 1 and 400 pieces, each followed by a space when random() % 3 is 0, so about one
    // piece in three.
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)] + (random() % 3 == 0 ? " " : "");
    // The trace prints the whole text, so a failing soup can be rerun as it stands.
    SCOPED_TRACE(text);
    const Outcome outcome = check(analyzer, text);
    EXPECT_LT(outcome.took, kBudget + kSlack);
  }
}

// Applies 1 to 8 edits; for example, random() % 8 of 2 gives 3 edits. Each edit picks a position
// in the current text, and the loop stops once the text is empty, since a size of 0 leaves no
// position to pick.
std::string mutate(std::string text, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const size_t at = random() % text.size();
    switch (random() % 5) {
      case 0:
        // erase clamps to the end, so near the end fewer than the 1 to 20 bytes may go.
        text.erase(at, 1 + random() % 20);
        break;
      case 1:
        // Any byte value, including NUL and bytes that are invalid in UTF-8.
        text.insert(at, 1, static_cast<char>(random() % 256));
        break;
      case 2:
        text[at] = static_cast<char>(random() % 256);
        break;
      case 3:
        // Copies up to 39 bytes from a random place into position at; substr clamps the length at
        // the text's end.
        text.insert(at, text.substr(random() % text.size(), random() % 40));
        break;
      default:
        // Keeps only the first at bytes.
        text.resize(at);
        break;  // truncation
    }
  }
  return text;
}

TEST(PythonHostileInput, MutatedAndTruncatedScripts) {
  // kSample is always a seed; each of the three library files joins it only when it can be read,
  // so without them the test runs on the sample alone.
  std::vector<std::string> seeds = {kSample};
  for (const char* path :
       {"/usr/lib/python3.11/inspect.py", "/usr/lib/python3.11/typing.py", "/usr/lib/python3.11/json/decoder.py"}) {
    std::ifstream file(path, std::ios::binary);
    if (file) {
      std::ostringstream content;
      content << file.rdbuf();
      seeds.push_back(content.str());
    }
  }
  std::mt19937 random(42);
  PythonAnalyzer analyzer({}, kBudget);
  for (const std::string& seed : seeds) {
    // Seeds over 20,000 bytes get 20 rounds, smaller ones 200.
    const int rounds = seed.size() > 20000 ? 20 : 200;
    for (int i = 0; i < rounds; ++i) {
      const std::string text = mutate(seed, random);
      const Outcome outcome = check(analyzer, text);
      EXPECT_LT(outcome.took, kBudget + kSlack) << "seed of " << seed.size() << " bytes, round " << i;
    }
  }
}

}  // namespace
