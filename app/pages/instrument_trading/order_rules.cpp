/*
 * Helpers for the trading pages that touch no widgets. They build the order list, route lookup and
 * cancel request messages from plain values. They turn order type and status codes into text
 * through the records label tables, using "--" for unknown codes. They also form a tag from the
 * list filters and stable-sort rows by a numeric key.
 */
#include "pages/instrument_trading/order_rules.h"

#include <algorithm>

#include "utils/message_rules/records.h"

namespace velkan::instrument_trading {

namespace records = gateway::rules::records;

std::string gridTag(std::optional<int> type, const std::optional<std::string>& investorId,
                    std::optional<std::int64_t> tradingId) {
  const std::string null = "null";
  // Absent parts are written as the literal null. For example, type 2, investor A1 and no trading
  // id give "2_A1_null".
  return (type ? std::to_string(*type) : null) + "_" + (investorId ? *investorId : null) + "_" +
         (tradingId ? std::to_string(*tradingId) : null);
}

std::string typeText(const Order& order) {
  const auto kind = gateway::rules::labelOf(records::orderKindLabels(), order.ordertype());
  const auto side = gateway::rules::labelOf(records::orderDirectionLabels(), order.buydirection());
  // If either code has no label, the result is "--"; otherwise kind K and side S give "K(S)".
  if (!kind || !side) return "--";
  return std::string(*kind) + "(" + std::string(*side) + ")";
}

std::string statusText(std::int32_t status) {
  const auto text = gateway::rules::labelOf(records::orderStatusLabels(), status);
  return text ? std::string(*text) : std::string("--");
}

goproto::quant::admin::InvestorOrderListReq ordersRequest(std::int64_t userId,
                                                          const goproto::quant::admin::PageInfo& page,
                                                          std::optional<int> type,
                                                          const std::optional<std::string>& investorId,
                                                          std::optional<std::int64_t> tradingId) {
  goproto::quant::admin::InvestorOrderListReq req;
  req.set_userid(userId);
  // Only the current page and page size are copied from the given PageInfo.
  req.mutable_page()->set_current(page.current());
  req.mutable_page()->set_pagesize(page.pagesize());
  // Each filter is set only when present, so absent filters stay at the protobuf defaults.
  if (tradingId) req.set_tradingid(*tradingId);
  if (type) req.set_statustype(*type);
  if (investorId) req.set_investorid(*investorId);
  return req;
}

goproto::quant::admin::UserInstrumentTradingListReq routeRequest(std::int64_t userId, const Order& order) {
  goproto::quant::admin::UserInstrumentTradingListReq req;
  req.set_userid(userId);
  req.set_tradingid(order.tradingid());
  return req;
}

goproto::quant::velkan::OrderActionReq cancelRequest(const Order& order) {
  goproto::quant::velkan::OrderActionReq req;
  req.set_tradingid(order.tradingid());
  // A cancel action on the order's own trading id and order id.
  req.set_ordertype(goproto::quant::velkan::ORDER_TYPE_CANCEL);
  req.set_orderid(order.id());
  return req;
}

void sortOrders(std::vector<Order>& rows, const std::function<double(const Order&)>& value, bool ascending) {
  // Descending order swaps the arguments rather than negating the key, so ties keep their prior
  // order in both directions.
  std::stable_sort(rows.begin(), rows.end(), [&](const Order& a, const Order& b) {
    return ascending ? value(a) < value(b) : value(b) < value(a);
  });
}

}  // namespace velkan::instrument_trading
