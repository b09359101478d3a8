/*
 * Keeps state on disk as a snapshot file plus an append-only journal of numbered changes.
 * replaceFileDurably writes a whole file through a ".new" temporary, fsync and rename.
 * AppendJournal frames each change with its length, number and two CRC-32 checksums. On open it
 * replays the changes the snapshot lacks, sets a damaged tail aside and cuts it off, and it
 * batches fdatasync among concurrent callers. SnapshotJournal pairs the two: open replays,
 * snapshotDue says when the journal has grown enough, and writeSnapshot replaces the snapshot
 * before emptying the journal. The free functions at the end carry the snapshot as protobuf JSON
 * and word the error for an unreadable one.
 */
#include "local_gateway/sim/durable_file.h"

#include <fcntl.h>
#include <google/protobuf/util/json_util.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace velkan::local_gateway::sim {

namespace {

// errno is read at call time, so this must come straight after the failing call.
std::string systemError(const std::string& what, const std::filesystem::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

// write may take fewer bytes than asked, so this loops; it retries on EINTR and leaves any other
// error in errno for systemError.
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
  // A bare file name has no parent path, so the current folder is synced. If the folder cannot be
  // opened, it returns quietly.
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

// Little-endian whatever the host: byte i holds bits 8i to 8i+7, so 0x01020304 is written 04 03 02
// 01. getU32 and getU64 read it back the same way.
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

// One record in the bytes of a journal, at some offset.
struct Frame {
  // Short is the default: it covers both fewer than 20 bytes left and a header promising more
  // payload than the file holds.
  enum Kind { Whole, Short, Damaged } kind = Short;
  std::uint64_t seq = 0;
  std::string_view payload;
  // size stays 0 for Short frames and frames whose header fails its check; open's counting scan
  // relies on that to step just one byte past them.
  std::size_t size = 0;  // header and payload, when the header is whole and checks
};

// at must not exceed content.size(). Header layout: length in bytes 0 to 3, number in 4 to 11,
// header checksum in 12 to 15, payload checksum in 16 to 19. The header is checked before its
// length is trusted, so a flipped length bit gives Damaged, not Short. Example: 30 bytes left, a
// header that checks and a length of 16: 30 - 20 = 10 < 16, so Short.
Frame frameAt(std::string_view content, std::size_t at) {
  Frame f;
  if (content.size() - at < kHeaderBytes) return f;  // cut short
  const char* header = content.data() + at;
  if (getU32(header + 12) != checksum(std::string_view(header, 12))) {
    f.kind = Frame::Damaged;
    return f;
  }
  const std::uint32_t length = getU32(header);
  if (content.size() - at - kHeaderBytes < length) return f;  // cut short: never answered
  f.seq = getU64(header + 4);
  f.size = kHeaderBytes + length;
  f.payload = std::string_view(header + kHeaderBytes, length);
  // A payload that fails its check still sets size, so a scan can resume after this record.
  f.kind = getU32(header + 16) == checksum(f.payload) ? Frame::Whole : Frame::Damaged;
  return f;
}

// Reads from the descriptor's current offset to end of file in 64 KiB blocks. For a descriptor
// just opened, that is the whole file.
bool readAll(int fd, std::string* content) {
  std::array<char, 1 << 16> block;
  while (true) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content->append(block.data(), static_cast<std::size_t>(n));
  }
}

}  // namespace

// Takes the first free name among path.unreadable, path.unreadable.2, .3 and on. symlink_status
// counts a dangling link as present, so nothing is written through it. An error in the status
// check ends the search at that name.
std::filesystem::path asideName(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  aside += ".unreadable";
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = path;
    aside += ".unreadable." + std::to_string(n);
  }
  return aside;
}

// The folder is synced after the rename so that the new name survives a crash. aside is filled
// only on success.
bool setAside(const std::filesystem::path& path, std::filesystem::path* aside, std::string* error) {
  const auto to = asideName(path);
  if (::rename(path.c_str(), to.c_str()) != 0) {
    if (error) *error = systemError("cannot move aside", path);
    return false;
  }
  syncFolder(path);
  if (aside) *aside = to;
  return true;
}

// Only a regular file named path.new is removed, never a link or folder of that name. The folder
// is synced only when something was removed.
void removeLeftover(const std::filesystem::path& path) {
  auto temp = path;
  temp += ".new";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(temp, ec))) return;
  if (::unlink(temp.c_str()) == 0) syncFolder(temp);
}

