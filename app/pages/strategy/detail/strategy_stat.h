#pragma once
// The running strategy's statistics tab: the back-test report's statistics card over a switch
// between its yield, equity and daily profit charts, fed by the strategy's overview figures.
// Asked for quietly each time the tab's view is made; the card is loading until the reply. A
// request that fails says so over the card, whose figures read "--" (not known, never zeros), and
// is asked again when the gateway answers again. Taps on the charts go nowhere.

#include <QWidget>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

class QLabel;

namespace velkan {

class TesterReport;

class StrategyStat : public QWidget {
  Q_OBJECT
 public:
  using Stat = goproto::quant::trade_report::GetStrategyOverviewStatRsp;
  explicit StrategyStat(const goproto::quant::db_model::AiStrategyInfo& strategy, QWidget* parent = nullptr);

  Rx<Stat> stat;
  // The last request failed.
  Rx<bool> failed{false};
  // The card, the segment choice (0 收益率, 1 权益, 2 盈亏) and the chart shown.
  TesterReport* report() const { return report_; }

 private:
  void fetch(std::int64_t strategyId);

  QLabel* failure_;
  TesterReport* report_;
  bool loaded_ = false;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
