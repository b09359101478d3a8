#pragma once
// Command descriptors of the gate itself.

#include "command/command_enums.h"
#include "goproto/quant/qgate/qgate.pb.h"

namespace velkan::gateway::cmd {

namespace qgate = ::goproto::quant::qgate;

inline constexpr Command<QGateCmd::GATE_BIZ_HEARTBEAT_REQ_CMD, qgate::QGateHeartbeatReq, qgate::QGateHeartbeatRsp>
    GATE_BIZ_HEARTBEAT_REQ_CMD{};

}  // namespace velkan::gateway::cmd
