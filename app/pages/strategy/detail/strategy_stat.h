#pragma once
// The running strategy's statistics tab: the report figures over a switch between its yield,
// equity and daily profit charts. Asked for quietly each time the tab's view is made; until the
// reply every figure reads zero.

#include <QWidget>

#include "framework/observable.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan {

class StrategyStat : public QWidget {
  Q_OBJECT
 public:
  using Stat = goproto::quant::trade_report::GetStrategyOverviewStatRsp;
  explicit StrategyStat(const goproto::quant::db_model::AiStrategyInfo& strategy, QWidget* parent = nullptr);

  Rx<Stat> stat;
  Rx<int> segment{0};  // 0 收益率, 1 权益, 2 盈亏
};

}  // namespace velkan
