#pragma once
// What the local gateway keeps in its data folder besides its users, sessions and broker book:
// whatever users make or change through its other services (strategies, shares, favourites,
// simulator tasks, templates, uploads, chart configurations and formulas) and the web port its
// addresses name (kept_state.proto). Kept as the book keeps itself, a snapshot ("kept.json") and
// the journal of changes since ("kept.journal"), each change on disk before it is answered, so a
// kill -9 loses nothing that was answered. Each kind holds its own data and lock, takes its part
// of what was kept when it is built, and hands every change here as it makes it:
//
//   KeptAccess access(mutex_, kept_);                    // the kind's lock
//   kept::State change;
//   (*change.mutable_strategies())[id] = record;
//   if (!kept_.keep(change)) return notKept;              // nothing of it kept: not applied either
//   entries_[id] = ...;                                   // applied
//   if (!access.release()) return notKept;                // on disk? waited for outside the lock
//
// A change that cannot be written is refused (Refusal::notKept, answered with the book's text and
// kNotStoredCode), and each storage problem is said once on the error output. Without a data
// folder nothing is kept and every change is taken. Thread-safe.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace velkan::local_gateway::kept {
class State;
}

namespace velkan::local_gateway::sim {

class SnapshotJournal;

// A change refused: the text for the inner envelope, and whether it was refused because it
// could not be kept.
struct Refusal {
  std::string error;
  bool notKept = false;
};
// The refusal of a change that could not be kept.
Refusal notKeptRefusal();

class KeptStore {
 public:
  // Reads what the folder keeps; see unusable(). An empty folder name keeps nothing.
  explicit KeptStore(const std::string& dataDir);
  // A clean stop folds the journal into the snapshot when anything changed.
  ~KeptStore();
  KeptStore(const KeptStore&) = delete;
  KeptStore& operator=(const KeptStore&) = delete;

  // Why the folder cannot be served (empty when it can): a snapshot that cannot be read, a
  // journal that cannot be opened or does not follow the snapshot. Its files are then left as
  // they are, and no change is taken.
  std::string unusable() const;
  // What is kept, all kinds. The kinds read their part of it while they are built, before the
  // gateway serves.
  const kept::State& state() const;

  // Appends one change (see kept_state.proto) to the journal; false when it cannot be written,
  // and then nothing of it is kept. Called under the lock of the kind that changes, which orders
  // its changes.
  bool keep(const kept::State& change);
  // Returns once every change kept so far is on disk; false when the flush failed, after which no
  // change is taken. Called without the kind's lock.
  bool sync();

 private:
  void writeSnapshot();

  std::unique_ptr<SnapshotJournal> files_;  // none without a data folder or when unusable
  std::unique_ptr<kept::State> state_;
  std::string unusable_;
  std::uint64_t openedSeq_ = 0;
  bool flushFailed_ = false;
  mutable std::mutex mutex_;
};

// A kind's lock: letting go of it waits until every change kept so far is on disk, as the book's
// own lock does, so that no answer tells of a change a crash could still lose.
class KeptAccess {
 public:
  KeptAccess(std::mutex& mutex, KeptStore& store) : mutex_(mutex), store_(store) { mutex_.lock(); }
  ~KeptAccess() { release(); }
  KeptAccess(const KeptAccess&) = delete;
  KeptAccess& operator=(const KeptAccess&) = delete;

  // Lets go of the lock and waits for the flush; false when it failed: the change made under the
  // lock may be lost and must not be answered as done.
  bool release() {
    if (released_) return flushed_;
    released_ = true;
    mutex_.unlock();
    flushed_ = store_.sync();
    return flushed_;
  }

 private:
  std::mutex& mutex_;
  KeptStore& store_;
  bool released_ = false;
  bool flushed_ = true;
};

}  // namespace velkan::local_gateway::sim
