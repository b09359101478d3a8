#include "pages/candlestick/order_buckets.h"

#include <algorithm>

namespace velkan {

namespace {

constexpr int64_t kDay = 86400;

// The first index from 1 on whose key is not below `key`.
size_t firstKeyAtLeast(const std::vector<CandlestickData>& bars, int64_t key) {
  const auto it = std::lower_bound(bars.begin() + 1, bars.end(), key,
                                   [](const CandlestickData& bar, int64_t k) { return bar.timeKey < k; });
  return static_cast<size_t>(it - bars.begin());
}

}  // namespace

int barIndexOfOrder(const std::vector<CandlestickData>& bars, int64_t tickTime, int64_t displayDuration) {
  if (bars.size() < 2) return -1;
  if (displayDuration < kDay) {
    // p < t <= e: the first key reaching t. Its predecessor is below t by the search, except
    // the oldest bar, which may itself reach t.
    const size_t i = firstKeyAtLeast(bars, tickTime);
    return i < bars.size() && bars[i - 1].timeKey < tickTime ? static_cast<int>(i) : -1;
  }
  // e < t <= e + d: the first key from t - d on, which must still be before t.
  const size_t i = firstKeyAtLeast(bars, tickTime - displayDuration);
  return i < bars.size() && bars[i].timeKey < tickTime ? static_cast<int>(i) : -1;
}

OrderMap bucketOrders(const std::vector<CandlestickData>& bars,
                      const std::vector<goproto::quant::db_model::Order>& orders, int64_t displayDuration) {
  OrderMap map;
  for (const auto& order : orders) {
    const int i = barIndexOfOrder(bars, order.ticktimestamp(), displayDuration);
    if (i >= 0) map[bars[static_cast<size_t>(i)].timeKey].push_back(order);
  }
  return map;
}

}  // namespace velkan
