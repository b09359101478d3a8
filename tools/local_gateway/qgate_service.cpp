// The gate's own commands.
#include "command/qgate_commands.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {

// Answers the gate's heartbeat for any caller, with or without a session, by echoing its seqid
// back; nothing else in the request is read.
void registerQGateService(LocalGateway& gateway) {
  using goproto::quant::qgate::QGateHeartbeatReq;
  using goproto::quant::qgate::QGateHeartbeatRsp;
  gateway.handlers().on(gateway::cmd::GATE_BIZ_HEARTBEAT_REQ_CMD,
                        [](const QGateHeartbeatReq& request, const CallInfo&) {
                          QGateHeartbeatRsp response;
                          response.set_seqid(request.seqid());
                          return HandlerResult::ok(response);
                        });
}

}  // namespace velkan::local_gateway
