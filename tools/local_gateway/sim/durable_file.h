#pragma once
// Files of the local gateway's data folder that a kill -9 or a power cut at any moment leaves
// readable, with every change that was answered still in them.
//
//   replaceFileDurably(dir / "sessions.json", text, &error);   // the whole file, atomically
//
//   SnapshotJournal files(dir / "trading_book.json", dir / "trading_book.journal");
//   files.readSnapshot(&text, &why);                      // the whole state as of some change
//   files.open(keptUpTo, [&](std::uint64_t seq, std::string_view record) { return apply(record); }, &error);
//   { std::lock_guard lock(m); change(); files.append(record, &error); if (files.snapshotDue()) ... }
//   files.sync(&error);              // outside the lock: waits until the record is on disk
//
// All are POSIX: the local gateway runs where the tests do.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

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
// Removes the new copy a kill inside replaceFileDurably left beside `path` ("<file>.new"), whole or
// not: the file it was to replace is still there as it was.
void removeLeftover(const std::filesystem::path& path);

// An append-only file of numbered records, each framed with its length and a checksum. Appends
// are written at once and made durable by `sync`, which callers run without the lock that orders
// their appends: one flush to disk then covers every record appended meanwhile, so the cost of a
// change does not grow with the number of callers waiting, nor with what the file holds.
class AppendJournal {
 public:
  // Takes one record; false when it cannot, which stops the reading there.
  using Record = std::function<bool(std::uint64_t seq, std::string_view payload)>;

  // `ownerOnly`: the file is readable by its owner alone (it holds secrets).
  explicit AppendJournal(std::filesystem::path path, bool ownerOnly = false);
  ~AppendJournal();
  AppendJournal(const AppendJournal&) = delete;
  AppendJournal& operator=(const AppendJournal&) = delete;

  // Opens the file, creating it, and hands each whole record numbered above `keptUpTo` to
  // `record`, oldest first (those up to it are kept elsewhere already, in a snapshot). A last
  // record cut short (a write the crash interrupted, never answered) is cut off. A record that
  // fails its checksum, or that `record` cannot take, is set aside with everything after it in a
  // copy (asideName) before the file is cut there, and `problem()` tells what was kept and what
  // set aside; when the copy cannot be written nothing is cut and the open fails. Records above
  // `keptUpTo` must follow it without a gap: a record missing between them (the snapshot that
  // held it gone, or an older one put back) fails the open, and nothing is cut. Later records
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
  // The number of the record after a gap that failed `open`; 0 when there was none.
  std::uint64_t gapAt() const { return gapAt_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool ownerOnly_ = false;
  int fd_ = -1;
  bool broken_ = false;       // a failed append could not be taken back: no more appends
  std::string flushFailure_;  // why a flush failed: no more appends or flushes (under syncMutex_)
  std::uint64_t nextSeq_ = 1;
  std::uint64_t bytes_ = 0;
  std::string problem_;
  std::uint64_t gapAt_ = 0;

  std::mutex syncMutex_;
  std::condition_variable synced_;
  std::uint64_t appended_ = 0;  // the last record written
  std::uint64_t durable_ = 0;   // the last record on disk
  bool syncing_ = false;
};

// A whole state kept as a snapshot and the journal of the changes since, each change on disk
// before it is answered: the broker book ("trading_book.json" and ".journal") and the gateway's
// other kept data ("kept.json" and ".journal"). The snapshot's format is its owner's, and it
// names the last change it holds. Not thread-safe but for `sync`, as AppendJournal.
class SnapshotJournal {
 public:
  // The journal is folded into a new snapshot once it outgrows both `foldAt` and twice the last
  // snapshot: writing snapshots then costs a fixed share of what the changes wrote.
  static constexpr std::uint64_t kFoldAt = 16u << 20;

  SnapshotJournal(std::filesystem::path snapshot, std::filesystem::path journal, bool ownerOnly = false,
                  std::uint64_t foldAt = kFoldAt);

  // The snapshot's text into *text, nullopt when there is none. False with *why (the reason
  // alone) when it is there but cannot be read: not a file, empty, unreadable.
  bool readSnapshot(std::optional<std::string>* text, std::string* why);
  // Opens the journal behind a snapshot that holds every change up to `keptUpTo` (0 when there is
  // none) and hands the later ones to `record` (see AppendJournal::open). A journal whose changes
  // do not follow the snapshot fails it, both files named, and nothing is written. Once open, the
  // new copy of a snapshot that a kill left is removed.
  bool open(std::uint64_t keptUpTo, const AppendJournal::Record& record, std::string* error);
  bool replay(std::uint64_t keptUpTo, const AppendJournal::Record& record, std::string* error) const {
    return journal_.replay(keptUpTo, record, error);
  }
  std::uint64_t append(std::string_view payload, std::string* error) { return journal_.append(payload, error); }
  bool sync(std::string* error) { return journal_.sync(error); }

  // Whether the journal is to be folded into a new snapshot now. After a snapshot that could not
  // be written, not before the journal has doubled since: a snapshot is built from the whole
  // state, and trying again on every change would cost far more than the changes.
  bool snapshotDue() const;
  // Replaces the snapshot by `text`, which holds every change up to lastSeq(), and empties the
  // journal. False with *error, saying what was kept where, when either could not be done.
  bool writeSnapshot(std::string_view text, std::string* error);

  std::uint64_t lastSeq() const { return journal_.lastSeq(); }
  std::uint64_t bytes() const { return journal_.bytes(); }
  const std::string& problem() const { return journal_.problem(); }
  const std::filesystem::path& snapshotPath() const { return snapshot_; }
  const std::filesystem::path& journalPath() const { return journal_.path(); }

  // Says a storage problem on the error output, the first time it happens.
  void say(const std::string& problem);

 private:
  std::filesystem::path snapshot_;
  bool ownerOnly_;
  std::uint64_t foldAt_;
  AppendJournal journal_;
  std::uint64_t snapshotBytes_ = 0;
  std::uint64_t retryAt_ = 0;  // the journal's size from which a failed snapshot is tried again
  std::set<std::string> said_;
};

// The snapshots of the book and of the other kept data are protobuf records written as JSON, read
// and written the same way by both.

// The snapshot into *into, left as it is when there is none. False with *why (the reason alone)
// when it is there but cannot be read. Fields it does not know are passed over: a snapshot that a
// newer gateway wrote is still read.
bool readSnapshotMessage(SnapshotJournal& files, google::protobuf::Message* into, std::string* why);
// Writes `message` as the new snapshot (see SnapshotJournal::writeSnapshot). False with *error
// when it could not be, `what` naming the state in it ("the book").
bool writeSnapshotMessage(SnapshotJournal& files, const google::protobuf::Message& message, std::string_view what,
                          std::string* error);
// What the owner of a snapshot that cannot be read says: `what` names the state ("the saved
// book"), `why` is readSnapshotMessage's reason, `folder` the data folder and `otherwise` what
// moving both files away leads to ("start with a new book").
std::string unreadableSnapshot(const SnapshotJournal& files, std::string_view what, std::string_view why,
                               std::string_view folder, std::string_view otherwise);

}  // namespace velkan::local_gateway::sim
