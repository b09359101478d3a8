/*
 * Three pure checks on text from a release record. A version becomes a file name only if every
 * character is on a short allowed list. A URL passes on a case-insensitive http or https prefix
 * followed by a host. A digest is parsed as two hex digits per byte.
 */
#include "utils/upgrade/installer_rules.h"

#include <algorithm>
#include <cctype>

namespace velkan::upgrade {
namespace {

constexpr std::size_t kMaxVersionLength = 64;

bool versionChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

std::optional<std::string> installerFileName(std::string_view appVersion) {
  if (appVersion.empty() || appVersion.size() > kMaxVersionLength) return std::nullopt;
  if (!std::all_of(appVersion.begin(), appVersion.end(), versionChar)) return std::nullopt;
  // Dots alone pass versionChar, so a pair is refused here: "2.1.0" yields a name, "1..2" does
  // not.
  if (appVersion.find("..") != std::string_view::npos) return std::nullopt;
  return "Orbenta-" + std::string(appVersion) + ".exe";
}

bool isDownloadUrl(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (!startsWithNoCase(url, scheme)) continue;
    const std::string_view rest = url.substr(scheme.size());
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
  }
  return false;
}

std::optional<std::array<std::uint8_t, 32>> parseCheckSum(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // After trimming, exactly 64 digits, two for each of the 32 bytes.
  if (text.size() != 64) return std::nullopt;
  std::array<std::uint8_t, 32> digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int hi = hexValue(text[2 * i]);
    const int lo = hexValue(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // hi is the high nibble, so "a3" gives 10 × 16 + 3 = 163.
    digest[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return digest;
}

}  // namespace velkan::upgrade
