#pragma once
// The push service's notification list: each user's history of what happened (sim/notifications.h),
// the fills from the broker book and the finished deep back-tests from the simulator, with the
// broker's announcements published up to the market's clock, newest first, paged as the app asks
// for it. Tests set how many announcements a user has
// (gateway.service<PushService>().setAnnouncements(userId, 45)).

#include <cstdint>
#include <map>
#include <mutex>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/push/push.pb.h"
#include "local_gateway/handler_table.h"
#include "local_gateway/service.h"

namespace velkan::local_gateway {

class PushService final : public Service {
 public:
  // A broker's few.
  static constexpr int kDefaultAnnouncements = 6;

  PushService(const sim::Market& market, sim::TradingBook& book, sim::SimulatorTasks& simulator);

  // How many of the broker's newest announcements `userId` has (kDefaultAnnouncements unless set).
  void setAnnouncements(std::int64_t userId, int count);
  int announcements(std::int64_t userId) const;

 private:
  // The page `page` asks for, with the paging totals; the book's refusal when what it had to write
  // first could not be kept.
  HandlerResult list(std::int64_t userId, const goproto::quant::admin::PageInfo& page) const;

  const sim::Market& market_;
  sim::TradingBook& book_;
  sim::SimulatorTasks& simulator_;
  mutable std::mutex mutex_;
  std::map<std::int64_t, int> announcements_;
};

}  // namespace velkan::local_gateway
