#include "local_gateway/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace velkan::local_gateway {

namespace {

// The process the lock file names, when it is one that runs: the file keeps the number of
// whoever held the lock last, and a gateway that has just taken it may not have written its own
// yet. Empty when not known.
std::string runningHolder(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string holder = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
  holder.erase(holder.find_last_not_of(" \n") + 1);
  if (holder.empty() || holder.size() > 10 || holder.find_first_not_of("0123456789") != std::string::npos) return {};
  const long pid = std::stol(holder);
  if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return {};
  return holder;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::string& folder, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("cannot create the data folder " + folder + ": " + ec.message());
  const auto file = std::filesystem::path(folder) / kFileName;
  // Never truncated on open: the process number in it is its holder's.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot lock the data folder " + folder + ": " + file.string() + ": " + std::strerror(errno));
  // flock, not fcntl: a lock of the open file, so that two gateways in one process (tests) are
  // kept apart as two programs are.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    const std::string holder = why == EWOULDBLOCK ? runningHolder(fd) : std::string();
    ::close(fd);
    if (why != EWOULDBLOCK) return fail("cannot lock the data folder " + folder + ": " + std::strerror(why));
    return fail("the data folder " + folder + " is in use by another local gateway" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                "; stop it first, or give this one another folder with --data");
  }
  // Who holds it, for the message of the next one; the lock does not depend on it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace velkan::local_gateway
