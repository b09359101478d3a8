#pragma once
// Files of the local gateway's data folder that a kill -9 or a power cut at any moment leaves
// readable, with every change that was answered still in them.
//
//   replaceFileDurably(dir / "sessions.json", text, &error);   // the whole file, atomically
//
//   AppendJournal journal(dir / "trading_book.journal");
//   journal.open(keptUpTo, [&](std::uint64_t seq, std::string_view record) { apply(record); }, &error);
//   { std::lock_guard lock(m); change(); journal.append(record, &error); }
//   journal.sync(&error);            // outside the lock: waits until the record is on disk
//
// Both are POSIX: the local gateway runs where the tests do.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace velkan::local_gateway::sim {

// Replaces `path` by `content`: written beside it, flushed to disk, renamed over it and the
// folder flushed, so a crash leaves the old file or the new one, whole. `ownerOnly` makes the
// file readable by its owner alone (it holds secrets). False with *error when it failed; the
// old file is then untouched.
bool replaceFileDurably(const std::filesystem::path& path, std::string_view content, std::string* error,
                        bool ownerOnly = false);

// A free name beside `path` for what is set aside from it, never one that holds an earlier copy:
// "<file>.unreadable", then "<file>.unreadable.2", and so on.
std::filesystem::path asideName(const std::filesystem::path& path);
// Moves a file that cannot be read (or whatever stands in its place) to asideName(path), so that
// it is kept for a look and nothing is written over it. False with *error when it stays.
bool setAside(const std::filesystem::path& path, std::filesystem::path* aside, std::string* error);

// An append-only file of numbered records, each framed with its length and a checksum. Appends
// are written at once and made durable by `sync`, which callers run without the lock that orders
// their appends: one flush to disk then covers every record appended meanwhile, so the cost of a
// change does not grow with the number of callers waiting, nor with what the file holds.
class AppendJournal {
 public:
  // Takes one record; false when it cannot, which stops the reading there.
  using Record = std::function<bool(std::uint64_t seq, std::string_view payload)>;

  explicit AppendJournal(std::filesystem::path path);
  ~AppendJournal();
  AppendJournal(const AppendJournal&) = delete;
  AppendJournal& operator=(const AppendJournal&) = delete;

  // Opens the file, creating it, and hands each whole record numbered above `keptUpTo` to
  // `record`, oldest first (those up to it are kept elsewhere already, in a snapshot). A last
  // record cut short (a write the crash interrupted, never answered) is cut off. A record that
  // fails its checksum, or that `record` cannot take, is set aside with everything after it in a
  // copy (asideName) before the file is cut there, and `problem()` tells what was kept and what
  // set aside; when the copy cannot be written nothing is cut and the open fails. Later records
  // are numbered after the last one read and after `keptUpTo`.
  bool open(std::uint64_t keptUpTo, const Record& record, std::string* error);
  // Hands the records written so far, numbered above `keptUpTo`, to `record` again, oldest first:
  // what the file holds once an append failed and was taken back.
  bool replay(std::uint64_t keptUpTo, const Record& record, std::string* error) const;

  // Writes one record; appends are serialised by the caller. Its number, or 0 with *error.
  std::uint64_t append(std::string_view payload, std::string* error);
  // Returns once every record appended before the call is on disk. A flush that failed may have
  // lost any record not yet on disk, whatever a later flush says: from then on every sync and
  // every append fails.
  bool sync(std::string* error);
  // Empties the file once what it held is kept in a snapshot that is on disk; serialised with
  // the appends. Numbering goes on.
  bool clear(std::string* error);

  std::uint64_t lastSeq() const { return nextSeq_ - 1; }
  std::uint64_t bytes() const { return bytes_; }
  // What `open` had to set aside, empty when nothing.
  const std::string& problem() const { return problem_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool broken_ = false;  // a failed append could not be taken back: no more appends
  std::string flushFailure_;  // why a flush failed: no more appends or flushes (under syncMutex_)
  std::uint64_t nextSeq_ = 1;
  std::uint64_t bytes_ = 0;
  std::string problem_;

  std::mutex syncMutex_;
  std::condition_variable synced_;
  std::uint64_t appended_ = 0;  // the last record written
  std::uint64_t durable_ = 0;   // the last record on disk
  bool syncing_ = false;
};

}  // namespace velkan::local_gateway::sim
