#include "local_gateway/services/push_service.h"

#include <algorithm>

#include "command/push_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/notifications.h"

namespace velkan::local_gateway {

namespace pushpb = goproto::quant::push;

PushService::PushService() {
  handlers_.on(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD,
               [this](const goproto::quant::push::NotificationsListReq& req, const CallInfo& call) {
                 if (!call.session) return HandlerResult::error("请先登录");
                 return HandlerResult::ok(list(call.session->userId, req.page()));
               });
}

void PushService::setCount(std::int64_t userId, int count) {
  std::lock_guard lock(mutex_);
  counts_[userId] = std::max(0, count);
}

int PushService::count(std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(userId);
  return it == counts_.end() ? kDefaultCount : it->second;
}

pushpb::NotificationsListRsp PushService::list(std::int64_t userId, const goproto::quant::admin::PageInfo& page) const {
  const int total = count(userId);
  const int size = page.pagesize() > 0 ? page.pagesize() : 20;
  const int current = std::max(1, page.current());
  pushpb::NotificationsListRsp rsp;
  rsp.set_code("0");
  rsp.set_success(true);
  const long long first = static_cast<long long>(current - 1) * size;
  for (long long i = first; i < std::min<long long>(total, first + size); ++i)
    *rsp.add_data() = sim::notification(userId, static_cast<int>(i), total);
  auto* paging = rsp.mutable_page();
  paging->set_current(current);
  paging->set_pagesize(size);
  paging->set_total(total);
  paging->set_totalpage((total + size - 1) / size);
  return rsp;
}

std::unique_ptr<Service> makePushService(const ServiceSetup&) { return std::make_unique<PushService>(); }

}  // namespace velkan::local_gateway
