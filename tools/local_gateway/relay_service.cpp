// The broker relays (50, 55): broker logins bind fund accounts on the relay they came through.
#include "local_gateway/relay_service.h"

#include "command/divozi_relay_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/trading_book.h"

namespace velkan::local_gateway {

std::optional<std::string> relayRefusal(const CallInfo& call, const std::string& investorId) {
  if (!call.session) return std::string("请先登录");
  return call.gateway.book().checkRelay(call.session->userId, investorId, call.inner.bigcmd());
}

void registerRelayService(LocalGateway& gateway) {
  namespace relay = goproto::quant::divozi_relay;
  auto& book = gateway.book();
  gateway.handlers().on(gateway::cmd::DIVOZI_RELAY_LOGIN_REQ_CMD,
                        [&book](const relay::UserLoginReq& req, const CallInfo& call) {
                          if (!call.session) return HandlerResult::error("请先登录");
                          return HandlerResult::ok(book.brokerLogin(call.session->userId, req, call.inner.bigcmd()));
                        });
}

}  // namespace velkan::local_gateway
