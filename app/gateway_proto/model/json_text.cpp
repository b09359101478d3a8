/*
 * Turns JSON text into a Value tree with a recursive-descent Parser, and supplies the scalar
 * conversions and writers the encoders build on. The Parser keeps one cursor into borrowed text.
 * Each token reader starts on a first character that value() has already checked, leaves the
 * cursor just past the token, and white space is skipped only when peek() is called. Numbers stay
 * as their exact token text; the to* functions turn that text into a typed value later, throwing
 * FormatError rather than truncating. The writers append to a caller's string, so one buffer can
 * collect a whole document.
 */
#include "model/json_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace velkan::gateway::json {

namespace {

// Same depth as protobuf's own recursion limit: deeper text cannot be a valid message
// and must not exhaust the stack.
constexpr int kMaxDepth = 100;

// Holds only a view of the text, so the text must outlive the parser; parse() builds a fresh one
// for each call.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Reads exactly one value, then demands the end of the text, so "1 2" or "{} x" fail with the
  // offset of the extra text instead of being half read.
  Value document() {
    Value v = value(0);
    skipSpace();
    if (pos_ != text_.size()) fail("unexpected text after the JSON value");
    return v;
  }

 private:
  // The offset is the cursor when the error is found, which is usually at or just past the
  // offending character.
  [[noreturn]] void fail(const std::string& what) const {
    throw FormatError("malformed JSON at offset " + std::to_string(pos_) + ": " + what);
  }

  void skipSpace() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
      ++pos_;
    }
  }

  // Returns the next non-blank character without consuming it; running out of text is always an
  // error here because every caller still needs a token.
  char peek() {
    skipSpace();
    if (pos_ >= text_.size()) fail("unexpected end of text");
    return text_[pos_];
  }

  // Compares the whole word at the cursor; near the end substr yields fewer characters, so a
  // cut-off "tru" fails instead of reading past the text.
  void expectWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) fail("unknown literal");
    pos_ += word.size();
  }

  // Depth counts the arrays and objects around this value, so the top value is depth 0 and any
  // value at depth 101 is refused before recursing further, which bounds the stack.
  Value value(int depth) {
    if (depth > kMaxDepth) fail("nesting too deep");
    char c = peek();
    switch (c) {
      case '{':
        return object(depth);
      case '[':
        return array(depth);
      case '"':
        return Value::string(stringToken());
      case 't':
        expectWord("true");
        return Value::boolValue(true);
      case 'f':
        expectWord("false");
        return Value::boolValue(false);
      case 'n':
        expectWord("null");
        return Value{};
      default:
        // Only '-' or a digit may start a number: JSON has no leading '+' or '.', and no bare NaN
        // or Infinity.
        if (c == '-' || (c >= '0' && c <= '9')) return Value::number(numberToken());
        fail(std::string("unexpected character '") + c + "'");
    }
  }

  Value object(int depth) {
    Value v;
    v.kind = Value::Kind::Object;
    ++pos_;  // '{'
    if (peek() == '}') {
      ++pos_;
      return v;
    }
    // Members are appended in document order and duplicate keys are all kept. After each ',' the
    // loop wants another key, so a trailing comma as in {"a":1,} fails with "expected a key
    // string".
    for (;;) {
      if (peek() != '"') fail("expected a key string");
      std::string key = stringToken();
      if (peek() != ':') fail("expected ':'");
      ++pos_;
      v.members.emplace_back(std::move(key), value(depth + 1));
      char c = peek();
      // The separator is consumed before it is checked, so on an error the offset points one past
      // it.
      ++pos_;
      if (c == '}') return v;
      if (c != ',') fail("expected ',' or '}'");
    }
  }

  // Same shape as object(): an empty array is taken at once, and after each ',' another value is
  // required, so [1,] fails in value() on the ']'.
  Value array(int depth) {
    Value v;
    v.kind = Value::Kind::Array;
    ++pos_;  // '['
    if (peek() == ']') {
      ++pos_;
      return v;
    }
    for (;;) {
      v.items.push_back(value(depth + 1));
      char c = peek();
      ++pos_;
      if (c == ']') return v;
      if (c != ',') fail("expected ',' or ']'");
    }
  }

  bool digitAt(std::size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }

  // Scans the JSON number grammar without converting it: an optional '-', then a single '0' or a
  // run of digits, then an optional fraction and exponent. A leading zero ends the integer part,
  // so "012" yields the token "0" and leaves "12" for the caller to reject; "1." and "1e" fail
  // here.
  std::string numberToken() {
    std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    if (!digitAt(pos_)) fail("expected a digit");
    if (text_[pos_] == '0') {
      ++pos_;
    } else {
      while (digitAt(pos_)) ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digitAt(pos_)) fail("expected a digit after '.'");
      while (digitAt(pos_)) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digitAt(pos_)) fail("expected a digit in the exponent");
      while (digitAt(pos_)) ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  // Reads exactly four hex digits in either case, most significant first, so "00e9" gives 0xE9.
  unsigned hex4() {
    if (pos_ + 4 > text_.size()) fail("short \\u escape");
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f')
        code |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        code |= unsigned(c - 'A' + 10);
      else
        fail("bad hex digit in \\u escape");
    }
    return code;
  }

  // Encodes a code point as UTF-8 by its range: 0xE9 gives the two bytes 0xC3 0xA9, and anything
  // from 0x10000 up takes four bytes.
  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  // Decodes a quoted string and its escapes into raw UTF-8. The cursor starts on the opening quote
  // and ends just past the closing one. Raw bytes of 0x80 and above are copied as they are,
  // without a UTF-8 check.
  std::string stringToken() {
    ++pos_;  // opening quote
    std::string out;
    for (;;) {
      if (pos_ >= text_.size()) fail("unterminated string");
      char c = text_[pos_++];
      if (c == '"') return out;
      // JSON forbids raw characters below 0x20 inside strings; they must come escaped.
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) fail("unterminated escape");
      char e = text_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") fail("lone high surrogate");
            pos_ += 2;
            unsigned low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("bad low surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail("lone low surrogate");
          }
          appendUtf8(out, cp);
          break;
        }
        default:
          fail("unknown escape");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Converts the whole text or throws. Out-of-range text gets its own message, while a partial parse
