#pragma once
// The order list as the gateway answers it (InvestorOrderListReq): the broker book's orders of an
// account and a strategy's own orders go through the same filters and the same paging.
//
//   std::erase_if(orders, [&](const auto& o) { return !sim::listedBy(o, req); });
//   auto rsp = sim::orderListPage(orders, req);

#include <cstdint>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan::local_gateway::sim {

// An order still working (statuses 1 to 4 and 6): the list's StatusType 1, and what may be
// cancelled.
bool workingOrder(std::int32_t status);

// Whether the request lists the order, whoever's it is: of its account, exchange and instrument
// when given; StatusType 1 working orders, 3 orders with traded volume, anything else all.
bool listedBy(const goproto::quant::db_model::Order& order, const goproto::quant::admin::InvestorOrderListReq& req);

// One page of the listed orders (newest first), by the request's page: current from 1, 20 a page
// unless given.
goproto::quant::admin::InvestorOrderListRsp orderListPage(const std::vector<goproto::quant::db_model::Order>& listed,
                                                          const goproto::quant::admin::InvestorOrderListReq& req);

}  // namespace velkan::local_gateway::sim
