#include "pages/strategy/detail/strategy_stat.h"

#include <QLabel>
#include <QVBoxLayout>

#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "grpc/gateway_error.h"
#include "grpc/grpc_request.h"
#include "pages/product_detail/backtest/tester_report.h"
#include "utils/format/format.h"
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
  column->setSpacing(0);
  failure_ = new QLabel(utf8Text(gateway::kLoadFailedText), this);
  failure_->setObjectName(QStringLiteral("statFailure"));
  failure_->setContentsMargins(16, 16, 16, 0);
  QPalette p = failure_->palette();
  p.setColor(QPalette::WindowText, kErrorColor);
  failure_->setPalette(p);
  column->addWidget(failure_);
  report_ = new TesterReport(std::nullopt, {}, this);
  column->addWidget(report_, 1);
  // A new reply keeps the chosen segment.
  watch(
      report_,
      [this] {
        failure_->setVisible(failed());
        if (failed())
          report_->setUnknown();
        else if (loaded_)
          report_->setResult(asReport(stat()));
      },
      stat, failed);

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
        loaded_ = true;
        failed.set(false);
        stat.set(rsp);
      })
      // Not known until the gateway answers again; the figures of an earlier reply are not
      // this one's.
      .fail([this, strategyId](const gateway::GatewayError&) {
        failed.set(true);
        reloads_->failed("stat", [this, strategyId] { fetch(strategyId); });
      });
}

}  // namespace velkan
