/*
 * Binds each recommendation-service command number from InvestRecommendCmd to its request and
 * reply message types, as compile-time constants. Code that sends a command names one of these, so
 * the number and both message types stay together, and as inline constexpr each has one definition
 * across every includer.
 */
#pragma once
// Command descriptors of the recommendation service.

#include "command/command_enums.h"
#include "goproto/quant/invest_recommend/invest_recommend.pb.h"

namespace velkan::gateway::cmd {

namespace invest_recommend = ::goproto::quant::invest_recommend;

inline constexpr Command<InvestRecommendCmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD,
                         invest_recommend::GetLatestRecommendListReq, invest_recommend::GetLatestRecommendListRsp>
    GET_LATEST_RECOMMEND_LIST_REQ_CMD{};
inline constexpr Command<InvestRecommendCmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD,
                         invest_recommend::GetInstrumentPredictScoreReq, invest_recommend::GetInstrumentPredictScoreRsp>
    GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD{};
inline constexpr Command<InvestRecommendCmd::GET_AI_PREDICTION_STAT_REQ, invest_recommend::GetAiPredictionStatReq,
                         invest_recommend::GetAiPredictionStatRsp>
    GET_AI_PREDICTION_STAT_REQ{};

}  // namespace velkan::gateway::cmd
