// The gate's own commands.
#include "command/qgate_commands.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {
namespace {

using goproto::quant::qgate::QGateHeartbeatReq;
using goproto::quant::qgate::QGateHeartbeatRsp;

class QGateService final : public Service {
 public:
  QGateService() {
    // The reply carries only the request's seqid. No session is checked, so a heartbeat is
    // answered before login.
    handlers_.on(gateway::cmd::GATE_BIZ_HEARTBEAT_REQ_CMD, [](const QGateHeartbeatReq& request, const CallInfo&) {
      QGateHeartbeatRsp response;
      response.set_seqid(request.seqid());
      return HandlerResult::ok(response);
    });
  }
};

}  // namespace

std::unique_ptr<Service> makeQGateService(const ServiceSetup&) { return std::make_unique<QGateService>(); }

}  // namespace velkan::local_gateway
