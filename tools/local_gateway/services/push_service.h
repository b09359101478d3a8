#pragma once
// The push service's notification list: a history of simulated notifications for every user
// (orders, trading signals, back-tests and notices, newest first, some without a text), paged
// as the app asks for it. Tests set how many a user has
// (gateway.service<PushService>().setCount(userId, 45)).

#include <cstdint>
#include <map>
#include <mutex>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/push/push.pb.h"
#include "local_gateway/service.h"

namespace velkan::local_gateway {

class PushService final : public Service {
 public:
  static constexpr int kDefaultCount = 300;

  PushService();

  // How many notifications `userId` has (kDefaultCount unless set).
  void setCount(std::int64_t userId, int count);
  int count(std::int64_t userId) const;
  // The page `page` asks for, with the paging totals.
  goproto::quant::push::NotificationsListRsp list(std::int64_t userId,
                                                  const goproto::quant::admin::PageInfo& page) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::int64_t, int> counts_;
};

}  // namespace velkan::local_gateway
