/*
 * Splits formula text into the tokens the editor uses (keyword and built-in words, strings,
 * comments and brackets) and checks bracket balance with the same scanner. The scanner keeps a
 * position and a mode. A block comment or string that reaches the end of the text leaves the mode
 * set, so a later scan started in that mode continues it. unbalancedBrackets scans the whole text
 * from code mode and matches brackets on a stack.
 */
#include "formula_scanner.h"

#include <utility>

namespace velkan::code {
namespace {

// These are ASCII-only tests that use unsigned wraparound. (c|0x20)-'a' is below 26 only for A-Z
// and a-z, and a byte below '0' wraps to a large value.
bool isLetter(unsigned char c) { return static_cast<unsigned>((c | 0x20) - 'a') < 26u; }
bool isDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }
// Bytes from 0x80 up, such as those of UTF-8 characters, count as word characters, so non-ASCII
// names are skipped as whole words.
bool isWordStart(unsigned char c) { return c == '_' || isLetter(c) || c >= 0x80; }
bool isWordPart(unsigned char c) { return isWordStart(c) || isDigit(c); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = a[i];
    const unsigned char y = b[i];
    // Bytes that differ only in bit 0x20 match only when they are letters, so "open" matches
    // "OPEN" but '@' does not match '`'.
    if (x != y && ((x | 0x20) != (y | 0x20) || !isLetter(x))) return false;
  }
  return true;
}

}  // namespace

FormulaScanner::FormulaScanner(std::string_view text, FormulaMode start) : text_(text), mode_(start) {}

std::optional<FormulaTokenKind> formulaWordKind(std::string_view word) {
  for (auto w : kFormulaKeywords)
    if (equalsIgnoringCase(word, w)) return FormulaTokenKind::Keyword;
  for (auto w : kFormulaBuiltIns)
    if (equalsIgnoringCase(word, w)) return FormulaTokenKind::BuiltIn;
  return std::nullopt;
}

std::optional<FormulaToken> FormulaScanner::continueComment(std::size_t from) {
  const std::size_t close = text_.find("*/", pos_);
  if (close == std::string_view::npos) {
    pos_ = text_.size();
    // An unclosed comment takes the rest of the text and leaves the mode at BlockComment for the
    // next piece.
    mode_ = FormulaMode::BlockComment;
  } else {
    pos_ = close + 2;
    mode_ = FormulaMode::Code;
  }
  return FormulaToken{FormulaTokenKind::Comment, from, pos_};
}

std::optional<FormulaToken> FormulaScanner::continueString(std::size_t from) {
  // Strings have no escapes and may run over several lines.
  const std::size_t close = text_.find('\'', pos_);
  if (close == std::string_view::npos) {
    pos_ = text_.size();
    mode_ = FormulaMode::String;
  } else {
    pos_ = close + 1;
    mode_ = FormulaMode::Code;
  }
  return FormulaToken{FormulaTokenKind::String, from, pos_};
}

std::optional<FormulaToken> FormulaScanner::next() {
  if (pos_ >= text_.size()) return std::nullopt;
  // A scan that starts, or was left, inside a comment or string first finishes that token from the
  // current position.
  if (mode_ == FormulaMode::BlockComment) return continueComment(pos_);
  if (mode_ == FormulaMode::String) return continueString(pos_);
  while (pos_ < text_.size()) {
    const std::size_t start = pos_;
    const unsigned char c = text_[pos_];
    if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
      const std::size_t lineEnd = text_.find('\n', pos_);
      // A line comment stops before the newline, which is not part of the token.
      pos_ = lineEnd == std::string_view::npos ? text_.size() : lineEnd;
      return FormulaToken{FormulaTokenKind::Comment, start, pos_};
    }
    if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      pos_ += 2;
      return continueComment(start);
    }
    if (c == '\'') {
      ++pos_;
      return continueString(start);
    }
    if (c == '(' || c == '[' || c == '{') {
      ++pos_;
      return FormulaToken{FormulaTokenKind::Open, start, pos_, static_cast<char>(c)};
    }
    if (c == ')' || c == ']' || c == '}') {
      ++pos_;
      return FormulaToken{FormulaTokenKind::Close, start, pos_, static_cast<char>(c)};
    }
    if (isWordStart(c)) {
      while (pos_ < text_.size() && isWordPart(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      // A word that is neither a keyword nor a built-in yields no token, and scanning goes on
      // after it.
      if (auto kind = formulaWordKind(text_.substr(start, pos_ - start))) return FormulaToken{*kind, start, pos_};
      continue;
    }
    if (isDigit(c)) {
      // A number, so that "1OPEN" is not read as the word OPEN.
      while (pos_ < text_.size() && isWordPart(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      continue;
    }
    ++pos_;
  }
  return std::nullopt;
}

std::vector<Issue> unbalancedBrackets(std::string_view text) {
  struct Open {
    char bracket;
    int line;
    int column;
  };
  std::vector<Open> open;
  std::vector<Issue> issues;
  int line = 0;
  std::size_t lineStart = 0;
  std::size_t counted = 0;
  // Lines are counted lazily up to each bracket; strings and comments may span lines.
  auto advance = [&](std::size_t to) {
    // Only moves forward from the last counted byte, so each byte is examined once over the whole
    // scan; tokens arrive in increasing order.
    for (; counted < to; ++counted) {
      if (text[counted] == '\n') {
        ++line;
        lineStart = counted + 1;
      }
    }
  };
  // Only closers are passed in, so anything that is not ')' or ']' is '}'.
  auto matching = [](char close) { return close == ')' ? '(' : close == ']' ? '[' : '{'; };
  FormulaScanner scan(text);
  while (auto token = scan.next()) {
    if (token->kind != FormulaTokenKind::Open && token->kind != FormulaTokenKind::Close) continue;
    advance(token->begin);
    const int column = static_cast<int>(token->begin - lineStart);
    if (token->kind == FormulaTokenKind::Open) {
      open.push_back({token->bracket, line, column});
    } else if (!open.empty() && open.back().bracket == matching(token->bracket)) {
      open.pop_back();
    } else {
      // A closer must match the innermost open bracket. On a mismatch the closer is reported and
      // the open bracket stays on the stack, so "(]" reports ']' at column 1 and then '(' at
      // column 0.
      issues.push_back({line, column, std::string(kInvalidFoldableBlock)});
    }
  }
  // Brackets still open at the end are reported at their openings, after the stray closers, in the
  // order they were opened.
  for (const Open& o : open) issues.push_back({o.line, o.column, std::string(kInvalidFoldableBlock)});
  return issues;
}

}  // namespace velkan::code
