#pragma once
// What a release record must hold before its installer is downloaded, verified and started.
// The record comes from the server; these checks keep its text from choosing where a file is
// written, what is fetched, or what runs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkan::upgrade {

// "Orbenta-" + version + ".exe" for a version of 1 to 64 characters out of [0-9A-Za-z._-]
// without "..": nothing else may become part of a path.
std::optional<std::string> installerFileName(std::string_view appVersion);

// Only web addresses are fetched: http or https (any letter case), with a host.
bool isDownloadUrl(std::string_view url);

// The installer's digest as the record carries it: SHA-256 as 64 hexadecimal digits, either
// case, surrounding blanks ignored. Anything else is no digest.
std::optional<std::array<std::uint8_t, 32>> parseCheckSum(std::string_view text);

}  // namespace velkan::upgrade
