// The account service: login of the demo user.
#include "command/account_commands.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {

void registerAccountService(LocalGateway& gateway) {
  using namespace goproto::quant::account;
  gateway.handlers().on(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD,
                        [&gateway](const AccountLoginReq& req, const CallInfo&) {
                          auto& sessions = gateway.sessions();
                          if (!sessions.checkPassword(req.username(), req.password()))
                            return HandlerResult::error("用户名或密码错误");
                          AccountLoginRsp rsp;
                          rsp.set_token(sessions.issue(sessions.demoUserId(), req.username()));
                          auto* admin = rsp.mutable_accountinfo();
                          admin->set_id(sessions.demoUserId());
                          admin->set_name(req.username());
                          admin->set_phone("13800000000");
                          admin->set_status(1);
                          return HandlerResult::ok(rsp);
                        });
}

}  // namespace velkan::local_gateway
