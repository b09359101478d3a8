// The general app service: instrument search and order lists (token renewal lives with the
// account service).
#include <algorithm>

#include "command/admin_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim_data.h"

namespace velkan::local_gateway {

void registerAdminService(LocalGateway& gateway) {
  using namespace goproto::quant::admin;
  auto& handlers = gateway.handlers();

  handlers.on(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD,
              [](const GetInstrumentCodeListReq& req, const CallInfo&) {
                GetInstrumentCodeListRsp rsp;
                int wanted = req.wantnum() > 0 ? req.wantnum() : 20;
                int skipped = 0;
                for (const auto& i : sim::instruments()) {
                  bool match = i.name.find(req.instrumentname()) != std::string::npos ||
                               i.instrumentId.find(req.instrumentname()) != std::string::npos;
                  if (!match || (!req.exchangeid().empty() && req.exchangeid() != i.exchangeId))
                    continue;
                  rsp.set_total(rsp.total() + 1);
                  if (skipped++ < req.offset() || rsp.infolist_size() >= wanted) continue;
                  auto* info = rsp.add_infolist();
                  info->set_exchangeid(i.exchangeId);
                  info->set_instrumentid(i.instrumentId);
                  info->set_instrumentname(i.name);
                  info->set_productclass(i.productClass);
                }
                return HandlerResult::ok(rsp);
              });

  handlers.on(gateway::cmd::INVESTOR_ORDER_LIST_REQ,
              [](const InvestorOrderListReq& req, const CallInfo& call) {
                if (!call.session) return HandlerResult::error("请先登录");
                // A fixed book of simulated orders, filtered and paged like the real one.
                std::vector<goproto::quant::db_model::Order> book;
                int id = 1;
                for (const auto& i : sim::instruments()) {
                  if (i.productClass != "1") continue;
                  for (int side = 0; side < 2; ++side) {
                    goproto::quant::db_model::Order o;
                    o.set_id(id++);
                    o.set_tradingid(req.tradingid());
                    o.set_userid(call.session->userId);
                    o.set_investorid(req.investorid());
                    o.set_exchangeid(i.exchangeId);
                    o.set_instrumentid(i.instrumentId);
                    o.set_buydirection(side);
                    o.set_ordertype(1);
                    o.set_orderprice(i.basePrice);
                    o.set_ordervolume(1 + side);
                    o.set_ordertradedvolume(1 + side);
                    o.set_pricetraded(i.basePrice);
                    o.set_status(side == 0 ? 3 : 1);
                    o.set_datecreated("2026-12-14T09:3" + std::to_string(side) + ":00");
                    o.set_ticktimestamp(1765676000 + id * 60);
                    book.push_back(o);
                  }
                }
                InvestorOrderListRsp rsp;
                std::vector<goproto::quant::db_model::Order> matching;
                for (const auto& o : book) {
                  if (!req.exchangeid().empty() && o.exchangeid() != req.exchangeid()) continue;
                  if (!req.instrumentid().empty() && o.instrumentid() != req.instrumentid()) continue;
                  if (req.statustype() != 0 && o.status() != req.statustype()) continue;
                  matching.push_back(o);
                }
                int size = req.page().pagesize() > 0 ? req.page().pagesize() : 20;
                int current = std::max(1, req.page().current());
                int begin = (current - 1) * size;
                for (int k = begin; k < int(matching.size()) && k < begin + size; ++k)
                  *rsp.add_orderlist() = matching[k];
                rsp.mutable_page()->set_current(current);
                rsp.mutable_page()->set_pagesize(size);
                rsp.mutable_page()->set_total(int(matching.size()));
                rsp.mutable_page()->set_totalpage((int(matching.size()) + size - 1) / size);
                return HandlerResult::ok(rsp);
              });
}

}  // namespace velkan::local_gateway
