#include "grpc/push_inbox.h"

#include <algorithm>
#include <utility>

#include "command/wire.h"
#include "goproto/quant/push/push.pb.h"

namespace velkan::gateway {

using goproto::quant::msg::Msg;

namespace {
std::size_t sizeOf(const Msg& m) { return m.body().size() + m.errmsg().size() + sizeof(Msg); }

// The ID of a pushed notification, so that one that gives way is counted once however often it
// was sent; 0 when it has none or cannot be read.
std::int64_t notificationId(const Msg& m) {
  goproto::quant::push::Notification n;
  return n.ParseFromString(m.body()) ? n.id() : 0;
}
}  // namespace

bool PushInbox::add(Msg msg) {
  std::lock_guard lock(mutex_);
  makeRoom(sizeOf(msg));
  bytes_ += sizeOf(msg);
  queue_.push_back(std::move(msg));
  if (waking_) return false;
  waking_ = true;
  return true;
}

void PushInbox::makeRoom(std::size_t incoming) {
  auto full = [&] { return queue_.size() + 1 > limits_.messages || bytes_ + incoming > limits_.bytes; };
  while (full() && !queue_.empty()) {
    auto victim =
        std::find_if(queue_.begin(), queue_.end(), [](const Msg& m) { return m.cmd() == kNotificationPushCmd; });
    if (victim != queue_.end()) {
      droppedNotifications_.push_back(notificationId(*victim));
    } else {
      victim = std::find_if(queue_.begin(), queue_.end(), [](const Msg& m) { return m.code() != kSessionEndedCode; });
      if (victim == queue_.end()) break;  // nothing but ends of the session: all of them stay
      ++droppedOthers_;
    }
    bytes_ -= sizeOf(*victim);
    queue_.erase(victim);
  }
}

PushInbox::Batch PushInbox::take(std::size_t max) {
  std::lock_guard lock(mutex_);
  Batch batch;
  const std::size_t n = std::min(max, queue_.size());
  batch.messages.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    bytes_ -= sizeOf(queue_.front());
    batch.messages.push_back(std::move(queue_.front()));
    queue_.pop_front();
  }
  batch.droppedNotifications = std::exchange(droppedNotifications_, {});
  batch.droppedOthers = std::exchange(droppedOthers_, 0);
  batch.more = !queue_.empty();
  if (!batch.more) waking_ = false;
  return batch;
}

}  // namespace velkan::gateway
