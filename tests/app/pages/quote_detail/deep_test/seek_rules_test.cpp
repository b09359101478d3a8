// Where a tapped report day moves the chart, under a fixed zone (Asia/Shanghai, UTC+8).
#include "pages/quote_detail/deep_test/seek_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "pages/quote_detail/deep_test/poll_gate.h"

namespace velkan::deep_test {
namespace {

// Seconds of a Shanghai wall-clock time.
constexpr std::int64_t shanghai(std::int64_t utcSeconds) { return utcSeconds - 8 * 3600; }
constexpr std::int64_t k20240202 = shanghai(1706832000);  // 2024-02-02 00:00 UTC
constexpr std::int64_t k20250101 = shanghai(1735689600);  // 2025-01-01 00:00 UTC
constexpr std::int64_t k20240317 = shanghai(1710633600);  // 2024-03-17 00:00 UTC

class SeekRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
  }
  static Order order(const char* instrument, const char* tickTime) {
    Order o;
    o.set_instrumentid(instrument);
    o.set_exchangeid(std::string(instrument) == "rb2405" ? "SHFE" : "DCE");
    o.set_ticktime(tickTime);
    return o;
  }
};

TEST_F(SeekRules, EndsAtLocalMidnightTwoDaysAfterTheTappedDay) {
  const struct {
    std::int64_t day;
    std::int64_t end;
  } cases[] = {
      {20240131, k20240202},  // rolls into February
      {20241230, k20250101},  // rolls into the next year
      {20240315, k20240317},
      {20240228, k20240317 - 16 * 86400},  // 2024 is a leap year: 03-01
  };
  for (const auto& c : cases) EXPECT_EQ(seekEndTime(c.day), c.end) << c.day;
}

TEST_F(SeekRules, TheFirstOrdersDayIsItsLocalDay) {
  // 2024-03-15 00:30 in Shanghai is still 03-14 in UTC.
  const std::int64_t justAfterMidnight = shanghai(1710460800) + 1800;
  EXPECT_EQ(exchangeDay(justAfterMidnight), 20240315);
  EXPECT_EQ(seekEndTime(exchangeDay(justAfterMidnight)), k20240317);
}

TEST_F(SeekRules, ReadsIsoDateTimes) {
  const std::int64_t nineThirty = (shanghai(1704412800) + 9 * 3600 + 1800) * 1000;  // 2024-01-05 09:30 local
  const struct {
    const char* text;
    std::optional<std::int64_t> ms;
  } cases[] = {
      {"2024-01-05 09:30:00", nineThirty},
      {"2024-01-05T09:30:00", nineThirty},
      {"2024-01-05 09:30", nineThirty},
      {"2024-01-05 09:30:00.250", nineThirty + 250},
      {"2024-01-05T01:30:00Z", nineThirty},
      {"2024-01-05T09:30:00+08:00", nineThirty},
      {"2024-01-05T03:30:00+0200", nineThirty},
      {"20240105", nineThirty - (9 * 3600 + 1800) * 1000},
      {"", std::nullopt},
      {"2024-13-05 09:30:00", std::nullopt},
      {"2024/01/05 09:30:00", std::nullopt},
      {"2024-01-05 09:30:00 CST", std::nullopt},
      {"not a time", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseTickTime(c.text), c.ms) << c.text;
}

TEST_F(SeekRules, SwitchesToTheInstrumentOfTheFirstEarlierOrderOnly) {
  // Newest first, as the server lists them.
  const std::vector<Order> orders{order("m2405", "2024-03-20 10:00:00"), order("rb2405", "2024-03-16 14:59:00"),
                                  order("m2405", "2024-03-15 09:00:00")};
  TickTimes times(orders);
  const struct {
    std::int64_t day;
    const char* chart;
    std::optional<std::size_t> switchTo;
  } cases[] = {
      {20240315, "m2405", 1},              // ends 03-17: the 03-16 order trades rb2405
      {20240315, "rb2405", std::nullopt},  // already on it: only a reload
      {20240301, "m2405", std::nullopt},   // nothing before 03-03
      {20240320, "m2405", std::nullopt},   // the newest order, on the chart's instrument
  };
  for (const auto& c : cases) {
    const auto plan = planSeek(c.day, orders, times, c.chart);
    ASSERT_TRUE(plan) << c.day;
    EXPECT_EQ(plan->fixedEndTime, seekEndTime(c.day));
    EXPECT_EQ(plan->switchTo, c.switchTo) << c.day << " " << c.chart;
  }
  EXPECT_EQ(times.read(), orders.size()) << "each text read once over all the taps";
  const auto marked = ordersOf(orders, "m2405");
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[1].ticktime(), "2024-03-15 09:00:00");
}

TEST_F(SeekRules, AnUnreadableTimeBeforeTheMatchChangesNothing) {
  const std::vector<Order> orders{order("m2405", "bad"), order("rb2405", "2024-03-15 09:00:00")};
  TickTimes times(orders);
  EXPECT_FALSE(planSeek(20240315, orders, times, "m2405"));
  // After the match it is never read.
  const std::vector<Order> later{order("rb2405", "2024-03-15 09:00:00"), order("m2405", "bad")};
  TickTimes laterTimes(later);
  EXPECT_TRUE(planSeek(20240315, later, laterTimes, "m2405"));
  EXPECT_EQ(laterTimes.read(), 1u);
}

TEST(PollGate, OnePollOutstandingAndEarlierRunsDropped) {
  PollGate gate;
  const auto first = gate.begin();
  ASSERT_TRUE(first);
  EXPECT_FALSE(gate.begin()) << "a tick while a poll is out sends nothing";
  EXPECT_TRUE(gate.firstFetch("http://h/orders.gz"));
  EXPECT_FALSE(gate.firstFetch("http://h/orders.gz")) << "each file once per run";

  gate.restart();  // re-test while the first poll is out
  EXPECT_FALSE(gate.current(*first));
  const auto second = gate.begin();
  ASSERT_TRUE(second);
  gate.end(*first);  // the late reply of the first run ends nothing
  EXPECT_TRUE(gate.outstanding());
  EXPECT_TRUE(gate.firstFetch("http://h/orders.gz"));
  gate.end(*second);
  EXPECT_FALSE(gate.outstanding());

  const auto third = gate.begin();
  gate.close();
  EXPECT_FALSE(gate.current(*third));
  EXPECT_FALSE(gate.begin());
}

}  // namespace
}  // namespace velkan::deep_test
