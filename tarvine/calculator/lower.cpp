/*
 * Lower-cases UTF-8 text. toLowerUtf8 folds ASCII A–Z directly, and for other bytes calls decode
 * to get a code point, toLower to map it through a sorted read-only table of runs, and encode to
 * write the result. Bytes that decode rejects are copied through unchanged.
 */
#include "lower.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tarvine {
namespace {

// Maps the code points first, first+stride, and so on (length of them) by adding offset; toLower
// needs the table sorted by first.
struct LowerRun {
  uint32_t first;
  uint32_t length;
  uint32_t stride;
  int32_t offset;
};

constexpr LowerRun kRuns[] = {
#include "lower_table.inc"
};

// Decodes one well-formed UTF-8 sequence at text[pos]; returns its length, or 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF included).
size_t decode(std::string_view text, size_t pos, char32_t& out) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  size_t len;
  char32_t c;
  char32_t min;
  if (b0 < 0x80) {
    out = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    // For bytes C3 A9, c starts as 0x03, and the loop makes (0x03<<6)|0x29 = 0xE9, which is at
    // least min.
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  for (size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // min rejects overlong forms, for example C0 80 gives 0 < 0x80. The other tests reject
  // surrogates and values past the Unicode range.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
  out = c;
  return len;
}

void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char32_t toLower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // The last run starting at or before c is the only one that can hold it.
  const auto it = std::upper_bound(std::begin(kRuns), std::end(kRuns), static_cast<uint32_t>(c),
                                   [](uint32_t v, const LowerRun& r) { return v < r.first; });
  if (it == std::begin(kRuns)) return c;
  const LowerRun& r = *std::prev(it);
  const uint32_t delta = static_cast<uint32_t>(c) - r.first;
  // For a run with first 0x100, stride 2 and length 3, c = 0x104 gives delta 4, which maps; c =
  // 0x105 gives an odd delta and is returned unchanged.
  if (delta % r.stride != 0 || delta / r.stride >= r.length) return c;
  return static_cast<char32_t>(static_cast<int32_t>(c) + r.offset);
}

std::string toLowerUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      out.push_back(static_cast<char>((b >= 'A' && b <= 'Z') ? b + 32 : b));
      ++pos;
      continue;
    }
    char32_t c;
    const size_t len = decode(text, pos, c);
    if (len == 0) {
      // Advancing only one byte lets the next byte start a well-formed sequence again.
      out.push_back(text[pos]);
      ++pos;
      continue;
    }
    encode(toLower(c), out);
    pos += len;
  }
  return out;
}

}  // namespace tarvine
