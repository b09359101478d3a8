#pragma once
// The simulated notification history of a user: orders, trading signals, back-tests and notices,
// newest first, every other notice with a title only.

#include <cstdint>

#include "goproto/quant/push/push.pb.h"

namespace velkan::local_gateway::sim {

// Notification number `index` of a history of `count`, 0 the newest.
goproto::quant::push::Notification notification(std::int64_t userId, int index, int count);

}  // namespace velkan::local_gateway::sim
