#pragma once
// Command descriptors of the trading service.

#include "command/command_enums.h"
#include "goproto/quant/velkan/velkan.pb.h"

namespace velkan::gateway::cmd {

namespace velkan = ::goproto::quant::velkan;

// The caller passes kSelectorTrading and the server address of the instrument's trading record.
inline constexpr Command<VelkanCmd::ORDER_ACTION_REQ_CMD, velkan::OrderActionReq, velkan::OrderActionRsp>
    ORDER_ACTION_REQ_CMD{};

}  // namespace velkan::gateway::cmd
