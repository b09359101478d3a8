#include <gtest/gtest.h>

#include "lower.h"

namespace {

TEST(LowerTest, FoldsEveryScriptWithCaseAndKeepsTheRest) {
  const struct {
    const char* in;
    const char* want;
  } cases[] = {
      {"MA5", "ma5"},
      {"already lower_1", "already lower_1"},
      {"ÀÉÎÕÜ Þ", "àéîõü þ"},                    // Latin-1
      {"ĀĂĄ ǅ", "āăą ǆ"},                        // Latin Extended-A, alternating pairs, title case
      {"ΣΑΒ Ω", "σαβ ω"},                        // Greek
      {"ДЕНЬ Ё", "день ё"},                      // Cyrillic
      {"ԱԲ", "աբ"},                              // Armenian
      {"ＡＢＣ", "ａｂｃ"},                      // full-width
      {"Ⅻ", "ⅻ"},                                // Roman numerals
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret, four bytes
      {"İ", "i"},                                // simple mapping of dotted capital I
      {"均线MA", "均线ma"},                      // ideographs have no case
      {"ß ǈ ẞ", "ß ǉ ß"},
  };
  for (const auto& c : cases) EXPECT_EQ(tarvine::toLowerUtf8(c.in), c.want) << c.in;
}

TEST(LowerTest, MalformedBytesPassUnchanged) {
  const std::string cases[] = {
      std::string("A\xFF"
                  "B"),          // stray byte
      std::string("A\xE4\xB8"),  // truncated sequence at the end
      std::string("\xC0\xC1"
                  "A"),  // overlong lead bytes
      std::string("\xED\xA0\x80"
                  "Z"),                 // encoded surrogate
      std::string("\xF4\x90\x80\x80"),  // beyond U+10FFFF
  };
  for (const std::string& in : cases) {
    std::string want = in;
    for (char& ch : want)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    EXPECT_EQ(tarvine::toLowerUtf8(in), want);
  }
}

TEST(LowerTest, CodePoints) {
  EXPECT_EQ(tarvine::toLower(U'Z'), U'z');
  EXPECT_EQ(tarvine::toLower(U'Ā'), U'ā');
  EXPECT_EQ(tarvine::toLower(U'ā'), U'ā');  // odd member of an alternating run
  EXPECT_EQ(tarvine::toLower(0x10FFFF), char32_t(0x10FFFF));
  EXPECT_EQ(tarvine::toLower(0), char32_t(0));
}

}  // namespace
