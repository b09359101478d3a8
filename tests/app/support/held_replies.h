#pragma once
// Replies of one command that wait until the test lets them go: what a page shows while its
// request is out, without guessing how long the gateway takes. The replies that come are the
// test's `answer`: the service's own handler is set aside for the rest of the gateway's life, and
// once released every later request of the command is answered at once.
//
//   test::HeldReplies held(*gateway_, gateway::kSelectorAccount, 4405,
//                          [](const CallInfo&) { return HandlerResult::error("验证码错误"); });
//   test::keyToFocus(Qt::Key_Return);
//   ASSERT_TRUE(waitUntil([&] { return held.waiting() == 1; }));
//   ...                // the page while the request is out
//   held.release();    // every reply goes, and every later one at once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "local_gateway/local_gateway.h"

namespace velkan::test {

class HeldReplies {
 public:
  HeldReplies(local_gateway::LocalGateway& gateway, std::uint32_t selector, std::uint32_t cmd,
              local_gateway::Handler answer)
      : state_(std::make_shared<State>()) {
    gateway.handlers().add(selector, cmd,
                           [state = state_, answer = std::move(answer)](const local_gateway::CallInfo& call) {
                             {
                               std::unique_lock lock(state->mutex);
                               ++state->waiting;
                               state->released.wait(lock, [&] { return state->open; });
                               --state->waiting;
                             }
                             return answer(call);
                           });
  }
  // The gateway's threads never stay caught in a hold that the test left.
  ~HeldReplies() { release(); }
  HeldReplies(const HeldReplies&) = delete;
  HeldReplies& operator=(const HeldReplies&) = delete;

  void release() {
    {
      std::lock_guard lock(state_->mutex);
      state_->open = true;
    }
    state_->released.notify_all();
  }
  // Requests that came and wait for their reply.
  int waiting() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    int waiting = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace velkan::test
