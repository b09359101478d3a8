// The log's needs of a POSIX system: owner-only files, the local time and stack traces.
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>

#include "utils/log/log.h"
#include "utils/log/log_platform.h"

namespace velkan {

std::FILE* openOwnerOnlyForAppend(const std::string& path) {
  // Mode 0600 applies only when the file is created, so fchmod sets it on a file that already
  // existed too. O_CLOEXEC keeps the descriptor from passing to child processes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  ::fchmod(fd, 0600);
  std::FILE* file = ::fdopen(fd, "ab");
  if (!file) ::close(fd);
  return file;
}

std::tm localTime(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

QString stackTrace() {
  void* frames[64];
  const int n = backtrace(frames, 64);
  char** names = backtrace_symbols(frames, n);
  QString out;
  // Starting at 1 leaves out stackTrace's own frame; a null names array gives an empty text.
  for (int i = 1; i < n && names; ++i) out += QString::fromLocal8Bit(names[i]) + QLatin1Char('\n');
  std::free(names);
  return out;
}

}  // namespace velkan
