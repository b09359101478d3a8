#pragma once
// Where the chart goes when a day of a deep back-test's report is tapped, without an event loop:
// the chart ends at midnight two days after the tapped day, on the instrument of the first
// order (in list order) placed before that moment.
//
//   TickTimes times(orders);                                  // one per order list, kept with it
//   if (auto plan = planSeek(20240131, orders, times, chart->instrumentId())) { ... }
//
// Days and times are the exchanges' (UTC+8) unless an order's text names its zone, as every page
// shows market times; the machine's zone does not move them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan::deep_test {

using Order = goproto::quant::db_model::Order;

// Midnight at the exchanges of the day two days after `day` (yyyyMMdd), in seconds since the
// epoch; a day beyond the month's end rolls into the next month (20240131 gives 2024-02-02 00:00).
std::int64_t seekEndTime(std::int64_t day);

// The exchanges' day of an epoch time in seconds, as the number yyyyMMdd.
std::int64_t exchangeDay(std::int64_t seconds);

// An ISO 8601 date-time text ("2024-01-05 09:30:00", "2024-01-05T09:30:00.5+08:00",
// "20240105"), in milliseconds since the epoch; the exchanges' time unless it names a zone. None
// when the text is not a date-time.
std::optional<std::int64_t> parseTickTime(std::string_view text);

// The orders' TickTime texts, each read at most once while the list lives, and only as far as a
// seek needs them: taps on a long list do not read it again. `orders` must outlive it.
class TickTimes {
 public:
  TickTimes() = default;
  explicit TickTimes(std::span<const Order> orders) : orders_(orders) {}
  // Milliseconds since the epoch of order `i`; none when unreadable.
  std::optional<std::int64_t> at(std::size_t i);
  std::size_t read() const { return parsed_.size(); }

 private:
  std::span<const Order> orders_;
  std::vector<std::optional<std::int64_t>> parsed_;
};

struct SeekPlan {
  std::int64_t fixedEndTime = 0;  // seconds
  // The first order placed before the end, when it trades another instrument than the chart's:
  // the chart switches to it and marks only its orders.
  std::optional<std::size_t> switchTo;
};

// What a tap on `day` does; none when an order before the first earlier one has an unreadable
// time (nothing changes then). `times` reads `orders`.
std::optional<SeekPlan> planSeek(std::int64_t day, std::span<const Order> orders, TickTimes& times,
                                 std::string_view chartInstrumentId);

// The orders of one instrument, in list order.
std::vector<Order> ordersOf(std::span<const Order> orders, std::string_view instrumentId);

}  // namespace velkan::deep_test
