#pragma once
// The notifications the push stream has told the app of, shown or counted, by their ID: a
// gateway, or a relay before it, that sends one again (replaying what it sent before a cut) does
// not have it shown or counted twice. The latest kRemembered IDs are kept; a notification without
// an ID cannot be told apart from another and is always new.
//
//   if (!told.firstTime(notification.id())) return;   // heard of already
//   show(notification);

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>

namespace velkan::gateway {

class ToldNotifications {
 public:
  static constexpr std::size_t kRemembered = 16384;

  // True the first time `id` comes (always for 0); from then on it is remembered.
  bool firstTime(std::int64_t id);
  // Forgets them all (a new session's stream).
  void clear();

 private:
  std::unordered_set<std::int64_t> ids_;
  std::deque<std::int64_t> order_;  // oldest first
};

}  // namespace velkan::gateway
