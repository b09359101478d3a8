// The trading service (54): order actions on the broker book. The envelope's server address
// must be that of the trading record the action goes to.
#include "command/velkan_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/trading_book.h"

namespace velkan::local_gateway {

void registerOrderService(LocalGateway& gateway) {
  namespace act = goproto::quant::velkan;
  auto& book = gateway.book();
  gateway.handlers().on(gateway::cmd::ORDER_ACTION_REQ_CMD,
                        [&book](const act::OrderActionReq& req, const CallInfo& call) {
                          if (!call.session) return HandlerResult::error("请先登录");
                          auto answer = book.act(call.session->userId, req, call.inner.serveraddr());
                          if (!answer.ok()) return HandlerResult::error(answer.error);
                          act::OrderActionRsp rsp;
                          rsp.set_ok(true);
                          return HandlerResult::ok(rsp);
                        });
}

}  // namespace velkan::local_gateway
