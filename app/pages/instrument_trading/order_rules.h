#pragma once
// The orders tables' Qt-free rules: the grid's registry tag, the cell texts, the page and
// cancellation requests, and the sorting of OrderList.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/velkan/velkan.pb.h"

namespace velkan::instrument_trading {

using Order = goproto::quant::db_model::Order;

// What an orders grid shows: StatusType 1 pending (挂单), 2 orders (委托), 3 filled (成交).
inline constexpr int kPendingOrders = 1;
inline constexpr int kAllOrders = 2;
inline constexpr int kFilledOrders = 3;

// A cancellation may not leave the user waiting longer than this for its outcome.
inline constexpr std::chrono::milliseconds kCancelDeadline{10'000};
// A cancellation that failed before it left, for a reason the gateway did not word.
inline constexpr std::string_view kCancelNotSent = "网络错误，撤单未发出，请稍后重试";
// A cancellation sent whose answer was lost: the grids are read again to show what happened.
inline constexpr std::string_view kCancelUnknown = "撤单结果未知，正在核对委托记录";

// "<type>_<investorID>_<configuration ID>", an absent value written "null": grids shown at once
// with the same tag share one controller.
std::string gridTag(std::optional<int> type, const std::optional<std::string>& investorId,
                    std::optional<std::int64_t> tradingId);

// "开仓(买)"; "--" when OrderType or BuyDirection is outside its table.
std::string typeText(const Order& order);
// The status's text; "--" for a status outside the table.
std::string statusText(std::int32_t status);

// One page of orders: the filters only when given.
goproto::quant::admin::InvestorOrderListReq ordersRequest(std::int64_t userId,
                                                          const goproto::quant::admin::PageInfo& page,
                                                          std::optional<int> type,
                                                          const std::optional<std::string>& investorId,
                                                          std::optional<std::int64_t> tradingId);
// The trading record that routes a cancellation: looked up by the order's own TradingID.
goproto::quant::admin::UserInstrumentTradingListReq routeRequest(std::int64_t userId, const Order& order);
goproto::quant::velkan::OrderActionReq cancelRequest(const Order& order);

// OrderList's sorting: descending from high to low, a missing value counting as 0; rows with
// equal values keep their order.
void sortOrders(std::vector<Order>& rows, const std::function<double(const Order&)>& value, bool ascending);

}  // namespace velkan::instrument_trading
