#include "local_gateway/sim/notifications.h"

#include <iterator>
#include <string>

namespace velkan::local_gateway::sim {
namespace {

namespace pushpb = goproto::quant::push;

// The newest notification's time; older ones follow every 37 minutes.
constexpr std::int64_t kNewest = 1765760400;
constexpr std::int64_t kStep = 37 * 60;

const char* const kInstruments[] = {"rb2605", "au2606", "IF2603", "m2605", "cu2604", "SR605"};

}  // namespace

pushpb::Notification notification(std::int64_t userId, int index, int count) {
  pushpb::Notification n;
  const int id = count - index;  // the oldest is 1
  n.set_id(userId * 100000 + id);
  n.set_userid(userId);
  n.set_status(index < 5 ? pushpb::Notification_Status_Push : pushpb::Notification_Status_Read);
  n.set_datecreated(kNewest - index * kStep);
  n.set_dateupdated(n.datecreated());
  const std::string instrument = kInstruments[id % std::size(kInstruments)];
  switch (id % 4) {
    case 0:
      n.set_notiftype(pushpb::NOTIFICATION_TYPE_TRADING);
      n.set_title("委托成交 #" + std::to_string(id));
      n.set_content(instrument + " 买入开仓 " + std::to_string(1 + id % 5) + " 手已全部成交");
      break;
    case 1:
      n.set_notiftype(pushpb::NOTIFICATION_TYPE_TRADING);
      n.set_title("交易信号 #" + std::to_string(id));
      n.set_content(instrument + " 出现" + (id % 8 == 1 ? "多头" : "空头") + "信号，策略仅通知未下单");
      break;
    case 2:
      n.set_notiftype(pushpb::NOTIFICATION_TYPE_ACCOUNT);
      n.set_title("回测完成 #" + std::to_string(id));
      n.set_content("策略回测已完成，收益率 " + std::to_string(id % 30) + "%");
      break;
    default:
      n.set_notiftype(pushpb::NOTIFICATION_TYPE_ADMIN);
      n.set_title("系统公告 #" + std::to_string(id));
      // Every other notice has a title only.
      if (id % 8 != 3) n.set_content("系统将于周六 22:00 至 24:00 维护，期间暂停服务");
      break;
  }
  return n;
}

}  // namespace velkan::local_gateway::sim
