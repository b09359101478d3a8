#pragma once
// A user's notification history, newest first, made of what happened: a notice for each fill the
// broker book made of the user's orders, one for each deep back-test of the user's that finished,
// with its yield, and the broker's announcements published so far (announcements.h). There are no
// notices of trading signals: no strategy here records one. The five newest are unread, the others
// read.

#include <cstdint>
#include <vector>

#include "goproto/quant/push/push.pb.h"
#include "local_gateway/sim/announcements.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway::sim {

// `backTests` are the user's finished deep back-tests; `announcements` how many of the broker's
// newest, published up to `nowSec`, the user has.
std::vector<goproto::quant::push::Notification> notificationHistory(std::int64_t userId,
                                                                    const std::vector<TradingBook::Fill>& fills,
                                                                    const std::vector<TaskView>& backTests,
                                                                    int announcements, std::int64_t nowSec);

}  // namespace velkan::local_gateway::sim
