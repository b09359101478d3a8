// The general app service: order lists (token renewal lives with the account service, the
// instrument search and favourites with the market service).
#include <algorithm>

#include "command/admin_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/chart_orders.h"
#include "local_gateway/sim/orders.h"

namespace velkan::local_gateway {
namespace {

using namespace goproto::quant::admin;

class AdminService final : public Service {
 public:
  explicit AdminService(const sim::Market& market) : market_(market) {
    handlers_.on(gateway::cmd::INVESTOR_ORDER_LIST_REQ,
                 [this](const InvestorOrderListReq& req, const CallInfo& call) { return orderList(req, call); });
  }

 private:
  // The simulated book, filtered and paged like the real one.
  HandlerResult orderList(const InvestorOrderListReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    InvestorOrderListRsp rsp;
    std::vector<goproto::quant::db_model::Order> matching;
    auto book = sim::orderBook(market_, call.session->userId, req.investorid(), req.tradingid());
    // The filled orders of the recent hours on the futures, which charts mark on their bars.
    const std::int64_t now = market_.clock().nowSeconds();
    for (const sim::Instrument& i : market_.instruments()) {
      if (i.productClass != sim::kFutures || (!req.instrumentid().empty() && i.instrumentId != req.instrumentid()))
        continue;
      const auto priceAt = [this, &i](std::int64_t t) { return market_.priceAt(i, t); };
      for (auto& o : sim::chartOrders(call.session->userId, req.investorid(), req.tradingid(), i.exchangeId,
                                      i.instrumentId, priceAt, now))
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

  const sim::Market& market_;
};

}  // namespace

std::unique_ptr<Service> makeAdminService(const ServiceSetup& setup) {
  return std::make_unique<AdminService>(setup.market);
}

}  // namespace velkan::local_gateway
