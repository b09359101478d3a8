#include "pages/strategy/detail/strategy_stat.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/deep_test/result_views.h"
#include "pages/strategy/detail/stat_item.h"
#include "rules/trade_report.h"
#include "utils/format/format.h"

namespace velkan {

StrategyStat::StrategyStat(const goproto::quant::db_model::AiStrategyInfo& strategy, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("strategyStat"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);

  auto* figures = new QWidget(this);
  auto* row = new QHBoxLayout(figures);
  row->setContentsMargins(0, 0, 0, 0);
  auto* equity = new StatItem(QStringLiteral("期末权益"), {}, figures);
  auto* accumulated = new StatItem(QStringLiteral("累计收益"), {}, figures);
  auto* fee = new StatItem(QStringLiteral("手续费"), {}, figures);
  for (StatItem* item : {equity, accumulated, fee}) row->addWidget(item);
  column->addWidget(figures);

  auto* segments = new ResultTabs({"收益率", "权益", "盈亏"}, this);
  segments->setObjectName(QStringLiteral("statSegments"));
  connect(segments, &ResultTabs::chosen, this, [this](int i) { segment.set(i); });
  column->addWidget(segments);
  auto* chart = new QLabel(this);
  chart->setObjectName(QStringLiteral("statChart"));
  chart->setMinimumHeight(240);
  chart->setAlignment(Qt::AlignCenter);
  column->addWidget(chart, 1);

  watch(
      this,
      [=, this] {
        const Stat& s = stat();
        equity->setValue(decimal(s.fundinfo().periodfinalequity()));
        accumulated->setValue(decimal(s.fundinfo().accumulateprofit()));
        fee->setValue(decimal(s.fundinfo().costfee()));
        segments->setCurrent(segment());
        const int points = segment() == 0   ? s.dailyyieldlist_size()
                           : segment() == 1 ? s.equitylist_size()
                                            : s.dailyprofitlist_size();
        chart->setText(points ? QString::number(points) : QString());
      },
      stat, segment);

  const auto* user = UserController::current();
  const std::int64_t userId = user ? user->userId().value_or(0) : 0;
  gateway::grpcRequest(gateway::cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD,
                       gateway::rules::trade_report::strategyOverviewRequest(userId, strategy.id()),
                       {.context = this, .quiet = true})
      .then([this](const Stat& rsp) { stat.set(rsp); })
      .fail([](const gateway::GatewayError&) {});  // the figures stay at zero
}

}  // namespace velkan
