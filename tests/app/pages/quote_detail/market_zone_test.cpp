// Market times on the back-test pages stand on the exchanges' clock (UTC+8), the clock of the
// gateway's own texts, whatever the machine's zone: one close reads the same on every tab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <QCalendarWidget>

#include "framework/overlay.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "pages/quote_detail/code_logs/code_logs.h"
#include "pages/quote_detail/deep_test/seek_rules.h"
#include "pages/quote_detail/tester_result/profit_rows.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "utils/format/format.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/form_field/pickers.h"

namespace velkan {
namespace {

// The process's zone for one case; the one before comes back after it.
class ProcessZone {
 public:
  explicit ProcessZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ProcessZone() {
    if (before_)
      ::setenv("TZ", before_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  ProcessZone(const ProcessZone&) = delete;
  ProcessZone& operator=(const ProcessZone&) = delete;

 private:
  std::optional<std::string> before_;
};

TEST(MarketZone, BackTestTimesReadTheSameInEveryMachineZone) {
  test::app();
  // A close at 2026-12-08 10:02:59 at the exchanges (02:02:59 UTC), and the order's TickTime as
  // the gateway writes it.
  constexpr std::int64_t kClose = 1796695379;
  constexpr std::int64_t kMidnightTwoDaysOn = 1796832000;  // 2026-12-10 00:00 at the exchanges
  for (const char* zone : {"UTC", "America/New_York", "Europe/Berlin", "Asia/Shanghai"}) {
    SCOPED_TRACE(zone);
    ProcessZone process(zone);
    // 收益明细 and 做单明细 give the same minute.
    EXPECT_EQ(tester_result::profitTimeText(kClose), "2026-12-08 10:02");
    EXPECT_EQ(tester_result::profitTimeText(kClose * 1000), "2026-12-08 10:02");
    EXPECT_EQ(deep_test::parseTickTime("2026-12-08 10:02:59"), kClose * 1000);
    // 代码日志 and the deep back-test list.
    EXPECT_EQ(CodeLogs::timeText(kClose), "2026/12/8 10:02:59");
    EXPECT_EQ(dateTimeString(kClose), "2026-12-08 10:02:59");
    // The chart goes to that day's end at the exchanges.
    EXPECT_EQ(deep_test::exchangeDay(kClose), 20261208);
    EXPECT_EQ(deep_test::seekEndTime(20261208), kMidnightTwoDaysOn);
    // The period fields show the same time, and a day picked in them starts at the exchanges'
    // midnight.
    test::Sandbox sandbox(true);
    goproto::quant::simulator::SubmitSimulatorTaskReq window;
    window.set_starttime(kClose);
    window.set_endtime(kClose);
    auto* shown = new form::DateTimeField(&window, "StartTime", {.withTime = true}, sandbox.root());
    auto* picked = new form::DateTimeField(&window, "EndTime", {}, sandbox.root());
    sandbox.root()->show();
    ASSERT_TRUE(test::waitUntil([&] { return !shown->text().isEmpty() && !picked->text().isEmpty(); }));
    EXPECT_EQ(shown->text(), "2026/12/8 10:02");
    picked->pickDateTime();
    ASSERT_TRUE(test::waitUntil([] { return !Overlay::open().isEmpty(); }));
    auto* picker = qobject_cast<form::DatePicker*>(Overlay::open().last()->content());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2026, 12, 8));
    picker->calendar()->setSelectedDate(QDate(2026, 12, 10));
    picker->accept();
    ASSERT_TRUE(test::waitUntil([&] { return window.endtime() != kClose; }));
    EXPECT_EQ(window.endtime(), kMidnightTwoDaysOn);
    for (Overlay* o : Overlay::open()) o->closeWith();
  }
}

}  // namespace
}  // namespace velkan