// A reader sees either the old file or the whole new one: content goes to path.new, is fsynced,
// then renamed over path, and the folder sync makes the rename last. open's mode applies only when
// it creates the file, so ownerOnly also forces 0600 with fchmod. On any failure the temporary is
// unlinked and path is left as it was.
bool replaceFileDurably(const std::filesystem::path& path, std::string_view content, std::string* error,
                        bool ownerOnly) {
  auto temp = path;
  temp += ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0644);
  if (fd < 0) {
    if (error) *error = systemError("cannot write", temp);
    return false;
  }
  // The short-circuit sets the mode before any content is written. A failed step skips the ones
  // after it.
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

// Only records the path: nothing touches the disk until open.
AppendJournal::AppendJournal(std::filesystem::path path, bool ownerOnly)
    : path_(std::move(path)), ownerOnly_(ownerOnly) {}

AppendJournal::~AppendJournal() {
  if (fd_ >= 0) ::close(fd_);
}

// append and replay refuse until this succeeds. Reading stops at the first record that is short,
// damaged or refused by record. A damaged or refused tail is copied aside first; a short one is
// simply cut. Example: keptUpTo 5 and records 3 to 9 hand 6 to 9 to record and make the next
// number 10.
bool AppendJournal::open(std::uint64_t keptUpTo, const Record& record, std::string* error) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, ownerOnly_ ? 0600 : 0644);
  if (fd_ < 0 || (ownerOnly_ && ::fchmod(fd_, 0600) != 0)) {
    if (error) *error = systemError("cannot open", path_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
  }
  std::string content;
  if (!readAll(fd_, &content)) {
    if (error) *error = systemError("cannot read", path_);
    ::close(fd_);
    fd_ = -1;
    return false;
  }

  std::uint64_t last = 0;
  std::size_t at = 0;
  std::size_t kept = 0;
  Frame stop = frameAt(content, at);
  bool refused = false;
  std::uint64_t expected = keptUpTo + 1;  // the change that must come next
  for (; stop.kind == Frame::Whole; stop = frameAt(content, at)) {
    // Applied after a gap, the changes would build on a state that never was; a change at or
    // below the snapshot's after later ones means the same.
    if ((stop.seq > keptUpTo || expected > keptUpTo + 1) && stop.seq != expected) {
      // The check above lets numbers at or below keptUpTo pass only before the first applied
      // change; after that each must equal expected. With keptUpTo 5: 3, 4, 5, 6, 7 passes. 3, 7
      // stops with gap 7 where 6 was due, and 6, 4 stops at 4 where 7 was due.
      // SnapshotJournal::open reads gapAt to word its error.
      gapAt_ = stop.seq;
      if (error)
        *error = "the changes in " + path_.string() + " go on with number " + std::to_string(stop.seq) +
                 " where number " + std::to_string(expected) + " was to come";
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    // A refused record breaks out before at moves, so it and all that follow are handled like
    // damage below.
    if (stop.seq > keptUpTo && !record(stop.seq, stop.payload)) {
      refused = true;
      break;
    }
    if (stop.seq > keptUpTo) ++expected;
    // last counts skipped records too, so nextSeq_ never reuses a number already in the file.
    last = std::max(last, stop.seq);
    at += stop.size;
    ++kept;
  }
  if (refused || stop.kind == Frame::Damaged) {
    // What follows the damage is found again by its framing and counted, not taken: a change
    // applied without the one before it would leave the book at odds with itself.
    std::size_t whole = 0;
    // Starts past the stopping record (by its size when its header checked, else one byte) and
    // slides byte by byte to each whole frame. This only counts survivors for the message; none
    // are applied.
    for (std::size_t p = at + (stop.size > 0 ? stop.size : 1); p < content.size();) {
      const Frame f = frameAt(content, p);
      if (f.kind == Frame::Whole) {
        ++whole;
        p += f.size;
      } else {
        ++p;
      }
    }
    const std::string where = "the journal " + path_.string() + " is damaged at byte " + std::to_string(at) + " (" +
                              (refused ? "a change that cannot be read" : "a checksum that does not match") + ")";
    const auto aside = asideName(path_);
    std::string why;
    // The tail is saved before the journal is cut, so a failure here leaves the journal untouched.
    if (!replaceFileDurably(aside, std::string_view(content).substr(at), &why)) {
      if (error) *error = where + ", and what follows could not be set aside (" + why + "): nothing was cut";
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    // open still succeeds; problem_ keeps the account for the caller to report.
    problem_ = where + ": the book keeps the " + std::to_string(kept) +
               " changes before it; that change and all after it (" + std::to_string(whole) +
               " more whole ones) are not in the book and were set aside in " + aside.string();
  }
  // A short tail is cut here too, with no copy aside and no problem message.
  if (at < content.size() && (::ftruncate(fd_, static_cast<off_t>(at)) != 0 || ::fsync(fd_) != 0)) {
    if (error) *error = systemError("cannot cut the unreadable end of", path_);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  // bytes_ is also the offset append truncates back to after a partial write.
  bytes_ = at;
  // Example: keptUpTo 8 with an empty journal gives 9; records up to 12 give 13.
  nextSeq_ = std::max(last, keptUpTo) + 1;
  // Everything read back is already on disk, so sync has nothing pending.
  appended_ = durable_ = nextSeq_ - 1;
  return true;
}

// Reads back the first bytes_ bytes with pread, which leaves the file offset alone. Every frame
// must be whole; any that is not, or that record refuses, fails the call. Changes before that
// point have already been handed on.
bool AppendJournal::replay(std::uint64_t keptUpTo, const Record& record, std::string* error) const {
  if (fd_ < 0) {
    if (error) *error = "the journal " + path_.string() + " is not open";
    return false;
  }
  std::string content(bytes_, '\0');
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::pread(fd_, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error) *error = systemError("cannot read", path_);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  for (std::size_t at = 0; at < content.size();) {
    const Frame f = frameAt(content, at);
    if (f.kind != Frame::Whole || (f.seq > keptUpTo && !record(f.seq, f.payload))) {
      if (error) *error = "the journal " + path_.string() + " does not read back at byte " + std::to_string(at);
      return false;
    }
    at += f.size;
  }
  return true;
}

// Returns the new record's number, or 0 on failure. A record is written but not flushed; call sync
// to make it durable. After a failed flush, every append fails with that error. Only appended_ is
// shared with sync under syncMutex_.
std::uint64_t AppendJournal::append(std::string_view payload, std::string* error) {
  if (fd_ < 0 || broken_) {
    if (error) *error = "the journal " + path_.string() + (broken_ ? " could not be repaired" : " is not open");
    return 0;
  }
  {
    std::lock_guard lock(syncMutex_);
    if (!flushFailure_.empty()) {
      if (error) *error = flushFailure_;
      return 0;
    }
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
  // appended_ is read by sync on other threads, hence the lock.
  std::lock_guard lock(syncMutex_);
  appended_ = seq;
  return seq;
}

// Returns once every record appended before the call is on disk. One caller at a time runs
// fdatasync with the mutex released, while the others wait on synced_ and check again. Example:
// records 7 and 8 are appended and caller A flushes up to 8; B, wanting 8, waits, finds durable_
// at 8 and returns without flushing. A failed flush stays in flushFailure_ and fails every later
// sync.
bool AppendJournal::sync(std::string* error) {
  std::unique_lock lock(syncMutex_);
  const std::uint64_t wanted = appended_;
  while (durable_ < wanted) {
    if (!flushFailure_.empty()) {
      if (error) *error = flushFailure_;
      return false;
    }
    if (syncing_) {
      synced_.wait(lock);
      continue;
    }
    // This caller flushes for everyone; records appended meanwhile ride along.
    syncing_ = true;
    const std::uint64_t upTo = appended_;
    // The descriptor is copied under the lock so the flush runs without holding it.
    const int fd = fd_;
    lock.unlock();
    const bool ok = fd >= 0 && ::fdatasync(fd) == 0;
    const std::string why = ok ? std::string() : systemError("cannot flush", path_);
    lock.lock();
    syncing_ = false;
    if (ok) durable_ = std::max(durable_, upTo);
    if (!ok) flushFailure_ = why;
    synced_.notify_all();
  }
  return true;
}

// Numbering is not reset, so later records still follow the snapshot's number. Resetting bytes_
// restarts snapshotDue's measure and append's rollback point. The notify wakes waiters in sync,
// whose wanted number durable_ now covers.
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

SnapshotJournal::SnapshotJournal(std::filesystem::path snapshot, std::filesystem::path journal, bool ownerOnly,
                                 std::uint64_t foldAt)
    : snapshot_(std::move(snapshot)), ownerOnly_(ownerOnly), foldAt_(foldAt), journal_(std::move(journal), ownerOnly) {}

// No snapshot file gives true with text empty. A status error, something that is not a regular
// file, a read error or an empty file gives false with why set. snapshotBytes_ records the size
// for snapshotDue.
bool SnapshotJournal::readSnapshot(std::optional<std::string>* text, std::string* why) {
  text->reset();
  std::error_code ec;
  const auto status = std::filesystem::status(snapshot_, ec);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  if (ec) {
    *why = ec.message();
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *why = "it is not a file";
    return false;
  }
  std::ifstream in(snapshot_, std::ios::binary);
  std::stringstream content;
  if (in) content << in.rdbuf();
  if (!in || in.bad()) {
    *why = std::strerror(errno);
    return false;
  }
  if (content.str().empty()) {
    *why = "it is empty";
    return false;
  }
  *text = content.str();
  snapshotBytes_ = (*text)->size();
  return true;
}

// On a numbering gap, the journal's error is extended to say the snapshot and journal do not
// match. A leftover snapshot.new is removed only after a successful open.
bool SnapshotJournal::open(std::uint64_t keptUpTo, const AppendJournal::Record& record, std::string* error) {
  std::string why;
  if (!journal_.open(keptUpTo, record, &why)) {
    if (journal_.gapAt() != 0) {
      why += ": they do not follow " + snapshot_.string() + ", which " +
             (keptUpTo == 0 ? std::string("is missing") : "holds those up to number " + std::to_string(keptUpTo)) +
             ", so the changes between are lost; nothing in " + snapshot_.parent_path().string() +
             " was changed: put back the snapshot that goes with the journal, or move both away to start anew";
    }
    if (error) *error = why;
    return false;
  }
  removeLeftover(snapshot_);
  return true;
}

// Due once the journal outgrows both foldAt_ and twice the last snapshot. retryAt_ holds back a
// retry after a failed write until the journal has doubled. Example: foldAt_ 1 MB and a 3 MB
// snapshot make it due past 6 MB; after a failure at 7 MB, not again until 14 MB.
bool SnapshotJournal::snapshotDue() const {
  const std::uint64_t size = journal_.bytes();
  return size > std::max(foldAt_, 2 * snapshotBytes_) && size >= retryAt_;
}

bool SnapshotJournal::writeSnapshot(std::string_view text, std::string* error) {
  // The journal is emptied only once the snapshot that holds its changes is on disk; a crash in
  // between leaves changes the snapshot already has, which loading skips by their number.
  std::string why;
  if (!replaceFileDurably(snapshot_, text, &why, ownerOnly_)) {
    retryAt_ = 2 * journal_.bytes();
    if (error) *error = why + "; the changes stay in " + journal_.path().string();
    return false;
  }
  // Clearing retryAt_ lifts the hold once a write succeeds.
  retryAt_ = 0;
  snapshotBytes_ = text.size();
  // If emptying fails, the new snapshot is already in place and the old changes stay in the
  // journal.
  if (!journal_.clear(&why)) {
    if (error) *error = why + "; the snapshot holds its changes, which are read once";
    return false;
  }
  return true;
}

// Each distinct message goes to stderr once for the object's lifetime; repeats are dropped.
void SnapshotJournal::say(const std::string& problem) {
  if (said_.insert(problem).second) std::cerr << "local_gateway: " << problem << std::endl;
}

// With no snapshot it returns true and leaves into untouched. Unknown JSON fields are ignored, so
// fields the message type lacks do not stop a load.
bool readSnapshotMessage(SnapshotJournal& files, google::protobuf::Message* into, std::string* why) {
  std::optional<std::string> text;
  if (!files.readSnapshot(&text, why)) return false;
  if (!text) return true;
  google::protobuf::util::JsonParseOptions parse;
  parse.ignore_unknown_fields = true;
  const auto parsed = google::protobuf::util::JsonStringToMessage(*text, into, parse);
  if (!parsed.ok()) {
    // Its first line: the lines after it quote the text around the fault.
    *why = std::string(parsed.message());
    // With no newline, find gives npos, min makes it size(), and nothing is erased.
    why->erase(std::min(why->find('\n'), why->size()));
    return false;
  }
  return true;
}

// The JSON keeps the proto field names and goes to writeSnapshot. what only names the state in the
// error.
bool writeSnapshotMessage(SnapshotJournal& files, const google::protobuf::Message& message, std::string_view what,
                          std::string* error) {
  std::string text;
  google::protobuf::util::JsonPrintOptions print;
  print.preserve_proto_field_names = true;  // on one line: half the size, written in half the time
  if (!google::protobuf::util::MessageToJsonString(message, &text, print).ok()) {
    if (error)
      *error = std::string(what) + " could not be written as a snapshot; its changes stay in " +
               files.journalPath().string();
    return false;
  }
  return files.writeSnapshot(text, error);
}

// Builds the message for a snapshot that will not load. It names the snapshot, the reason and the
// folder, then offers putting back a good copy or moving the snapshot away with the journal so the
// state becomes otherwise.
std::string unreadableSnapshot(const SnapshotJournal& files, std::string_view what, std::string_view why,
                               std::string_view folder, std::string_view otherwise) {
  return std::string(what) + " " + files.snapshotPath().string() + " cannot be read (" + std::string(why) +
         "); nothing in " + std::string(folder) + " was changed: put a good copy in its place, or move it away with " +
         files.journalPath().filename().string() + " to " + std::string(otherwise);
}

}  // namespace velkan::local_gateway::sim
