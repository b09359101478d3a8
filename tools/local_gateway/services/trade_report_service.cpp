// The trade report service: the account overview's statistics and its daily and accumulated
// profits, per trade mode, and the figures, period statistics and balance records of a trading
// account, all from the broker book; the results of simulator tasks, from the simulator; the
// figures and profit list of a running strategy, from its record in the strategy store.
#include "local_gateway/services/trade_report_service.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "command/trade_report_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/interval_stats.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/running_figures.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "local_gateway/sim/trade_reports.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {
namespace {

namespace tr = goproto::quant::trade_report;

// Only this mode is refused by setFailRealMode.
constexpr std::int32_t kRealMode = 2;

// Every handler first refuses a caller without a session. Account figures are read from the broker
// book under the session's user ID. Test results are read from the simulator, and running strategy
// figures from the strategy store.
class TradeReportServiceImpl final : public TradeReportService {
 public:
  TradeReportServiceImpl(const sim::Market& market, sim::TradingBook& book, sim::SimulatorTasks& simulator,
                         sim::StrategyStore& strategies)
      : market_(market), book_(book), simulator_(simulator), strategies_(strategies) {
    handlers_.on(gateway::cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD,
                 [this](const tr::GetSimulatorTestResultReq& req, const CallInfo& call) { return testResult(req, call); });
    handlers_.on(gateway::cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD,
                 [this](const tr::GetStrategyProfitDetailListReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error("请先登录");
                   const auto figures = sim::runningFigures(strategies_, call.session->userId, req.strategyid());
                   if (!figures) return HandlerResult::error(std::string(sim::strategy_text::kNoStrategy));
                   // Newest first, a page at a time.
                   const auto& all = figures->profits;
                   const std::size_t from = static_cast<std::size_t>(std::max(0, req.offset()));
                   // A wantnum of 0 or below means every profit from the offset on. A negative
                   // offset counts as 0.
                   const std::size_t want = req.wantnum() > 0 ? static_cast<std::size_t>(req.wantnum()) : all.size();
                   tr::GetStrategyProfitDetailListRsp rsp;
                   for (std::size_t i = from; i < all.size() && i < from + want; ++i)
                     *rsp.add_infolist() = all[all.size() - 1 - i];
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD,
                 [this](const tr::GetStrategyOverviewStatReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error("请先登录");
                   // Builds the same figures as the profit list and the strategy detail, so all of
                   // them agree about one running strategy.
                   const auto figures = sim::runningFigures(strategies_, call.session->userId, req.strategyid());
                   if (!figures) return HandlerResult::error(std::string(sim::strategy_text::kNoStrategy));
                   tr::GetStrategyOverviewStatRsp rsp;
                   *rsp.mutable_fundinfo() = figures->fund;
                   *rsp.mutable_investstat() = figures->stat;
                   // The three series are copied in the order runningFigures gives them.
                   for (const auto& d : figures->dailyYields) *rsp.add_dailyyieldlist() = d;
                   for (const auto& d : figures->dailyProfits) *rsp.add_dailyprofitlist() = d;
                   for (const auto& d : figures->equity) *rsp.add_equitylist() = d;
                   return HandlerResult::ok(rsp);
                 });
    handlers_.on(gateway::cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD,
                 [this](const tr::InvestorIntervalStatReq& req, const CallInfo& call) { return intervalStat(req, call); });
    handlers_.on(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD,
                 [this](const tr::InvestorStatReq& req, const CallInfo& call) { return stat(req, call); });
    handlers_.on(gateway::cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
                 [this](const tr::GetInvestorBalanceDetailListReq& req, const CallInfo& call) {
                   if (!call.session) return HandlerResult::error("请先登录");
                   // The book decides both the refusal and the records. Its answer is passed
                   // through unchanged.
                   auto answer = book_.balanceDetails(call.session->userId, req);
                   return answer.ok() ? HandlerResult::ok(answer.value) : bookRefusal(answer);
                 });
    handlers_.on(gateway::cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD,
                 [this](const tr::UserAccountInvestStatReq& req, const CallInfo& call) {
                   return withAccounts(req.trademode(), call, [&](const auto& accounts) {
                     tr::UserAccountInvestStatRsp rsp;
                     *rsp.mutable_info() = sim::accountStats(accounts, today());
                     return HandlerResult::ok(rsp);
                   });
                 });
    handlers_.on(gateway::cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD,
                 [this](const tr::UserDailyProfitReq& req, const CallInfo& call) {
                   return withAccounts(req.trademode(), call, [&](const auto& accounts) {
                     tr::UserDailyProfitRsp rsp;
                     // The epoch-dates switch is read once per request, so a test flipping it
                     // mid-request cannot mix both date styles in one reply.
                     for (auto& day : sim::dailyProfits(accounts, {.epochDates = epochDates_.load()}))
                       *rsp.add_infolist() = std::move(day);
                     return HandlerResult::ok(rsp);
                   });
                 });
    handlers_.on(gateway::cmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD,
                 [this](const tr::UserAccumulateProfitListReq& req, const CallInfo& call) {
                   return withAccounts(req.trademode(), call, [&](const auto& accounts) {
                     tr::UserAccumulateProfitListRsp rsp;
                     for (auto& day : sim::accumulatedProfits(accounts, {.epochDates = epochDates_.load()}))
                       *rsp.add_infolist() = std::move(day);
                     return HandlerResult::ok(rsp);
                   });
                 });
  }

  // Both switches are atomic, so tests may flip them while requests are being served.
  void setEpochDates(bool on) override { epochDates_ = on; }
  void setFailRealMode(bool on) override { failRealMode_ = on; }

 private:
  // The user's accounts of a trade mode (its account type: 2 real, 1 simulated) as the book reports
  // them, handed to `answer`.
  template <typename Answer>
  HandlerResult withAccounts(std::int32_t mode, const CallInfo& call, Answer answer) {
    if (!call.session) return HandlerResult::error("请先登录");
    // The forced failure is checked before the book is asked, and only for the real mode.
    // Simulated accounts are answered as usual.
    if (failRealMode_ && mode == kRealMode) return HandlerResult::error("统计失败");
    const auto accounts = book_.reports(call.session->userId, mode);
    // A refusal from the book is passed on as it stands, and `answer` is not called.
    if (!accounts.ok()) return bookRefusal(accounts);
    return answer(accounts.value);
  }
  HandlerResult stat(const tr::InvestorStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    // The book looks the account up by investor ID under the session's user. Its refusal is passed
    // on as it stands.
    auto answer = book_.investorStat(call.session->userId, req.investorid());
    if (!answer.ok()) return bookRefusal(answer);
    tr::InvestorStatRsp rsp;
    *rsp.mutable_info() = answer.value;
    return HandlerResult::ok(rsp);
  }
  HandlerResult testResult(const tr::GetSimulatorTestResultReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    // The request is counted before the lookup, so requests for unknown or other users' tasks are
    // counted too.
    simulator_.countResultRequest(req.taskid());
    auto task = simulator_.view(call.session->userId, req.taskid());
    if (!task) return HandlerResult::error("任务不存在");
    // The delay blocks this handler's thread for the task's set time before anything is answered.
    if (task->replyDelay.count() > 0) std::this_thread::sleep_for(task->replyDelay);
    tr::GetSimulatorTestResultRsp rsp;
    rsp.set_taskstatus(task->info.taskstatus());
    // The failure text is sent only when the task failed. Other statuses carry no message.
    if (task->info.taskstatus() == sim::kTaskFailed) rsp.set_retmsg(task->failure);
    // A task without a result yet gets a reply with only its status.
    if (const auto& r = task->result) {
      *rsp.mutable_fundinfo() = r->fund;
      *rsp.mutable_investstat() = r->stat;
      for (const auto& d : r->dailyYields) *rsp.add_dailyyieldlist() = d;
      for (const auto& d : r->dailyProfits) *rsp.add_dailyprofitlist() = d;
      for (const auto& d : r->equity) *rsp.add_equitylist() = d;
      // Orders go either in the reply itself or as the two addresses the client fetches them from,
      // never both.
      if (task->inlineOrders) {
        for (const auto& o : r->orders) *rsp.add_orderlist() = o;
      } else {
        rsp.set_orderlisturl(task->orderUrl);
        rsp.set_strategyprofitlisturl(task->profitUrl);
      }
    }
    return HandlerResult::ok(rsp);
  }
  // Today at the exchanges, whose clock the book's days follow.
  std::int64_t today() const { return sim::tradingDay(market_.clock().nowMs()); }

  // The account's days in the asked period; only the user's own accounts.
  HandlerResult intervalStat(const tr::InvestorIntervalStatReq& req, const CallInfo& call) {
    if (!call.session) return HandlerResult::error("请先登录");
    auto account = book_.report(call.session->userId, req.investorid());
    if (!account.ok()) return bookRefusal(account);
    // Only the asked dates of that one account are passed to sim::intervalStats, which makes the
    // reply.
    return HandlerResult::ok(sim::intervalStats(account.value, req.begindate(), req.enddate()));
  }

  const sim::Market& market_;
  sim::TradingBook& book_;
  sim::SimulatorTasks& simulator_;
  sim::StrategyStore& strategies_;
  // Set by tests on their thread, read on gRPC's.
  std::atomic<bool> epochDates_{false};
  std::atomic<bool> failRealMode_{false};
};

}  // namespace

std::unique_ptr<Service> makeTradeReportService(const ServiceSetup& setup) {
  return std::make_unique<TradeReportServiceImpl>(setup.market, setup.book, setup.simulator, setup.strategies);
}

}  // namespace velkan::local_gateway
