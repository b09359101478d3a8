#include "pages/strategy/detail/strategy_stat.h"

#include <QVBoxLayout>

#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "utils/message_rules/trade_report.h"

namespace velkan {

namespace pb = goproto::quant::trade_report;

namespace {

// The overview carries the report's five parts under the same names; both records are always
// present, so an empty reply reads as zeros rather than as a skeleton.
pb::GetSimulatorTestResultRsp asReport(const pb::GetStrategyOverviewStatRsp& stat) {
  pb::GetSimulatorTestResultRsp r;
  *r.mutable_fundinfo() = stat.fundinfo();
  *r.mutable_investstat() = stat.investstat();
  *r.mutable_dailyyieldlist() = stat.dailyyieldlist();
  *r.mutable_dailyprofitlist() = stat.dailyprofitlist();
  *r.mutable_equitylist() = stat.equitylist();
  return r;
}

}  // namespace

StrategyStat::StrategyStat(const goproto::quant::db_model::AiStrategyInfo& strategy, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("strategyStat"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  report_ = new TesterReport(asReport(stat()), {}, this);
  column->addWidget(report_);
  // A new reply keeps the chosen segment.
  watch(
      report_, [this] { report_->setResult(asReport(stat())); }, stat);

  fetch(strategy.id());
}

void StrategyStat::fetch(std::int64_t strategyId) {
  const auto* user = UserController::current();
  const std::int64_t userId = user ? user->userId().value_or(0) : 0;
  gateway::grpcRequest(gateway::cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD,
                       gateway::rules::trade_report::strategyOverviewRequest(userId, strategyId),
                       {.context = this, .quiet = true})
      .then([this](const Stat& rsp) {
        reloads_->done("stat");
        stat.set(rsp);
      })
      // The figures stay at zero until the gateway answers again.
      .fail([this, strategyId](const gateway::GatewayError&) {
        reloads_->failed("stat", [this, strategyId] { fetch(strategyId); });
      });
}

}  // namespace velkan
