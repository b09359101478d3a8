/*
 * Implements the investor order list in three steps. `workingOrder` classifies an order's status,
 * and `listedBy` applies the request's optional account, exchange, instrument and status filters.
 * `orderListPage` cuts one page from the already filtered list and fills in the page totals.
 */
#include "local_gateway/sim/order_list.h"

#include <algorithm>

#include "local_gateway/sim/paging.h"

namespace velkan::local_gateway::sim {

// Statuses 1 to 4 and 6 count as working; 5, 0 and any other value do not.
bool workingOrder(std::int32_t status) { return (status >= 1 && status <= 4) || status == 6; }

bool listedBy(const goproto::quant::db_model::Order& o, const goproto::quant::admin::InvestorOrderListReq& req) {
  if (!req.investorid().empty() && o.investorid() != req.investorid()) return false;
  if (!req.exchangeid().empty() && o.exchangeid() != req.exchangeid()) return false;
  if (!req.instrumentid().empty() && o.instrumentid() != req.instrumentid()) return false;
  // StatusType 1 keeps only working orders and 3 keeps only those with traded volume; any other
  // value adds no status filter.
  if (req.statustype() == 1 && !workingOrder(o.status())) return false;
  if (req.statustype() == 3 && !(o.ordertradedvolume() > 0)) return false;
  return true;
}

goproto::quant::admin::InvestorOrderListRsp orderListPage(const std::vector<goproto::quant::db_model::Order>& listed,
                                                          const goproto::quant::admin::InvestorOrderListReq& req) {
  // A page size of 0 or below falls back to 20, and a current page below 1 is treated as 1.
  const int size = req.page().pagesize() > 0 ? req.page().pagesize() : 20;
  const int current = std::max(1, req.page().current());
  goproto::quant::admin::InvestorOrderListRsp rsp;
  // The offset is computed in 64 bits, so page 3 of size 20 starts at row 40. A page past the end
  // yields no orders but still reports the totals.
  for (auto& o : page(listed, static_cast<std::int64_t>(current - 1) * size, size)) *rsp.add_orderlist() = std::move(o);
  const int total = static_cast<int>(listed.size());
  rsp.mutable_page()->set_current(current);
  rsp.mutable_page()->set_pagesize(size);
  rsp.mutable_page()->set_total(total);
  // This is a ceiling division: 41 orders at 20 a page give 3 pages, and no orders give 0.
  rsp.mutable_page()->set_totalpage((total + size - 1) / size);
  return rsp;
}

}  // namespace velkan::local_gateway::sim
