#pragma once
// The account overview's figures per trade mode (2 实盘, 1 模拟盘): the statistics and the daily
// and accumulated profit lists, each empty (none) until loaded and kept while the controller
// lives; `mode` picks the figures the page shows. The statistics or lists whose sequence failed
// are asked for again when the gateway answers again (framework/gateway_return.h).
//
//   auto* c = page->useController(std::make_unique<velkan::DashboardController>());
//   c->fetchStats();  c->fetchCharts();        // both modes, each sequence one request at a time
//   c->fetch().finally([=] { indicator->done(); });   // pull to refresh: the four lists at once

#include <optional>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "grpc/gateway_call.h"

namespace velkan {

class DashboardController : public Controller {
  Q_OBJECT
 public:
  using Stats = goproto::quant::trade_report::AccountInvestStatInfo;
  using DailyList = std::vector<goproto::quant::trade_report::UserDailyProfitInfo>;
  using AccuList = std::vector<goproto::quant::trade_report::UserAccumulateProfitInfo>;

  Rx<int> mode{2};
  Rx<std::optional<Stats>> realStats, simStats;
  Rx<std::optional<DailyList>> realDailyProfit, simDailyProfit;
  Rx<std::optional<AccuList>> realAccuProfit, simAccuProfit;
  // The last run of the statistics' sequence, of the lists' sequence, failed: what it did not
  // bring could not be loaded (rather than being on its way). Cleared when a run succeeds.
  Rx<bool> statsFailed{false}, listsFailed{false};

  // The figures of the shown mode: 2 the real slot, any other value the simulated one.
  const std::optional<Stats>& stats() const;
  const std::optional<DailyList>& dailyProfit() const;
  const std::optional<AccuList>& accuProfit() const;

  gateway::GatewayCall<Stats> fetchStatsOf(int tradeMode);
  // Mode 2's statistics, then mode 1's; a failure stops the sequence.
  gateway::GatewayCall<gateway::Done> fetchStats();
  // A mode's list sorted by TradeDate, oldest first.
  gateway::GatewayCall<DailyList> fetchDailyProfit(int tradeMode);
  gateway::GatewayCall<AccuList> fetchAccumulateProfit(int tradeMode);
  // One after the other: daily and accumulated of mode 2, then of mode 1; a failure stops the
  // rest, which stay unloaded.
  gateway::GatewayCall<gateway::Done> fetchCharts();
  // Pull to refresh: the four lists at once, applied together once all arrived; a failure
  // leaves every list as it was. The statistics stay.
  gateway::GatewayCall<gateway::Done> fetch();

 private:
  std::int64_t userId() const;

  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
