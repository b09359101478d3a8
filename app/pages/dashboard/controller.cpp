/*
 * Loads the overview's figures through one-shot gateway stream requests and stores them in Rx
 * fields that the page's widgets watch. Each per-mode fetch wraps one request in a GatewayPromise,
 * resolving with the answer's info or with its list sorted oldest first. fetchStats and
 * fetchCharts chain these calls, storing each slot as soon as its answer arrives. On a failure
 * they set their failed flag and register a retry with reloads_ under "statistics" or "lists"; on
 * success they report done under the same key. fetch sends the four list requests at once and
 * stores nothing until all four have succeeded.
 */
#include "pages/dashboard/controller.h"

#include <memory>

#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/dashboard/dashboard_rules.h"

namespace velkan {

using gateway::Done;
using gateway::GatewayCall;
using gateway::GatewayError;
using gateway::GatewayPromise;

namespace {

// Moves the value into the slot through the field's update rather than replacing the optional from
// outside.
template <typename T>
void assign(Rx<std::optional<T>>& field, T value) {
  field.update([&](std::optional<T>& slot) { slot = std::move(value); });
}

}  // namespace

std::int64_t DashboardController::userId() const {
  // Nobody signed in: 0, which the request leaves unset.
  const auto* user = UserController::current();
  return user && user->userId() ? *user->userId() : 0;
}

const std::optional<DashboardController::Stats>& DashboardController::stats() const {
  return mode() == dashboard::kRealMode ? realStats() : simStats();
}
const std::optional<DashboardController::DailyList>& DashboardController::dailyProfit() const {
  return mode() == dashboard::kRealMode ? realDailyProfit() : simDailyProfit();
}
const std::optional<DashboardController::AccuList>& DashboardController::accuProfit() const {
  return mode() == dashboard::kRealMode ? realAccuProfit() : simAccuProfit();
}

GatewayCall<DashboardController::Stats> DashboardController::fetchStatsOf(int tradeMode) {
  GatewayPromise<Stats> promise(this);
  // The request carries this controller as its context, and the promise passes on either the
  // answer's info or the gateway error.
  gateway::onceGrpcStreamRequest(gateway::cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD,
                                 dashboard::investStatRequest(userId(), tradeMode),
                                 gateway::RequestOptions{.context = this})
      .then(
          [promise](const goproto::quant::trade_report::UserAccountInvestStatRsp& rsp) { promise.resolve(rsp.info()); })
      .fail([promise](const GatewayError& e) { promise.reject(e); });
  return promise.call();
}

GatewayCall<Done> DashboardController::fetchStats() {
  GatewayPromise<Done> promise(this);
  // Shared by both steps: if the simulated request fails, the real statistics already stored are
  // kept. The retry calls fetchStats again, which asks for both modes once more.
  auto fail = [this, promise](const GatewayError& e) {
    statsFailed.set(true);
    reloads_->failed("statistics", [this] { fetchStats(); });
    promise.reject(e);
  };
  fetchStatsOf(dashboard::kRealMode)
      .then([this, promise, fail](const Stats& real) {
        assign(realStats, real);
        // The simulated statistics are asked for only after the real ones have arrived.
        fetchStatsOf(dashboard::kSimulatedMode)
            .then([this, promise](const Stats& sim) {
              assign(simStats, sim);
              statsFailed.set(false);
              reloads_->done("statistics");
              promise.resolve({});
            })
            .fail(fail);
      })
      .fail(fail);
  return promise.call();
}

GatewayCall<DashboardController::DailyList> DashboardController::fetchDailyProfit(int tradeMode) {
  GatewayPromise<DailyList> promise(this);
  gateway::onceGrpcStreamRequest(gateway::cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD,
                                 dashboard::dailyProfitRequest(userId(), tradeMode),
                                 gateway::RequestOptions{.context = this})
      .then([promise](goproto::quant::trade_report::UserDailyProfitRsp rsp) {
        // The answer is taken by value so its list can be sorted in place. The sort is stable, so
        // records with the same TradeDate keep the order the gateway sent, before the list is
        // copied into a vector.
        dashboard::sortByTradeDate(*rsp.mutable_infolist());
        promise.resolve({rsp.infolist().begin(), rsp.infolist().end()});
      })
      .fail([promise](const GatewayError& e) { promise.reject(e); });
  return promise.call();
}

GatewayCall<DashboardController::AccuList> DashboardController::fetchAccumulateProfit(int tradeMode) {
  GatewayPromise<AccuList> promise(this);
  gateway::onceGrpcStreamRequest(gateway::cmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD,
                                 dashboard::accumulateProfitRequest(userId(), tradeMode),
                                 gateway::RequestOptions{.context = this})
      .then([promise](goproto::quant::trade_report::UserAccumulateProfitListRsp rsp) {
        dashboard::sortByTradeDate(*rsp.mutable_infolist());
        promise.resolve({rsp.infolist().begin(), rsp.infolist().end()});
      })
      .fail([promise](const GatewayError& e) { promise.reject(e); });
  return promise.call();
}

GatewayCall<Done> DashboardController::fetchCharts() {
  GatewayPromise<Done> promise(this);
  // Copied by value into every nested step, so a failure at any of the four stops the sequence
  // there. For example, if the simulated daily list fails, both real lists are already stored
  // while the simulated ones keep their earlier value or none.
  auto fail = [this, promise](const GatewayError& e) {
    listsFailed.set(true);
    reloads_->failed("lists", [this] { fetchCharts(); });
    promise.reject(e);
  };
  fetchDailyProfit(dashboard::kRealMode)
      .then([=, this](const DailyList& realDaily) {
        assign(realDailyProfit, realDaily);
        fetchAccumulateProfit(dashboard::kRealMode)
            .then([=, this](const AccuList& realAccu) {
              assign(realAccuProfit, realAccu);
              fetchDailyProfit(dashboard::kSimulatedMode)
                  .then([=, this](const DailyList& simDaily) {
                    assign(simDailyProfit, simDaily);
                    fetchAccumulateProfit(dashboard::kSimulatedMode)
                        .then([=, this](const AccuList& simAccu) {
                          assign(simAccuProfit, simAccu);
                          // The failure flag clears only once all four lists have arrived in this
                          // run.
                          listsFailed.set(false);
                          reloads_->done("lists");
                          promise.resolve({});
                        })
                        .fail(fail);
                  })
                  .fail(fail);
            })
            .fail(fail);
      })
      .fail(fail);
  return promise.call();
}

GatewayCall<Done> DashboardController::fetch() {
  // Collects the four answers in a shared_ptr, so every callback works on the same state; left
  // counts the answers still due.
  struct Pending {
    std::optional<DailyList> realDaily, simDaily;
    std::optional<AccuList> realAccu, simAccu;
    int left = 4;
    bool failed = false;
  };
  auto pending = std::make_shared<Pending>();
  GatewayPromise<Done> promise(this);
  auto arrived = [this, pending, promise] {
    // Each success stores its own list before calling this, so when left reaches 0 all four
    // optionals hold a list. With four successes left goes 3, 2, 1 and then 0, and the lists are
    // stored together. A failed request never calls this, so left never reaches 0 in that run.
    if (--pending->left > 0 || pending->failed) return;
    assign(realDailyProfit, std::move(*pending->realDaily));
    assign(simDailyProfit, std::move(*pending->simDaily));
    assign(realAccuProfit, std::move(*pending->realAccu));
    assign(simAccuProfit, std::move(*pending->simAccu));
    listsFailed.set(false);
    reloads_->done("lists");
    promise.resolve({});
  };
  // Stores nothing, so every list keeps what the sequential load or an earlier refresh left in it.
  auto fail = [pending, promise](const GatewayError& e) {
    pending->failed = true;
    promise.reject(e);
  };
  fetchDailyProfit(dashboard::kRealMode)
      .then([=](const DailyList& l) {
        pending->realDaily = l;
        arrived();
      })
      .fail(fail);
  fetchDailyProfit(dashboard::kSimulatedMode)
      .then([=](const DailyList& l) {
        pending->simDaily = l;
        arrived();
      })
      .fail(fail);
  fetchAccumulateProfit(dashboard::kRealMode)
      .then([=](const AccuList& l) {
        pending->realAccu = l;
        arrived();
      })
      .fail(fail);
  fetchAccumulateProfit(dashboard::kSimulatedMode)
      .then([=](const AccuList& l) {
        pending->simAccu = l;
        arrived();
      })
      .fail(fail);
  return promise.call();
}

}  // namespace velkan
