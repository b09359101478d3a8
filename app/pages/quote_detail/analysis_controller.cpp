/*
 * Asks the gateway for an instrument's predict scores and publishes the outcome through score and
 * failed. A generation counter lets only the newest request's reply or failure land, and a failure
 * hands reloads_ a retry of the same instrument.
 */
#include "pages/quote_detail/analysis_controller.h"

#include "command/invest_recommend_commands.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/analysis_rules.h"

namespace velkan {

using goproto::quant::invest_recommend::GetInstrumentPredictScoreRsp;

void AnalysisController::load(const std::string& exchangeId, const std::string& instrumentId) {
  // Each call takes a new generation; the callbacks capture it, so a reply or failure of an
  // earlier call no longer matches and is dropped.
  const int generation = ++generation_;
  reloads_->done("scores");
  failed.set(false);
  score.set(std::nullopt);
  gateway::grpcRequest(gateway::cmd::GET_INSTRUMENT_PREDICT_SCORE_REQ_CMD, analysisRequest(exchangeId, instrumentId),
                       {.context = this, .quiet = true})
      .then([this, generation](const GetInstrumentPredictScoreRsp& rsp) {
        if (generation == generation_) score.set(rsp);
      })
      .fail([this, generation, exchangeId, instrumentId](const gateway::GatewayError&) {
        if (generation != generation_) return;
        failed.set(true);
        // An empty reply rather than none, so watchers of score stop waiting while failed tells
        // them it is not real data.
        score.set(GetInstrumentPredictScoreRsp{});
        reloads_->failed("scores", [this, exchangeId, instrumentId] { load(exchangeId, instrumentId); });
      });
}

}  // namespace velkan
