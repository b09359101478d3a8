/*
 * Keeps a run counter, an outstanding-poll flag and the run's fetched addresses; restart and close
 * bump the counter, which makes every earlier ticket stale.
 */
#include "pages/quote_detail/deep_test/poll_gate.h"

namespace velkan::deep_test {

std::optional<PollGate::Ticket> PollGate::begin() {
  if (closed_ || outstanding_) return std::nullopt;
  outstanding_ = true;
  return Ticket{run_};
}

void PollGate::end(Ticket ticket) {
  // A stale ticket must not clear the flag that a newer run's poll has set.
  if (ticket.run == run_) outstanding_ = false;
}

void PollGate::restart() {
  ++run_;
  outstanding_ = false;
  fetched_.clear();
}

void PollGate::close() {
  closed_ = true;
  ++run_;
  outstanding_ = false;
}

bool PollGate::firstFetch(std::string_view address) {
  if (fetched_.contains(address)) return false;
  fetched_.emplace(address);
  return true;
}

}  // namespace velkan::deep_test
