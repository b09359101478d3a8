// The gate's own commands.
#include "goproto/quant/qgate/qgate.pb.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {

void registerQGateService(LocalGateway& gateway) {
  using goproto::quant::qgate::QGateHeartbeatReq;
  using goproto::quant::qgate::QGateHeartbeatRsp;
  gateway.handlers().on<QGateHeartbeatReq>(10, 1011, [](const QGateHeartbeatReq& request,
                                                        const CallInfo&) {
    QGateHeartbeatRsp response;
    response.set_seqid(request.seqid());
    return HandlerResult::ok(response);
  });
}

}  // namespace velkan::local_gateway
