#include "local_gateway/sim/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace velkan::local_gateway::sim {

namespace {

std::string systemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The folder's entry of a file just renamed into it reaches the disk only with the folder.
void syncFolder(const std::filesystem::path& file) {
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A record: its length, its number, a checksum of those two and one of the payload, then the
// payload. The header's own checksum tells a damaged length (which would swallow whatever
// follows) from a record whose write a crash cut short.
constexpr std::size_t kHeaderBytes = 20;

void putU32(char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putU64(char* out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::uint32_t getU32(const char* in) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[i]);
  return v;
}
std::uint64_t getU64(const char* in) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[i]);
  return v;
}
std::uint32_t checksum(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A free name beside `path` for what is set aside, never one that holds an earlier copy.
std::filesystem::path asideName(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".unreadable";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = path;
    aside += ".unreadable." + std::to_string(n);
  }
  return aside;
}

}  // namespace

bool replaceFileDurably(const std::filesystem::path& path, std::string_view content, std::string* error,
                        bool ownerOnly) {
  auto temp = path;
  temp += ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
  if (fd < 0) {
    if (error) *error = systemError("cannot write", temp);
    return false;
  }
  bool ok = (!ownerOnly || ::fchmod(fd, 0600) == 0) && writeAll(fd, content) && ::fsync(fd) == 0;
  if (!ok && error) *error = systemError("cannot write", temp);
  ::close(fd);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    if (error) *error = systemError("cannot replace", path);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(path);
  return true;
}

AppendJournal::AppendJournal(std::filesystem::path path) : path_(std::move(path)) {}

AppendJournal::~AppendJournal() {
  if (fd_ >= 0) ::close(fd_);
}

bool AppendJournal::open(std::uint64_t keptUpTo, const Record& record, std::string* error) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    if (error) *error = systemError("cannot open", path_);
    return false;
  }
  std::string content;
  std::array<char, 1 << 16> block;
  while (true) {
    const ssize_t n = ::read(fd_, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = systemError("cannot read", path_);
      return false;
    }
    if (n == 0) break;
    content.append(block.data(), static_cast<std::size_t>(n));
  }

  std::uint64_t last = 0;
  std::size_t at = 0;
  bool damaged = false;
  while (content.size() - at >= kHeaderBytes) {
    const char* header = content.data() + at;
    if (getU32(header + 12) != checksum(std::string_view(header, 12))) {
      damaged = true;
      break;
    }
    const std::uint32_t length = getU32(header);
    if (content.size() - at - kHeaderBytes < length) break;  // cut short: never answered
    const std::string_view payload(header + kHeaderBytes, length);
    if (getU32(header + 16) != checksum(payload)) {
      damaged = true;
      break;
    }
    const std::uint64_t seq = getU64(header + 4);
    if (seq > keptUpTo) record(seq, payload);
    last = std::max(last, seq);
    at += kHeaderBytes + length;
  }
  if (damaged) {
    const auto aside = asideName(path_);
    std::string ignored;
    replaceFileDurably(aside, std::string_view(content).substr(at), &ignored);
    problem_ = "the journal " + path_.string() + " was damaged after " + std::to_string(at) +
               " bytes; the rest was set aside in " + aside.string();
  }
  if (at < content.size() && (::ftruncate(fd_, static_cast<off_t>(at)) != 0 || ::fsync(fd_) != 0)) {
    if (error) *error = systemError("cannot cut the unreadable end of", path_);
    return false;
  }
  bytes_ = at;
  nextSeq_ = std::max(last, keptUpTo) + 1;
  appended_ = durable_ = nextSeq_ - 1;
  return true;
}

std::uint64_t AppendJournal::append(std::string_view payload, std::string* error) {
  if (fd_ < 0 || broken_) {
    if (error) *error = "the journal " + path_.string() + (broken_ ? " could not be repaired" : " is not open");
    return 0;
  }
  const std::uint64_t seq = nextSeq_;
  std::string frame(kHeaderBytes, '\0');
  putU32(frame.data(), static_cast<std::uint32_t>(payload.size()));
  putU64(frame.data() + 4, seq);
  putU32(frame.data() + 12, checksum(std::string_view(frame.data(), 12)));
  putU32(frame.data() + 16, checksum(payload));
  frame.append(payload);
  if (!writeAll(fd_, frame)) {
    if (error) *error = systemError("cannot append to", path_);
    // A partial record would hide the ones after it: take it back.
    if (::ftruncate(fd_, static_cast<off_t>(bytes_)) != 0) broken_ = true;
    return 0;
  }
  bytes_ += frame.size();
  ++nextSeq_;
  std::lock_guard lock(syncMutex_);
  appended_ = seq;
  return seq;
}

bool AppendJournal::sync(std::string* error) {
  std::unique_lock lock(syncMutex_);
  const std::uint64_t wanted = appended_;
  while (durable_ < wanted) {
    if (syncing_) {
      synced_.wait(lock);
      continue;
    }
    // This caller flushes for everyone; records appended meanwhile ride along.
    syncing_ = true;
    const std::uint64_t upTo = appended_;
    const int fd = fd_;
    lock.unlock();
    const bool ok = fd >= 0 && ::fdatasync(fd) == 0;
    const std::string why = ok ? std::string() : systemError("cannot flush", path_);
    lock.lock();
    syncing_ = false;
    if (ok) durable_ = std::max(durable_, upTo);
    synced_.notify_all();
    if (!ok) {
      if (error) *error = why;
      return false;
    }
  }
  return true;
}

bool AppendJournal::clear(std::string* error) {
  if (fd_ >= 0 && ::ftruncate(fd_, 0) != 0) {
    if (error) *error = systemError("cannot empty", path_);
    return false;
  }
  bytes_ = 0;
  // What the file held is on disk in the snapshot now.
  std::lock_guard lock(syncMutex_);
  durable_ = appended_;
  synced_.notify_all();
  return true;
}

}  // namespace velkan::local_gateway::sim
