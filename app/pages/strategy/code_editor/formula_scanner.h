#pragma once
// The lexical forms of the formula language that the code editor cares about: the words it
// colours and completes, strings, comments and brackets. The highlighter and the bracket check
// read the text through the same scanner, so a bracket inside a string is neither coloured as
// code nor counted.
//
//   FormulaScanner scan(text);
//   while (auto token = scan.next()) { ... token->kind, token->begin, token->end ... }

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "CodeAnalyzer.h"

namespace velkan::code {

// The words of the formula mode, in completion order: the keyword, then the built-in series
// and functions.
inline constexpr std::array<std::string_view, 1> kFormulaKeywords = {"AUTOFILTER"};
inline constexpr std::array<std::string_view, 8> kFormulaBuiltIns = {"OPEN", "HIGH", "LOW", "CLOSE",
                                                                     "VOL",  "OPI",  "REF", "UNIT"};

// Message of a bracket left open or closed without an opening.
inline constexpr std::string_view kInvalidFoldableBlock = "Invalid foldable block";

// Where a scan stands between two pieces of text: in code, or inside a block comment or a string
// that goes on past the piece scanned so far.
enum class FormulaMode : unsigned char { Code, BlockComment, String };

enum class FormulaTokenKind { Keyword, BuiltIn, String, Comment, Open, Close };

struct FormulaToken {
  FormulaTokenKind kind;
  std::size_t begin;  // byte offsets into the scanned text
  std::size_t end;
  char bracket = 0;  // the bracket character of Open and Close
};

class FormulaScanner {
 public:
  explicit FormulaScanner(std::string_view text, FormulaMode start = FormulaMode::Code);
  // The next token that matters; other words, numbers, operators and blanks are skipped.
  std::optional<FormulaToken> next();
  // Where the scan stands after the last token returned (at the end: where the text leaves off).
  FormulaMode mode() const { return mode_; }

 private:
  std::optional<FormulaToken> continueComment(std::size_t from);
  std::optional<FormulaToken> continueString(std::size_t from);

  std::string_view text_;
  std::size_t pos_ = 0;
  FormulaMode mode_;
};

// Formula words are matched without regard to case, as the engine reads them.
std::optional<FormulaTokenKind> formulaWordKind(std::string_view word);

// One issue per bracket that is left open or closed without a matching opening, on its line.
std::vector<Issue> unbalancedBrackets(std::string_view text);

}  // namespace velkan::code
