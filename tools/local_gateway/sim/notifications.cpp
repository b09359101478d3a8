/*
 * Builds a user's notification history from three sources: each fill, each finished deep back-test
 * and each announcement published up to now. The `notice` helper fills the fields every kind
 * shares, and a builder per kind adds the title, text and related id. `notificationHistory`
 * gathers all of them, sorts them newest first and then sets the status from each one's position,
 * so the status always follows the sort.
 */
#include "local_gateway/sim/notifications.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace velkan::local_gateway::sim {
namespace {

namespace pushpb = goproto::quant::push;

// The number of newest notifications left in Push status after the sort; every later one is set to
// Read.
constexpr int kUnread = 5;

std::string lotsText(double lots) {
  char text[32];
  // "%.0f" prints the lots rounded with no decimals, so 2.0 lots reads "2".
  std::snprintf(text, sizeof text, "%.0f", lots);
  return text;
}

// Created and updated both take the event's time, so sorting on datecreated orders the history by
// when things happened.
pushpb::Notification notice(std::int64_t userId, std::int64_t id, pushpb::NotificationType type, std::int64_t atSec) {
  pushpb::Notification n;
  n.set_id(id);
  n.set_userid(userId);
  n.set_notiftype(type);
  n.set_datecreated(atSec);
  n.set_dateupdated(atSec);
  return n;
}

// "rb2505 买入开仓 成交 2 手，委托 5 手已成交 2 手", or "... 委托已全部成交" once it has all.
pushpb::Notification fillNotice(std::int64_t userId, const TradingBook::Fill& fill) {
  const auto& order = fill.order;
  auto n = notice(userId, fill.id, pushpb::NOTIFICATION_TYPE_TRADING, fill.atSec);
  n.set_relateid(order.id());
  n.set_title("委托成交 #" + std::to_string(order.id()));
  std::string text = order.instrumentid() + (fill.bought ? " 买入" : " 卖出") + (fill.opening ? "开仓" : "平仓") +
                     " 成交 " + lotsText(fill.lots) + " 手，";
  // Once tradedSoFar reaches the order's volume, the text says the order is fully traded.
  // Otherwise both counts are shown: with a volume of 5 and 2 traded so far, it reads "委托 5 手已成交 2
  // 手".
  text += fill.tradedSoFar >= order.ordervolume()
              ? std::string("委托已全部成交")
              : "委托 " + lotsText(order.ordervolume()) + " 手已成交 " + lotsText(fill.tradedSoFar) + " 手";
  n.set_content(text + "（账户 " + order.investorid() + "）");
  return n;
}

pushpb::Notification backTestNotice(std::int64_t userId, const TaskView& task) {
  const auto& info = task.info;
  // A back-test is dated by when it ended, and its task id serves as both the notice id and the
  // related id.
  auto n = notice(userId, info.id(), pushpb::NOTIFICATION_TYPE_ACCOUNT, task.endedSec);
  n.set_relateid(info.id());
  n.set_title("回测完成 #" + std::to_string(info.id()));
  char yield[48];
  // The ratio is shown as a percentage with two decimals, so 0.1234 prints "12.34%"; a task with
  // no result shows 0.00%.
  std::snprintf(yield, sizeof yield, "%.2f%%", task.result ? task.result->stat.investyield() * 100 : 0.0);
  // The label is wrapped in corner brackets only when it is set; otherwise nothing is inserted.
  const std::string label = info.tasklabel().empty() ? std::string() : "「" + info.tasklabel() + "」";
  n.set_content("深度回测" + label + "已完成，收益率 " + yield);
  return n;
}

// Number `number` of the user's announcements, 1 the oldest of those listed.
pushpb::Notification announcementNotice(std::int64_t userId, int number, const Announcement& a) {
  // The id is built from the user and the number, so user 7's third announcement gets id 700003.
  auto n = notice(userId, userId * 100000 + number, pushpb::NOTIFICATION_TYPE_ADMIN, a.atSec);
  n.set_title(a.title);
  n.set_content(a.content);
  return n;
}

}  // namespace

std::vector<pushpb::Notification> notificationHistory(std::int64_t userId, const std::vector<TradingBook::Fill>& fills,
                                                      const std::vector<TaskView>& backTests, int announcements,
                                                      std::int64_t nowSec) {
  // `announcements` limits how many of the published announcements are kept.
  const std::vector<Announcement> published = announcementsUpTo(nowSec, announcements);
  std::vector<pushpb::Notification> out;
  out.reserve(fills.size() + backTests.size() + published.size());
  for (const auto& fill : fills) out.push_back(fillNotice(userId, fill));
  for (const auto& task : backTests) out.push_back(backTestNotice(userId, task));
  // The first entry gets the highest number and the last gets 1, so three entries are numbered 3,
  // 2, 1.
  for (std::size_t k = 0; k < published.size(); ++k)
    out.push_back(announcementNotice(userId, static_cast<int>(published.size() - k), published[k]));
  // Of one second, the later fill (the higher row) first.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    // Equal times fall back to the higher id first; stable_sort keeps the gathering order when
    // both match.
    return a.datecreated() != b.datecreated() ? a.datecreated() > b.datecreated() : a.id() > b.id();
  });
  // Positions 0 to 4 get Push, and the rest get Read.
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k].set_status(k < kUnread ? pushpb::Notification_Status_Push : pushpb::Notification_Status_Read);
  return out;
}

}  // namespace velkan::local_gateway::sim
