#pragma once
// Unicode-aware lower-casing of UTF-8 text, with no dependency beyond the standard library, so
// that the formula engine and the app fold names the same way.
#include <string>
#include <string_view>

namespace tarvine {

// The simple (one code point to one code point) lower-case mapping; code points without a
// lower-case form map to themselves.
char32_t toLower(char32_t c);

// Lower-cases every well-formed UTF-8 sequence of text; bytes that are not part of a well-formed
// sequence are copied unchanged, so no input is lost or rejected.
std::string toLowerUtf8(std::string_view text);

}  // namespace tarvine
