/*
 * Keeps the gateway's kept::State in memory and on disk as kept.json plus kept.journal. The
 * constructor reads the snapshot and replays the journal. keep appends each change before merging
 * it, and sync makes changes durable. With an empty dataDir nothing is written; if a file cannot
 * be read, unusable_ says why and every change is refused.
 */
#include "local_gateway/sim/kept_store.h"

#include <filesystem>

#include "local_gateway/sim/durable_file.h"
#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

namespace {

constexpr std::string_view kSnapshotFile = "kept.json";
constexpr std::string_view kJournalFile = "kept.journal";

template <typename Map>
void removeKeys(Map* records, const google::protobuf::RepeatedField<std::int64_t>& keys) {
  for (const auto key : keys) records->erase(key);
}

// Folds one change into what is kept: its records replace those with the same key, its counters
// move on, and what it removed goes.
void merge(kept::State& into, const kept::State& change) {
  // MergeFrom replaces map entries that share a key and copies the change's removal lists, which
  // are then applied and cleared so the kept state never holds them.
  into.MergeFrom(change);
  removeKeys(into.mutable_strategies(), change.removed_strategies());
  removeKeys(into.mutable_tasks(), change.removed_tasks());
  removeKeys(into.mutable_templates(), change.removed_templates());
  into.clear_removed_strategies();
  into.clear_removed_tasks();
  into.clear_removed_templates();
}

}  // namespace

Refusal notKeptRefusal() { return Refusal{std::string(book_text::kNotKept), true}; }

KeptStore::KeptStore(const std::string& dataDir) : state_(std::make_unique<kept::State>()) {
  if (dataDir.empty()) return;
  const std::filesystem::path folder(dataDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // It holds the scripts of encrypted strategies: its owner's alone.
  auto files = std::make_unique<SnapshotJournal>(folder / kSnapshotFile, folder / kJournalFile, /*ownerOnly=*/true);
  std::string why;
  if (!readSnapshotMessage(*files, state_.get(), &why)) {
    // Served in its place, nothing would pass for what the users made; written over, it would be gone.
    unusable_ = unreadableSnapshot(*files, "the kept data", why, dataDir, "start without it");
    state_->Clear();
    return;
  }
  // The snapshot names the last journal record it holds; the field is cleared so the state in
  // memory never carries it.
  const auto keptUpTo = static_cast<std::uint64_t>(state_->journal_seq());
  state_->clear_journal_seq();
  const auto take = [this](std::uint64_t, std::string_view record) {
    kept::State change;
    // A record that does not parse stops the reading, and open then sets it aside with everything
    // after it.
    if (!change.ParseFromArray(record.data(), static_cast<int>(record.size()))) return false;
    merge(*state_, change);
    return true;
  };
  if (!files->open(keptUpTo, take, &why)) {
    unusable_ = why + "; the kept data is not served without the changes kept there";
    state_->Clear();
    return;
  }
  files_ = std::move(files);
  // The destructor writes a snapshot only when records were added after this point.
  openedSeq_ = files_->lastSeq();
  if (!files_->problem().empty()) files_->say(files_->problem());
}

KeptStore::~KeptStore() {
  std::lock_guard lock(mutex_);
  if (files_ && !flushFailed_ && files_->lastSeq() > openedSeq_ && files_->bytes() > 0) writeSnapshot();
}

std::string KeptStore::unusable() const {
  std::lock_guard lock(mutex_);
  return unusable_;
}

const kept::State& KeptStore::state() const { return *state_; }

bool KeptStore::keep(const kept::State& change) {
  std::lock_guard lock(mutex_);
  if (!unusable_.empty()) return false;
  if (!files_) return true;
  std::string error;
  // The state is merged only after the append succeeded, so memory never holds a change the
  // journal lacks.
  if (files_->append(change.SerializeAsString(), &error) == 0) {
    files_->say(error + "; changes are refused while it cannot be written");
    return false;
  }
  merge(*state_, change);
  // A failed snapshot is reported, but the change stays taken because it is already in the
  // journal.
  if (files_->snapshotDue()) writeSnapshot();
  return true;
}

bool KeptStore::sync() {
  if (!files_) return true;
  std::string error;
  // The flush runs outside mutex_, so one flush can cover changes that other callers keep
  // meanwhile; the mutex only guards the failure flag.
  if (files_->sync(&error)) return true;
  std::lock_guard lock(mutex_);
  flushFailed_ = true;
  files_->say(error + "; changes since the last flush may be lost, and no more changes are taken");
  return false;
}

void KeptStore::writeSnapshot() {
  // Called with mutex_ held. journal_seq is set only for the written copy, so a later open replays
  // just the records after it.
  state_->set_journal_seq(static_cast<std::int64_t>(files_->lastSeq()));
  std::string error;
  const bool written = writeSnapshotMessage(*files_, *state_, "the kept data", &error);
  state_->clear_journal_seq();
  if (!written) files_->say(error);
}

}  // namespace velkan::local_gateway::sim
