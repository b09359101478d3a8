/*
 * Binds each strategy-simulator command number from SimulatorCmd to its request and reply message
 * types, as inline constexpr constants with one definition shared by every includer.
 */
#pragma once
// Command descriptors of the strategy simulator.

#include "command/command_enums.h"
#include "goproto/quant/simulator/simulator.pb.h"

namespace velkan::gateway::cmd {

namespace simulator = ::goproto::quant::simulator;

// The first submission command keeps its own message pair beside the V2 one below; the list,
// update and delete commands exist only with V2 messages.
inline constexpr Command<SimulatorCmd::SUBMIT_SIMULATOR_TASK_REQ_CMD, simulator::SubmitSimulatorTaskReq,
                         simulator::SubmitSimulatorTaskRsp>
    SUBMIT_SIMULATOR_TASK_REQ_CMD{};
inline constexpr Command<SimulatorCmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, simulator::SubmitSimulatorTaskV2Req,
                         simulator::SubmitSimulatorTaskV2Rsp>
    SUBMIT_SIMULATOR_TASK_V2_REQ_CMD{};
inline constexpr Command<SimulatorCmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD, simulator::GetSimulatorTaskV2ListReq,
                         simulator::GetSimulatorTaskV2ListRsp>
    GET_SIMULATOR_TASK_V2_LIST_REQ_CMD{};
inline constexpr Command<SimulatorCmd::UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD, simulator::UpdateSimulatorTaskInfoV2Req,
                         simulator::UpdateSimulatorTaskInfoV2Rsp>
    UPDATE_SIMULATOR_TASK_INFO_V2_REQ_CMD{};
inline constexpr Command<SimulatorCmd::DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD, simulator::DeleteSimulatorTaskInfoV2Req,
                         simulator::DeleteSimulatorTaskInfoV2Rsp>
    DELETE_SIMULATOR_TASK_INFO_V2_REQ_CMD{};
// Termination has no V2 form: it is the only command here besides the first submission whose
// messages carry no V2 suffix.
inline constexpr Command<SimulatorCmd::SIMULATOR_TASK_TERMINATE_REQ_CMD, simulator::SimulatorTaskTerminateReq,
                         simulator::SimulatorTaskTerminateRsp>
    SIMULATOR_TASK_TERMINATE_REQ_CMD{};

}  // namespace velkan::gateway::cmd
