// The trading service (54): order actions on the broker book. The envelope's server address
// must be that of the trading record the action goes to.
#include "local_gateway/services/order_service.h"

#include "command/velkan_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {
namespace {

namespace act = goproto::quant::velkan;

class Orders final : public OrderService {
 public:
  explicit Orders(sim::TradingBook& book) : book_(book) {
    handlers_.on(gateway::cmd::ORDER_ACTION_REQ_CMD,
                 [this](const act::OrderActionReq& req, const CallInfo& call) { return action(req, call); });
  }

  sim::TradingBook& book() const override { return book_; }

 private:
  HandlerResult action(const act::OrderActionReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    auto answer = book_.act(call.session->userId, req, call.inner.serveraddr());
    if (!answer.ok()) return bookRefusal(answer);
    act::OrderActionRsp rsp;
    rsp.set_ok(true);
    return HandlerResult::ok(rsp);
  }

  sim::TradingBook& book_;
};

}  // namespace

std::unique_ptr<Service> makeOrderService(const ServiceSetup& setup) { return std::make_unique<Orders>(setup.book); }

}  // namespace velkan::local_gateway
