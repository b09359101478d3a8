// Market times on the back-test pages and the chart views stand on the exchanges' clock (UTC+8),
// the clock of the gateway's own texts, whatever the machine's zone: one close reads the same on
// every tab, on the chart's axis, in its info window and in the tick list.
#include <gtest/gtest.h>

#include <QCalendarWidget>

#include "candlestick_chart/time_scales.h"
#include "framework/overlay.h"
#include "goproto/quant/simulator/simulator.pb.h"
#include "pages/candlestick/info_window.h"
#include "pages/quote_detail/code_logs/code_logs.h"
#include "pages/quote_detail/deep_test/seek_rules.h"
#include "pages/quote_detail/tester_result/profit_rows.h"
#include "pages/quote_detail/tick_list.h"
#include "process_zone.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "utils/format/format.h"
#include "widgets/form_field/date_time_field.h"
#include "widgets/form_field/pickers.h"

namespace velkan {
namespace {

using test::ProcessZone;

// Machines west of the exchanges by a day's part, on their side of midnight UTC, and at the
// exchanges themselves.
const char* const kMachineZones[] = {"UTC", "America/New_York", "Europe/Berlin", "Asia/Shanghai"};

// A close at 2026-12-08 10:02:59 at the exchanges (02:02:59 UTC).
constexpr std::int64_t kClose = 1796695379;

TEST(MarketZone, BackTestTimesReadTheSameInEveryMachineZone) {
  test::app();
  // The order's TickTime as the gateway writes it.
  constexpr std::int64_t kMidnightTwoDaysOn = 1796832000;  // 2026-12-10 00:00 at the exchanges
  for (const char* zone : kMachineZones) {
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

// The chart's time axis and info window and the tick list beside them: an intraday bar and a tick
// at the close, and the daily bar of that trading day, which starts at the exchanges' midnight
// (16:00 UTC the day before) and is named by that day, never by the calendar day before.
TEST(MarketZone, ChartAndTickTimesReadTheSameInEveryMachineZone) {
  test::app();
  constexpr std::int64_t kTradingDay = 1796659200;  // 2026-12-08 00:00 at the exchanges
  const auto barAt = [](std::int64_t seconds) {
    CandlestickData bar;
    bar.time = ChartTime(std::chrono::seconds(seconds));
    bar.timeKey = seconds;
    return bar;
  };
  // Two ticks, newest first: the newer one trades and has its row.
  google::protobuf::RepeatedPtrField<goproto::quant::quote::Tick> ticks;
  for (const auto& [ms, volume] : {std::pair{kClose * 1000 + 500, 12.0}, std::pair{kClose * 1000 - 500, 10.0}}) {
    auto* tick = ticks.Add();
    tick->set_timestamp(ms);
    tick->set_volume(volume);
    tick->set_lastprice(3500);
  }
  for (const char* zone : kMachineZones) {
    SCOPED_TRACE(zone);
    ProcessZone process(zone);
    EXPECT_EQ(TimeScales::label(barAt(kClose)), "12-08 10:02");
    EXPECT_EQ(TimeScales::label(barAt(kTradingDay)), "12-08 00:00");
    EXPECT_EQ(InfoWindow(barAt(kClose), true).values().value(0), "2026-12-08 10:02:59");
    EXPECT_EQ(InfoWindow(barAt(kTradingDay), true).values().value(0), "2026-12-08 00:00:00");

    TickBook book;
    ASSERT_EQ(book.appendPage(ticks), 1u);
    TickListModel model(book);
    model.rowsAppended(book.rows().size());
    EXPECT_EQ(model.index(0, TickListModel::time).data().toString(), "10:02:59");
  }
}

}  // namespace
}  // namespace velkan
