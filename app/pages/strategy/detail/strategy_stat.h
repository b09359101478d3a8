#pragma once
// The running strategy's statistics tab: the back-test report's statistics card over a switch
// between its yield, equity and daily profit charts, fed by the strategy's overview figures.
// Asked for quietly each time the tab's view is made; until the reply (or when it fails) every
// figure reads zero and the charts are empty, never a skeleton. A failed request is asked again
// when the gateway answers again. Taps on the charts go nowhere.

#include <QWidget>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan {

class TesterReport;

class StrategyStat : public QWidget {
  Q_OBJECT
 public:
  using Stat = goproto::quant::trade_report::GetStrategyOverviewStatRsp;
  explicit StrategyStat(const goproto::quant::db_model::AiStrategyInfo& strategy, QWidget* parent = nullptr);

  Rx<Stat> stat;
  // The card, the segment choice (0 收益率, 1 权益, 2 盈亏) and the chart shown.
  TesterReport* report() const { return report_; }

 private:
  void fetch(std::int64_t strategyId);

  TesterReport* report_;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
