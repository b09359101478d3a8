#pragma once
// The trend charts of a trading account's statistics, also used by the strategy test reports:
// equity with the share of money in use, daily and accumulated yields, daily and accumulated
// profit. They draw the lists they are given and keep nothing: the reply that holds the lists
// stays with the caller.

#include <QWidget>
#include <functional>

#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan {

class DateLineChart;

template <typename T>
using ReportList = google::protobuf::RepeatedPtrField<T>;

// "权益曲线(每天)": equity as a line, the share of money in use as columns in percent on a second axis.
class EquityChart : public QWidget {
  Q_OBJECT
 public:
  using Info = goproto::quant::trade_report::BacktestEquityInfo;
  // nullptr draws an empty chart.
  explicit EquityChart(const ReportList<Info>* equityList, std::function<void(qint64)> onTapDate = {},
                       QWidget* parent = nullptr);
  DateLineChart* chart() const { return chart_; }

 private:
  DateLineChart* chart_;
};

}  // namespace velkan
