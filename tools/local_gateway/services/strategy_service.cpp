// The strategy service: loads and saves whole strategies with their version check, lists the
// user's strategies with figures that move with the simulated market, runs, stops, closes out
// and deletes them (the last tick of an instrument is the order entry service's). A running
// strategy's detail and script log are made of the same record as its row in the list; a test's
// script log comes from the simulator, which reads the saved strategies from here.
#include "local_gateway/services/strategy_service.h"

#include <algorithm>
#include <vector>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/messages.h"
#include "local_gateway/sim/running_figures.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "local_gateway/sim/strategy_store.h"

namespace velkan::local_gateway {
namespace {

namespace spb = goproto::quant::strategy;
namespace apb = goproto::quant::admin;

// Every handler refuses a caller without a session. Reads and writes go to the shared
// StrategyStore under the session's user ID, and the simulator is given a way to look up
// strategies in that same store.
class StrategyServiceImpl final : public StrategyService {
 public:
  StrategyServiceImpl(const sim::Market& market, sim::StrategyStore& store, sim::SimulatorTasks& simulator)
      : market_(market), store_(store), simulator_(simulator) {
    // The simulator loads a test's strategy through this callback, by user ID and strategy ID, so
    // a test runs whatever the store holds at that moment. The destructor clears the callback
    // again.
    simulator_.setStrategyLookup([this](std::int64_t userId, std::int64_t id) { return store_.load(userId, id); });
    handlers_.on(gateway::cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD,
                 [this](const apb::GetAiStrategyDetailInfoReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   // record gives the label and the list row together. The detail's figures are
                   // therefore the same ones the strategy list shows.
                   const auto record = store_.record(call.session->userId, req.strategyid());
                   if (!record) return HandlerResult::error(std::string(sim::strategy_text::kNoStrategy));
                   const auto& row = record->row;
                   apb::GetAiStrategyDetailInfoRsp rsp;
                   auto& info = *rsp.mutable_info();
                   info.set_strategyid(req.strategyid());
                   info.set_strategylabel(record->label);
                   info.set_accuprofit(row.totalprofit());
                   info.set_positionprofit(row.positionprofit());
                   info.set_yield(row.yield());
                   info.set_winrate(row.winrate());
                   // The yield so far over a year of 250 trading days.
                   const auto figures = sim::runningFigures(*record);
                   // At least one day, so a strategy with no daily profits still divides safely.
                   // For example, a yield of 0.1 over 50 days gives 0.1 × 250 / 50 = 0.5.
                   const double days = std::max<double>(1, double(figures.dailyProfits.size()));
                   info.set_yearyield(row.yield() * 250 / days);
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::GET_SIMILATOR_LOG_REQ_CMD,
                 [this](const apb::GetSimulatorLogReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   apb::GetSimulatorLogRsp rsp;
                   std::shared_ptr<const sim::BackTestResult> result;
                   // A non-zero task ID reads the log of a test from the simulator. An unknown
                   // task, or a task with no result yet, gives an ok reply with no lines, not an
                   // error.
                   if (req.taskid() != 0) {
                     if (auto task = simulator_.view(call.session->userId, req.taskid())) result = task->result;
                   } else if (auto figures = sim::runningFigures(store_, call.session->userId, req.strategyid())) {
                     result = std::make_shared<const sim::BackTestResult>(std::move(*figures));
                   }
                   if (result)
                     for (const auto& line : result->logs) *rsp.add_loglist() = line;
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::USER_STRATEGY_REQ_CMD, [this](const spb::StrategyReq& req, const CallInfo& call) {
      if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
      // The store is asked under the session's user ID. A strategy the store does not return for
      // this user is reported as missing.
      auto found = store_.load(call.session->userId, req.id());
      return found ? HandlerResult::ok(*found) : HandlerResult::error(std::string(sim::strategy_text::kNoStrategy));
    });
    handlers_.on(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD,
                 [this](const spb::StrategyEditReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   // A non-empty error means the store refused the save. Otherwise code 0 means it
                   // was saved and any other code is a version conflict. A conflict is still an ok
                   // reply, with ok false and the conflict text, and it carries outcome.stored
                   // either way.
                   auto outcome = store_.save(call.session->userId, req);
                   if (!outcome.error.empty()) return bookRefusal(outcome);
                   spb::StrategyEditRsp rsp;
                   rsp.set_ok(outcome.code == 0);
                   rsp.set_code(outcome.code);
                   if (outcome.code != 0) rsp.set_message(std::string(sim::strategy_text::kConflict));
                   *rsp.mutable_info() = std::move(outcome.stored);
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD,
                 [this](const apb::GetAiStrategyInfoListReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   apb::GetAiStrategyInfoListRsp rsp;
                   // The store applies the request's filters. Each returned row is moved into the
                   // reply in the store's order.
                   for (auto& row : store_.list(call.session->userId, req)) *rsp.add_infolist() = std::move(row);
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::AI_STRATEGY_OPERATE_REQ_CMD,
                 [this](const apb::AiStrategyOperateReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error(std::string(kLoginFirst));
                   const std::vector<std::int64_t> ids(req.strategyidlist().begin(), req.strategyidlist().end());
                   // All IDs go to the store in one call. A refusal from it refuses the whole
                   // request.
                   if (auto refusal = store_.operate(call.session->userId, ids, req.operatetype()))
                     return bookRefusal(*refusal);
                   return HandlerResult::ok(apb::AiStrategyOperateRsp{});
                 });
  }

  // Clears the lookup set in the constructor, so the simulator keeps no callback into the
  // destroyed service.
  ~StrategyServiceImpl() override { simulator_.setStrategyLookup({}); }

  // The test controls forward to the store that the handlers use.
  bool bumpVersion(std::int64_t strategyId) override { return store_.bumpVersion(strategyId); }
  void removeDefaultScripts() override { store_.removeDefaultScripts(); }
  bool setRunState(std::int64_t strategyId, std::int32_t tradingStatus, double position) override {
    return store_.setRunState(strategyId, tradingStatus, position);
  }
  sim::StrategyStore& store() override { return store_; }

 private:
  const sim::Market& market_;
  sim::StrategyStore& store_;
  sim::SimulatorTasks& simulator_;
};

}  // namespace

std::unique_ptr<Service> makeStrategyService(const ServiceSetup& setup) {
  return std::make_unique<StrategyServiceImpl>(setup.market, setup.strategies, setup.simulator);
}

}  // namespace velkan::local_gateway
