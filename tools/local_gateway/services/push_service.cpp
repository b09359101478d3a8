/*
 * Answers the app's notification list for a logged-in user. It reads the user's fills from the
 * broker book, collects the simulator's finished back-tests that have a result, and passes both,
 * with the user's announcement count and the market clock's seconds, to sim::notificationHistory.
 * Then it cuts one page out of that history. The per-user announcement counts sit in a map that
 * mutex_ guards for both setAnnouncements and announcements.
 */
#include "local_gateway/services/push_service.h"

#include <algorithm>

#include "command/push_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/notifications.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {

namespace pushpb = goproto::quant::push;

PushService::PushService(const sim::Market& market, sim::TradingBook& book, sim::SimulatorTasks& simulator)
    : market_(market), book_(book), simulator_(simulator) {
  handlers_.on(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD,
               [this](const goproto::quant::push::NotificationsListReq& req, const CallInfo& call) {
                 if (!call.session) return HandlerResult::error("请先登录");
                 return list(call.session->userId, req.page());
               });
}

void PushService::setAnnouncements(std::int64_t userId, int count) {
  std::lock_guard lock(mutex_);
  // A negative count is stored as 0, so -3 gives a user no announcements.
  announcements_[userId] = std::max(0, count);
}

int PushService::announcements(std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  auto it = announcements_.find(userId);
  return it == announcements_.end() ? kDefaultAnnouncements : it->second;
}

HandlerResult PushService::list(std::int64_t userId, const goproto::quant::admin::PageInfo& page) const {
  const auto fills = book_.fills(userId);
  // A fills refusal from the book is returned before any back-test or paging work.
  if (!fills.ok()) return bookRefusal(fills);
  std::vector<sim::TaskView> backTests;
  for (const auto& task : simulator_.list(userId, {}, {})) {
    if (task.taskstatus() != sim::kTaskFinished) continue;
    if (auto view = simulator_.view(userId, task.id()); view && view->result) backTests.push_back(std::move(*view));
  }
  const auto history =
      sim::notificationHistory(userId, fills.value, backTests, announcements(userId), market_.clock().nowSeconds());

  const int total = static_cast<int>(history.size());
  // With pagesize 0 and current 0, size is 20 and current is 1. With total 45 and current 3, first
  // is 40, rows 40 to 44 are sent and totalpage is 3. With current 5, first is 80 and no rows are
  // sent, but the paging totals still are.
  const int size = page.pagesize() > 0 ? page.pagesize() : 20;
  const int current = std::max(1, page.current());
  pushpb::NotificationsListRsp rsp;
  rsp.set_code("0");
  rsp.set_success(true);
  // This is computed in long long so that (current - 1) * size cannot overflow int for a large
  // page number.
  const long long first = static_cast<long long>(current - 1) * size;
  for (long long i = first; i < std::min<long long>(total, first + size); ++i) *rsp.add_data() = history[i];
  auto* paging = rsp.mutable_page();
  paging->set_current(current);
  paging->set_pagesize(size);
  paging->set_total(total);
  paging->set_totalpage((total + size - 1) / size);
  return HandlerResult::ok(rsp);
}

std::unique_ptr<Service> makePushService(const ServiceSetup& setup) {
  return std::make_unique<PushService>(setup.market, setup.book, setup.simulator);
}

}  // namespace velkan::local_gateway
