#pragma once
// What the push stream has received and the UI thread has not handled yet. gRPC's thread adds,
// the UI thread takes; a gateway that sends faster than the app handles fills it to its bounds,
// and then the oldest notifications give way (counted, by their IDs), so that neither memory nor
// the UI thread's backlog grows without end. Replies and a session's end are kept over
// notifications.
//
//   if (inbox->add(std::move(msg))) postToUi(drain);   // on gRPC's thread: wake the UI once
//   auto batch = inbox->take(256);                      // on the UI thread

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "goproto/quant/msg/msg.pb.h"

namespace velkan::gateway {

class PushInbox {
 public:
  struct Limits {
    std::size_t messages = 1024;
    std::size_t bytes = 16 * 1024 * 1024;
  };
  struct Batch {
    std::vector<goproto::quant::msg::Msg> messages;
    // The notifications given way since the last batch, by ID (0 for one without, or unreadable).
    std::vector<std::int64_t> droppedNotifications;
    std::uint64_t droppedOthers = 0;
    bool more = false;  // messages remain after this batch
  };

  PushInbox() = default;
  explicit PushInbox(Limits limits) : limits_(limits) {}

  // Adds a received message; true when the inbox was idle, so the consumer has to be woken.
  bool add(goproto::quant::msg::Msg msg);
  // The oldest `max` messages. Taking everything there is leaves the inbox idle: the next add
  // wakes the consumer again.
  Batch take(std::size_t max);

 private:
  // Makes room for `incoming` more bytes: the oldest notification goes first, then the oldest
  // message that does not end the session; the newest message always stays.
  void makeRoom(std::size_t incoming);

  Limits limits_;
  std::mutex mutex_;
  std::deque<goproto::quant::msg::Msg> queue_;
  std::size_t bytes_ = 0;
  std::vector<std::int64_t> droppedNotifications_;
  std::uint64_t droppedOthers_ = 0;
  bool waking_ = false;  // a wake-up is on its way and has not taken everything yet
};

}  // namespace velkan::gateway
