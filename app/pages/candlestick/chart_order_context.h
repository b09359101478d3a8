#pragma once
// What the chart's order fetch needs of the trading side: the trading account in use and the
// selected position. The trading pages install a provider over their controllers; until then
// (or without an account or a selection) the request names the user and the instrument only.
//
//   setChartOrderContextProvider([] {
//     return ChartOrderContext{.investorId = account.InvestorID(), .tradingId = position.TradingID()};
//   });

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "utils/fetch/fetch.h"

namespace velkan {

struct ChartOrderContext {
  std::optional<std::string> investorId = std::nullopt;  // the current trading account
  std::optional<std::int64_t> tradingId = std::nullopt;  // the selected position's trading record
};

using ChartOrderContextProvider = std::function<ChartOrderContext()>;

// Replaces the provider; an empty one restores the empty context.
void setChartOrderContextProvider(ChartOrderContextProvider provider);
ChartOrderContext chartOrderContext();

// The order-list query of a chart: the filled orders (status type 3) of the user on the chart's
// instrument, narrowed by the context's account and position.
fetch::OrderListQuery chartOrderQuery(std::optional<std::int64_t> userId, const ChartOrderContext& context,
                                      const std::string& exchangeId, const std::string& instrumentId);

}  // namespace velkan
