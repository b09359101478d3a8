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
// yet. Empty when not known (no file, or someone deleted it).
std::string runningHolder(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  ::close(fd);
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
  // The folder's own descriptor: a file in it could be deleted under a running gateway, and the
  // next one would lock a new file of the same name beside it.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail("cannot lock the data folder " + folder + ": " + std::strerror(errno));
  // flock, not fcntl: a lock of the open folder, so that two gateways in one process (tests) are
  // kept apart as two programs are.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why != EWOULDBLOCK) return fail("cannot lock the data folder " + folder + ": " + std::strerror(why));
    const std::string holder = runningHolder(file);
    return fail("the data folder " + folder + " is in use by another local gateway" +
                (holder.empty() ? std::string() : " (process " + holder + ")") +
                "; stop it first, or give this one another folder with --data");
  }
  // Who holds it, for the message of the next one; the lock does not depend on it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  const int note = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (note >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(note, pid.data(), pid.size());
    ::close(note);
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace velkan::local_gateway
