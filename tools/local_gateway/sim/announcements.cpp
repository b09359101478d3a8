#include "local_gateway/sim/announcements.h"

#include <algorithm>
#include <array>
#include <set>

#include "command/wire.h"
#include "local_gateway/sim/calendar.h"

namespace velkan::local_gateway::sim {
namespace {

constexpr std::int64_t kDaySec = 86'400;

// The second of a Beijing day (days since the epoch) at hh:mm.
std::int64_t beijingSec(std::int64_t day, int hour, int minute) {
  return day * kDaySec + hour * 3600 + minute * 60 - gateway::kExchangeUtcOffsetSeconds;
}

// The Beijing day of a second.
std::int64_t beijingDay(std::int64_t sec) {
  const std::int64_t local = sec + gateway::kExchangeUtcOffsetSeconds;
  return local / kDaySec - (local % kDaySec < 0);
}

int yearOf(std::int64_t day) { return ymdFromDays(day) / 10000; }

bool closedForWeekend(std::int64_t day) { return weekday(day) == 0 || weekday(day) == 6; }

// "10月8日"
std::string monthDay(std::int64_t day) {
  const int ymd = ymdFromDays(day);
  return std::to_string(ymd / 100 % 100) + "月" + std::to_string(ymd % 100) + "日";
}

// "10月8日（星期三）"
std::string noticeDayText(std::int64_t day) {
  static constexpr std::array<const char*, 7> kWeekdays = {"星期日", "星期一", "星期二", "星期三",
                                                           "星期四", "星期五", "星期六"};
  return monthDay(day) + "（" + kWeekdays[weekday(day)] + "）";
}

// The first day of the Spring Festival (正月初一) by year, where known.
int springFestival(int year) {
  static constexpr std::array<int, 16> kFirstDays = {20200125, 20210212, 20220201, 20230122, 20240210, 20250129,
                                                     20260217, 20270206, 20280126, 20290213, 20300203, 20310123,
                                                     20320211, 20330131, 20340219, 20350208};
  for (int d : kFirstDays)
    if (d / 10000 == year) return d;
  return 0;
}

struct Holiday {
  const char* name;
  std::int64_t first, last;  // the days the exchanges close, in days since the epoch
};

// The long holidays of a year whose closing takes trading days.
std::vector<Holiday> holidays(int year) {
  std::vector<Holiday> out;
  const auto add = [&](const char* name, int firstYmd, int days) {
    const std::int64_t first = daysFromYmd(firstYmd);
    bool trades = false;
    for (int k = 0; k < days; ++k) trades = trades || !closedForWeekend(first + k);
    if (trades) out.push_back({name, first, first + days - 1});
  };
  add("元旦", year * 10000 + 101, 1);
  if (const int spring = springFestival(year)) add("春节", ymdFromDays(daysFromYmd(spring) - 1), 7);
  add("劳动节", year * 10000 + 501, 5);
  add("国庆节", year * 10000 + 1001, 7);
  return out;
}

std::int64_t weekdayBefore(std::int64_t day) {
  do --day;
  while (closedForWeekend(day));
  return day;
}

std::int64_t weekdayAfter(std::int64_t day) {
  do ++day;
  while (closedForWeekend(day));
  return day;
}

Announcement holidayNotice(int year, const Holiday& h) {
  // A week ahead, on a trading day.
  std::int64_t published = h.first - 7;
  while (closedForWeekend(published)) --published;
  const std::string closed =
      h.first == h.last ? noticeDayText(h.first) : noticeDayText(h.first) + "至" + noticeDayText(h.last);
  return {beijingSec(published, 16, 30), "关于" + std::to_string(year) + "年" + h.name + "休市安排的通知",
          "根据各期货交易所" + std::to_string(year) + "年" + h.name + "休市安排，" + closed + "休市，" +
              noticeDayText(weekdayAfter(h.last)) + "起照常开市。" + noticeDayText(weekdayBefore(h.first)) +
              "晚上不进行夜盘交易，当日日盘照常。休市期间暂停银期转账，请客户提前做好资金安排，合理控制持仓风险。"};
}

// Published on the last trading day of the quarter before.
Announcement marginNotice(int year, int quarter) {
  const int before = quarter == 1 ? (year - 1) * 100 + 12 : year * 100 + (quarter - 1) * 3;
  std::int64_t published = daysFromYmd(addMonths(before, 1) * 100 + 1) - 1;
  while (closedForWeekend(published)) --published;
  const std::string period = std::to_string(year) + "年第" + std::to_string(quarter) + "季度";
  return {beijingSec(published, 17, 0), "关于" + period + "客户保证金标准的公告",
          period +
              "，本公司客户期货交易保证金继续按交易所保证金标准加收2个百分点收取，最低为合约价值的8%，最高为15%；"
              "卖出期权的保证金按交易所规则收取。持仓保证金按最新价计算，风险度超过100%的账户请及时追加保证金或"
              "自行减仓。"};
}

// The month's second Saturday, announced on the Thursday before.
Announcement upgradeNotice(int year, int month) {
  const std::int64_t saturday = nthWeekdayOfMonth(year, month, 6, 2);
  return {beijingSec(saturday - 2, 15, 40), "关于" + monthDay(saturday) + "交易系统升级的通知",
          "为提升交易系统的性能与稳定性，本公司定于" + noticeDayText(saturday) +
              "8:00至18:00对交易系统进行升级。升级期间暂停网上开户、银期转账、交易账户登录及资金查询服务，" +
              noticeDayText(saturday + 2) + "开盘前恢复。请客户提前做好资金和持仓安排，由此带来的不便敬请谅解。"};
}

// Every announcement of a year's calendar: those published from the December before (the notice of
// 元旦) to its own December.
std::vector<Announcement> yearOfAnnouncements(int year) {
  std::vector<Announcement> out;
  std::set<std::int64_t> closed;
  for (const Holiday& h : holidays(year)) {
    out.push_back(holidayNotice(year, h));
    for (std::int64_t d = h.first; d <= h.last; ++d) closed.insert(d);
  }
  for (int quarter = 1; quarter <= 4; ++quarter) out.push_back(marginNotice(year, quarter));
  for (int month = 1; month <= 12; ++month) {
    Announcement a = upgradeNotice(year, month);
    // Nothing is published on a day the exchanges are closed.
    if (!closed.count(beijingDay(a.atSec))) out.push_back(std::move(a));
  }
  return out;
}

}  // namespace

std::vector<Announcement> announcementsUpTo(std::int64_t nowSec, int count) {
  std::vector<Announcement> out;
  if (count <= 0) return out;
  const int newest = yearOf(beijingDay(nowSec)) + 1;  // its 元旦 notice may be out already
  constexpr int kFirstYear = 1971;
  for (int year = newest; year >= kFirstYear; --year) {
    for (Announcement& a : yearOfAnnouncements(year))
      if (a.atSec <= nowSec) out.push_back(std::move(a));
    // A year's list holds everything published from its first day on: once the years down to
    // this one hold `count` from there, no earlier year adds one.
    const std::int64_t complete = beijingSec(daysFromYmd(year * 10000 + 101), 0, 0);
    const auto held = std::count_if(out.begin(), out.end(), [&](const Announcement& a) { return a.atSec >= complete; });
    if (held >= count) break;
  }
  std::sort(out.begin(), out.end(), [](const Announcement& a, const Announcement& b) { return a.atSec > b.atSec; });
  if (out.size() > static_cast<std::size_t>(count)) out.resize(static_cast<std::size_t>(count));
  return out;
}

}  // namespace velkan::local_gateway::sim
