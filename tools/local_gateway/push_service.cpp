/*
 * Makes up each user's notifications from a count alone and pages them for the list command.
 * Counts are set per user under the mutex, and a user never set gets kDefaultCount. list turns a
 * page request into indices, with index 0 the newest. notification derives every field of one
 * entry from its index and the count, so the same count always gives the same list.
 * registerPushService answers the list command only for a logged-in session.
 */
#include "local_gateway/push_service.h"

#include <algorithm>
#include <string>

#include "command/push_commands.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {
namespace {

namespace pb = goproto::quant::push;

// The newest notification's time; older ones follow every 37 minutes.
constexpr std::int64_t kNewest = 1765760400;
// Index i is dated kNewest minus i times 2220 seconds.
constexpr std::int64_t kStep = 37 * 60;

// Picked by id modulo 6, so ids six apart name the same instrument.
const char* const kInstruments[] = {"rb2605", "au2606", "IF2603", "m2605", "cu2604", "SR605"};

}  // namespace

void PushService::setCount(std::int64_t userId, int count) {
  std::lock_guard lock(mutex_);
  // A negative count is kept as 0.
  counts_[userId] = std::max(0, count);
}

int PushService::count(std::int64_t userId) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(userId);
  return it == counts_.end() ? kDefaultCount : it->second;
}

pb::Notification PushService::notification(std::int64_t userId, int index, int count) {
  pb::Notification n;
  const int id = count - index;  // the oldest is 1
  // Ids stay distinct within a user while the count is below 100000.
  n.set_id(userId * 100000 + id);
  n.set_userid(userId);
  // The five newest are left unread (Push); the rest are Read.
  n.set_status(index < 5 ? pb::Notification_Status_Push : pb::Notification_Status_Read);
  n.set_datecreated(kNewest - index * kStep);
  n.set_dateupdated(n.datecreated());
  const std::string instrument = kInstruments[id % std::size(kInstruments)];
  // Example: count 10 and index 1 give id 9, so kind 1: a long signal (9 % 8 is 1) on
  // kInstruments[3], m2605.
  switch (id % 4) {
    case 0:
      n.set_notiftype(pb::NOTIFICATION_TYPE_TRADING);
      n.set_title("委托成交 #" + std::to_string(id));
      n.set_content(instrument + " 买入开仓 " + std::to_string(1 + id % 5) + " 手已全部成交");
      break;
    case 1:
      n.set_notiftype(pb::NOTIFICATION_TYPE_TRADING);
      n.set_title("交易信号 #" + std::to_string(id));
      n.set_content(instrument + " 出现" + (id % 8 == 1 ? "多头" : "空头") + "信号，策略仅通知未下单");
      break;
    case 2:
      n.set_notiftype(pb::NOTIFICATION_TYPE_ACCOUNT);
      n.set_title("回测完成 #" + std::to_string(id));
      n.set_content("策略回测已完成，收益率 " + std::to_string(id % 30) + "%");
      break;
    default:
      n.set_notiftype(pb::NOTIFICATION_TYPE_ADMIN);
      n.set_title("系统公告 #" + std::to_string(id));
      // Every other notice has a title only.
      if (id % 8 != 3) n.set_content("系统将于周六 22:00 至 24:00 维护，期间暂停服务");
      break;
  }
  return n;
}

pb::NotificationsListRsp PushService::list(std::int64_t userId, const goproto::quant::admin::PageInfo& page) const {
  const int total = count(userId);
  const int size = page.pagesize() > 0 ? page.pagesize() : 20;
  const int current = std::max(1, page.current());
  pb::NotificationsListRsp rsp;
  rsp.set_code("0");
  rsp.set_success(true);
  // Computed in long long so that a large page number times size cannot overflow int. Example:
  // total 45, size 20 and page 3 give indices 40..44 and totalpage 3. A page past the end has no
  // data but still has its paging fields.
  const long long first = static_cast<long long>(current - 1) * size;
  for (long long i = first; i < std::min<long long>(total, first + size); ++i)
    *rsp.add_data() = notification(userId, static_cast<int>(i), total);
  auto* paging = rsp.mutable_page();
  paging->set_current(current);
  paging->set_pagesize(size);
  paging->set_total(total);
  paging->set_totalpage((total + size - 1) / size);
  return rsp;
}

}  // namespace velkan::local_gateway

namespace velkan::local_gateway {

void registerPushService(LocalGateway& gateway) {
  gateway.handlers().on(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD,
                        [&gateway](const goproto::quant::push::NotificationsListReq& req, const CallInfo& call) {
                          if (!call.session) return HandlerResult::error("请先登录");
                          return HandlerResult::ok(gateway.notifications().list(call.session->userId, req.page()));
                        });
}

}  // namespace velkan::local_gateway
