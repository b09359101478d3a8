/*
 * Table tests for the installer rules: installerFileName builds the installer's file name from a
 * version made of a limited set of characters, at most 64 of them; isDownloadUrl accepts only http
 * and https addresses that name a host, in either case; and parseCheckSum takes 64 hex digits in
 * either case, ignores surrounding whitespace and returns 32 bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "utils/upgrade/installer_rules.h"

namespace velkan::upgrade {
namespace {

TEST(InstallerRules, VersionsNameAFileOnlyFromSafeCharacters) {
  struct Case {
    std::string version;
    const char* name;  // nullptr: refused
  };
  const Case cases[] = {
      {"2.1.0", "Orbenta-2.1.0.exe"},
      {"v2_1-beta.3", "Orbenta-v2_1-beta.3.exe"},
      {std::string(64, '9'), nullptr},  // replaced below: 64 is the longest
      {std::string(65, '9'), nullptr},
      {"", nullptr},
      {"../../evil", nullptr},
      {"1..2", nullptr},
      {"a/b", nullptr},
      {"a\\b", nullptr},
      {"2.1 0", nullptr},
      {"2.1.0\n", nullptr},
      {"版本", nullptr},
      {"C:x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const auto name = installerFileName(c.version);
    // The 64-character row carries nullptr only as a placeholder; it is recognized by its size and
    // expected to give a name.
    if (c.version.size() == 64) {
      EXPECT_EQ(name, "Orbenta-" + c.version + ".exe");
      continue;
    }
    if (c.name)
      EXPECT_EQ(name, std::string(c.name));
    else
      EXPECT_FALSE(name.has_value());
  }
}

TEST(InstallerRules, OnlyWebAddressesAreFetched) {
  for (const char* ok : {"http://127.0.0.1:8080/a.exe", "https://cdn.example.com/a.exe", "HTTPS://Host/x"}) {
    SCOPED_TRACE(ok);
    EXPECT_TRUE(isDownloadUrl(ok));
  }
  // Refused: other schemes, a missing scheme or host, an empty text, a leading space and a
  // backslash share path.
  for (const char* no : {"file:///etc/passwd", "data:application/octet-stream;base64,AAAA", "ftp://host/a.exe",
                         "javascript:alert(1)", "//host/a.exe", "http:/host", "http://", "https:///path", "",
                         " http://host/a.exe", "\\\\server\\share\\a.exe"}) {
    SCOPED_TRACE(no);
    EXPECT_FALSE(isDownloadUrl(no));
  }
}

TEST(InstallerRules, DigestsAreSixtyFourHexDigits) {
  const std::string hex = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  auto d = parseCheckSum(hex);
  ASSERT_TRUE(d.has_value());
  // The first and last of the 32 bytes come from the first and last pairs of hex digits.
  EXPECT_EQ((*d)[0], 0xe3);
  EXPECT_EQ((*d)[31], 0x55);
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(parseCheckSum(upper), d);
  EXPECT_EQ(parseCheckSum("  " + hex + "\n"), d);
  // Refused: an empty text, 63 or 65 digits, a non-hex first digit and a 32-digit text.
  for (const std::string& bad : {std::string(), hex.substr(1), hex + "0", "g" + hex.substr(1),
                                 std::string("d41d8cd98f00b204e9800998ecf8427e")}) {  // an MD5 is no digest here
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseCheckSum(bad).has_value());
  }
}

}  // namespace
}  // namespace velkan::upgrade
