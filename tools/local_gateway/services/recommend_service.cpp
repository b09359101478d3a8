// The recommendation service: 32 recommendations on the main futures contracts of the simulated
// market and the prediction statistics of the last 30 trading days.
#include "local_gateway/services/recommend_service.h"

#include <atomic>

#include "command/invest_recommend_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/recommendations.h"

namespace velkan::local_gateway {
namespace {

namespace rec = goproto::quant::invest_recommend;

class RecommendServiceImpl final : public RecommendService {
 public:
  explicit RecommendServiceImpl(sim::Market& market) : market_(market) {
    // Only main futures contracts are collected, once, at construction.
    for (const auto& i : market.instruments())
      if (i.isMain && i.productClass == sim::kFutures) instruments_.push_back({i.exchangeId, i.instrumentId, i.name});
    handlers_.on(gateway::cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD, [this](const rec::GetLatestRecommendListReq& req,
                                                                         const CallInfo&) {
      rec::GetLatestRecommendListRsp rsp;
      // The count asked for is passed through, and total reports how many came back.
      for (auto& item : sim::latestRecommendations(instruments_, market_.clock().nowSeconds(), req.wantnum()))
        *rsp.add_infolist() = std::move(item);
      rsp.set_total(rsp.infolist_size());
      return HandlerResult::ok(rsp);
    });
    handlers_.on(gateway::cmd::GET_AI_PREDICTION_STAT_REQ,
                 [this](const rec::GetAiPredictionStatReq& req, const CallInfo&) {
                   // A today_ of 0 means the trading day is derived from the market clock's
                   // milliseconds. A nonzero value set by setToday replaces it.
                   const int today = today_.load() ? today_.load() : sim::tradingDay(market_.clock().nowMs());
                   // The flags are loaded on each request, so a test can flip them between calls.
                   return HandlerResult::ok(sim::predictionStats(
                       today, req.wantnum(), {.sevenDigitDate = sevenDigitDate_.load(), .nanValue = nanValue_.load()}));
                 });
  }

  // These setters only store into atomics. The handlers pick up the values on their next call.
  void setSevenDigitDate(bool on) override { sevenDigitDate_ = on; }
  void setNanValue(bool on) override { nanValue_ = on; }
  void setToday(int ymd) override { today_ = ymd; }

 private:
  sim::Market& market_;
  std::vector<sim::RecommendedInstrument> instruments_;
  // Set by tests on their thread, read on gRPC's.
  std::atomic<bool> sevenDigitDate_{false};
  std::atomic<bool> nanValue_{false};
  std::atomic<int> today_{0};
};

}  // namespace

std::unique_ptr<Service> makeRecommendService(const ServiceSetup& setup) {
  return std::make_unique<RecommendServiceImpl>(setup.market);
}

}  // namespace velkan::local_gateway
