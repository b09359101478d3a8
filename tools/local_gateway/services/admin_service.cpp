// The general app service: instrument search and order lists (token renewal lives with the
// account service).
#include <algorithm>

#include "command/admin_commands.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"
#include "local_gateway/services/chart_service.h"
#include "local_gateway/sim/chart_orders.h"
#include "local_gateway/sim/instruments.h"
#include "local_gateway/sim/orders.h"

namespace velkan::local_gateway {
namespace {

using namespace goproto::quant::admin;

class AdminService final : public Service {
 public:
  AdminService() {
    handlers_.on(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD,
                 [](const GetInstrumentCodeListReq& req, const CallInfo&) { return instrumentSearch(req); });
    handlers_.on(gateway::cmd::INVESTOR_ORDER_LIST_REQ,
                 [](const InvestorOrderListReq& req, const CallInfo& call) { return orderList(req, call); });
  }

 private:
  static HandlerResult instrumentSearch(const GetInstrumentCodeListReq& req) {
    GetInstrumentCodeListRsp rsp;
    int wanted = req.wantnum() > 0 ? req.wantnum() : 20;
    int skipped = 0;
    for (const auto& i : sim::instruments()) {
      bool match = i.name.find(req.instrumentname()) != std::string::npos ||
                   i.instrumentId.find(req.instrumentname()) != std::string::npos;
      if (!match || (!req.exchangeid().empty() && req.exchangeid() != i.exchangeId)) continue;
      rsp.set_total(rsp.total() + 1);
      if (skipped++ < req.offset() || rsp.infolist_size() >= wanted) continue;
      auto* info = rsp.add_infolist();
      info->set_exchangeid(i.exchangeId);
      info->set_instrumentid(i.instrumentId);
      info->set_instrumentname(i.name);
      info->set_productclass(i.productClass);
    }
    return HandlerResult::ok(rsp);
  }

  // The simulated book, filtered and paged like the real one.
  static HandlerResult orderList(const InvestorOrderListReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    InvestorOrderListRsp rsp;
    std::vector<goproto::quant::db_model::Order> matching;
    auto book = sim::orderBook(call.session->userId, req.investorid(), req.tradingid());
    // The filled orders of the recent hours on the futures, which charts mark on their bars.
    const auto& chart = call.gateway.service<ChartService>();
    for (const auto& i : sim::instruments()) {
      auto path = chart.barPath(i.exchangeId, i.instrumentId);
      if (i.productClass != "1" || !path) continue;
      for (auto& o : sim::chartOrders(call.session->userId, req.investorid(), req.tradingid(), i.exchangeId,
                                      i.instrumentId, path->priceAt, chart.now()))
        book.push_back(std::move(o));
    }
    for (const auto& o : book) {
      if (!req.exchangeid().empty() && o.exchangeid() != req.exchangeid()) continue;
      if (!req.instrumentid().empty() && o.instrumentid() != req.instrumentid()) continue;
      if (req.statustype() != 0 && o.status() != req.statustype()) continue;
      matching.push_back(o);
    }
    int size = req.page().pagesize() > 0 ? req.page().pagesize() : 20;
    int current = std::max(1, req.page().current());
    int begin = (current - 1) * size;
    for (int k = begin; k < int(matching.size()) && k < begin + size; ++k) *rsp.add_orderlist() = matching[k];
    rsp.mutable_page()->set_current(current);
    rsp.mutable_page()->set_pagesize(size);
    rsp.mutable_page()->set_total(int(matching.size()));
    rsp.mutable_page()->set_totalpage((int(matching.size()) + size - 1) / size);
    return HandlerResult::ok(rsp);
  }
};

}  // namespace

std::unique_ptr<Service> makeAdminService(const ServiceSetup&) { return std::make_unique<AdminService>(); }

}  // namespace velkan::local_gateway
