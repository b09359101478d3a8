#include "test_support.h"

namespace velkan::gateway::testing {

void FakeHost::notify(const goproto::quant::push::Notification&) {
  notifications.push_back("notification");
}

}  // namespace velkan::gateway::testing
