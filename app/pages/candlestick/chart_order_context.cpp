/*
 * Keeps one process-wide provider of the trading context and builds the chart's order-list query
 * from that context.
 */
#include "pages/candlestick/chart_order_context.h"

#include "utils/message_rules/admin_market.h"

namespace velkan {

namespace {

ChartOrderContextProvider& provider() {
  // The function-local static is created on first use, so setting the provider never depends on
  // the order in which other statics are initialised.
  static ChartOrderContextProvider p;
  return p;
}

}  // namespace

void setChartOrderContextProvider(ChartOrderContextProvider p) { provider() = std::move(p); }

// An empty provider yields a context with both fields unset.
ChartOrderContext chartOrderContext() { return provider() ? provider()() : ChartOrderContext{}; }

fetch::OrderListQuery chartOrderQuery(std::optional<std::int64_t> userId, const ChartOrderContext& context,
                                      const std::string& exchangeId, const std::string& instrumentId) {
  // The fields follow the query's declaration order, which designated initializers require.
  return {.investorId = context.investorId,
          .statusType = gateway::rules::admin::kFilledOrders,
          .tradingId = context.tradingId,
          .userId = userId,
          .exchangeId = exchangeId,
          .instrumentId = instrumentId};
}

}  // namespace velkan
