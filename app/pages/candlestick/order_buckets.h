#pragma once
// Orders on the chart: which bar each order belongs to, for the order marks and the info window.
//
//   OrderMap map = bucketOrders(chart.data(), orders, 300);
//   for (const Order& o : map[bar.timeKey]) ...

#include <cstdint>
#include <map>
#include <vector>

#include "candlestick_chart/candlestick_data.h"
#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan {

// A bar's orders under the bar's timeKey, each list in the order the orders came.
using OrderMap = std::map<int64_t, std::vector<goproto::quant::db_model::Order>>;

// Bars of a day or longer start at their key: an order belongs to the bar whose start is before
// it by at most one duration. Shorter bars end at their key: an order belongs to the bar whose
// key it reaches and whose predecessor's key it passed. The oldest bar never takes an order (its
// span is not known), and an order no bar takes is left out. `bars` are oldest first with
// ascending keys; each order is placed by a binary search on them (TickTimestamp in seconds).
OrderMap bucketOrders(const std::vector<CandlestickData>& bars,
                      const std::vector<goproto::quant::db_model::Order>& orders, int64_t displayDuration);

// The index of the bar that takes an order at `tickTime`, or -1.
int barIndexOfOrder(const std::vector<CandlestickData>& bars, int64_t tickTime, int64_t displayDuration);

}  // namespace velkan
