#pragma once
// The polls of one followed back-test task, without an event loop: at most one poll (with the
// record downloads it starts) outstanding, so a slow gateway never gets a pile of requests and an
// older reply never overwrites a newer one; a re-test starts a new run and closing ends them all,
// and a reply of an earlier run changes nothing. Each record file is fetched once per run.
//
//   if (auto ticket = gate.begin()) send().then([=] { if (gate.current(*ticket)) ...; gate.end(*ticket); });

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velkan::deep_test {

class PollGate {
 public:
  struct Ticket {
    int run = 0;
  };

  // A new poll, or none while one is outstanding or after closing.
  std::optional<Ticket> begin();
  // The poll's replies still count: its run is the current one and nothing was closed.
  bool current(Ticket ticket) const { return ticket.run == run_ && !closed_; }
  // The poll (and what it started) has ended; a poll of an earlier run ends nothing.
  void end(Ticket ticket);
  // A re-test: the outstanding poll no longer counts, and every file may be fetched again.
  void restart();
  // The page is gone: nothing counts any more.
  void close();

  bool outstanding() const { return outstanding_; }
  bool closed() const { return closed_; }
  // True the first time `address` is asked for in this run.
  bool firstFetch(std::string_view address);

 private:
  int run_ = 0;
  bool outstanding_ = false;
  bool closed_ = false;
  std::set<std::string, std::less<>> fetched_;
};

}  // namespace velkan::deep_test
