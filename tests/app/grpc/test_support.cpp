/*
 * Records just each notification's title, so tests can check which notifications arrived.
 */
#include "test_support.h"

#include "goproto/quant/push/push.pb.h"

namespace velkan::gateway::testing {

void FakeHost::notify(const goproto::quant::push::Notification& notification) {
  notifications.push_back(notification.title());
}

}  // namespace velkan::gateway::testing
