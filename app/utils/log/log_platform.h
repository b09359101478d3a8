#pragma once
// What the log needs of the operating system; log_posix.cpp (or a Windows counterpart, chosen by
// CMake) provides it. stackTrace() is declared in log.h.

#include <cstdio>
#include <ctime>
#include <string>

namespace velkan {

// Opens `path` for appending, created readable and writable by its owner only (a file left by
// an older version is made so too); nullptr when it cannot be opened.
std::FILE* openOwnerOnlyForAppend(const std::string& path);
// The local time of `t`; safe to call from several threads.
std::tm localTime(std::time_t t);

}  // namespace velkan
