#pragma once
// Command descriptors of the push service.

#include "command/command_enums.h"
#include "goproto/quant/push/push.pb.h"

namespace velkan::gateway::cmd {

namespace push = ::goproto::quant::push;

inline constexpr Command<PushCmd::NOTIFICATIONS_LIST_REQ_CMD, push::NotificationsListReq, push::NotificationsListRsp>
    NOTIFICATIONS_LIST_REQ_CMD{};

}  // namespace velkan::gateway::cmd