// such as "12a" or "1.5" counts as not an integer, and unsigned types reject a leading '-'.
template <typename T>
T parseInteger(std::string_view text) {
  T value{};
  // from_chars takes no '+' and no white space, which is what a stored number looks like.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    throw FormatError("integer out of range: " + std::string(text));
  }
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw FormatError("not an integer: " + std::string(text));
  }
  return value;
}

// Non-finite values become quoted strings because JSON numbers cannot express them, so the
// appended text then carries the quotes.
template <typename F>
void appendFloating(std::string& out, F value) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  std::array<char, 64> buf{};
  char* end;
  // Integral values inside the 64-bit range are written as exact integers (2.0 -> 2);
  // larger ones fall through to the shortest form, which JSON also reads as a number.
  if (value == std::trunc(value) && std::fabs(value) < 9.2e18) {
    // Negative zero equals its own truncation but would print as 0 through the integer cast, so
    // its sign is written by hand.
    if (value == 0 && std::signbit(value)) {
      out += "-0";
      return;
    }
    // The 9.2e18 bound keeps the cast below 2^63, so it cannot overflow; 1e20 takes the other
    // branch and prints as 1e+20.
    end = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<long long>(value)).ptr;
  } else {
    // Without a format argument, to_chars writes the shortest text that reads back to the same
    // value of type F, so a float is written at float precision.
    end = std::to_chars(buf.data(), buf.data() + buf.size(), value).ptr;
  }
  out.append(buf.data(), end);
}

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Names a kind for error messages such as "cannot take a string"; the final return covers values
// outside the enumerators.
const char* kindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Null:
      return "null";
    case Value::Kind::Bool:
      return "a boolean";
    case Value::Kind::Number:
      return "a number";
    case Value::Kind::String:
      return "a string";
    case Value::Kind::Array:
      return "an array";
    case Value::Kind::Object:
      return "an object";
  }
  return "?";
}

Value parse(std::string_view text) { return Parser(text).document(); }

void appendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void appendDouble(std::string& out, double value) { appendFloating(out, value); }
void appendFloat(std::string& out, float value) { appendFloating(out, value); }

// Each width is parsed in its own type, so "4294967296" is out of range for toUInt32 instead of
// wrapping.
std::int64_t toInt64(std::string_view text) { return parseInteger<std::int64_t>(text); }
std::uint64_t toUInt64(std::string_view text) { return parseInteger<std::uint64_t>(text); }
std::int32_t toInt32(std::string_view text) { return parseInteger<std::int32_t>(text); }
std::uint32_t toUInt32(std::string_view text) { return parseInteger<std::uint32_t>(text); }

namespace {

template <typename F>
F parseFloating(std::string_view text) {
  // The three named strings are matched exactly and case-sensitively before from_chars sees the
  // text.
  if (text == "NaN") return std::numeric_limits<F>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<F>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<F>::infinity();
  F value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow to infinity is refused: such text was never written from this type.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw FormatError("not a number: " + std::string(text));
  }
  return value;
}

}  // namespace

double toDouble(std::string_view text) { return parseFloating<double>(text); }
float toFloat(std::string_view text) { return parseFloating<float>(text); }

// Walks one sequence at a time. The lead byte gives the number of continuation bytes and the
// payload bits, and each continuation byte must be 10xxxxxx. The decoded value must use its
// shortest form, stay within 0x10FFFF and not be a surrogate, so C0 80 (an overlong zero) and ED
// A0 80 (a surrogate) are refused.
bool isValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence needs extra more bytes after i, so a lead byte cut off at the end of s fails
    // here.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point for each sequence length, indexed by the number of continuation
    // bytes.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Packs each three bytes into 24 bits and emits four 6-bit digits. A final one or two bytes are
// zero-filled and completed with '=': one byte gives two digits and "==", two bytes give three
// digits and "=". The output length is always a multiple of four.
std::string base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    std::uint32_t n = (std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16) |
                      (std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                      std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += kBase64Alphabet[(n >> 6) & 63];
    out += kBase64Alphabet[n & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) n |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Padding is stripped only when the length is a multiple of four; unpadded text is also taken, and
// any '=' elsewhere is refused as a bad character. A remainder of one digit cannot hold a byte.
// Bits are gathered six at a time and a byte is emitted whenever eight are ready, so "QQ" gives
// one byte, 65, and four leftover zero bits.
std::string base64Decode(std::string_view text) {
  std::size_t len = text.size();
  if (len % 4 == 0 && len >= 2 && text[len - 1] == '=') {
    len -= text[len - 2] == '=' ? 2 : 1;
  }
  if (len % 4 == 1) throw FormatError("bad Base64 length");
  std::string out;
  out.reserve(len * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < len; ++i) {
    auto at = kBase64Alphabet.find(text[i]);
    if (at == std::string_view::npos) throw FormatError("bad Base64 character");
    acc = (acc << 6) | std::uint32_t(at);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xFF);
    }
  }
  // Leftover bits must be zero, otherwise the text was not written by an encoder.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) throw FormatError("bad Base64 padding bits");
  return out;
}

}  // namespace velkan::gateway::json
