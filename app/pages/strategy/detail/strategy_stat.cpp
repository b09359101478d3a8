#include "pages/strategy/detail/strategy_stat.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>
#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/strategy/detail/stat_item.h"
#include "utils/format/format.h"
#include "utils/message_rules/trade_report.h"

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
  auto* equity = new strategy::StatItem(QStringLiteral("期末权益"), {}, figures);
  auto* accumulated = new strategy::StatItem(QStringLiteral("累计收益"), {}, figures);
  auto* fee = new strategy::StatItem(QStringLiteral("手续费"), {}, figures);
  for (strategy::StatItem* item : {equity, accumulated, fee}) row->addWidget(item);
  column->addWidget(figures);

  auto* segmentRow = new QWidget(this);
  segmentRow->setObjectName(QStringLiteral("statSegments"));
  auto* segmentLayout = new QHBoxLayout(segmentRow);
  segmentLayout->setContentsMargins(0, 0, 0, 0);
  segmentLayout->setSpacing(0);
  auto* segments = new QButtonGroup(segmentRow);
  int id = 0;
  for (const char* label : {"收益率", "权益", "盈亏"}) {
    auto* b = new QToolButton(segmentRow);
    b->setText(QString::fromUtf8(label));
    b->setCheckable(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    segments->addButton(b, id++);
    segmentLayout->addWidget(b);
  }
  connect(segments, &QButtonGroup::idClicked, this, [this](int i) { segment.set(i); });
  column->addWidget(segmentRow);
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
        if (auto* b = segments->button(segment())) b->setChecked(true);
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
