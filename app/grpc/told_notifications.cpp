/*
 * Keeps notification IDs in a set for lookup and a deque for age, dropping the oldest once more
 * than kRemembered are held.
 */
#include "grpc/told_notifications.h"

namespace velkan::gateway {

bool ToldNotifications::firstTime(std::int64_t id) {
  if (id == 0) return true;
  if (!ids_.insert(id).second) return false;
  order_.push_back(id);
  if (order_.size() > kRemembered) {
    ids_.erase(order_.front());
    order_.pop_front();
  }
  return true;
}

void ToldNotifications::clear() {
  ids_.clear();
  order_.clear();
}

}  // namespace velkan::gateway
