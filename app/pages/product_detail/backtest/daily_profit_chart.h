#pragma once
// The daily profit charts of a back-test report: "每日收益" (each day's profit) over "总收益" (the
// running total from the first day), both by trade date in list order. The running total is
// computed once per new list; a tap on a point of either chart hands its trade date on.

#include <QWidget>
#include <functional>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan {

class DateLineChart;

class DailyProfitChart : public QWidget {
  Q_OBJECT
 public:
  using Profits = google::protobuf::RepeatedPtrField<goproto::quant::trade_report::DailyProfitInfo>;
  // `profits` null draws two empty charts.
  explicit DailyProfitChart(const Profits* profits, std::function<void(qint64)> onDateTap = {},
                            QWidget* parent = nullptr);

  // A new list: the totals are computed again only when it differs from the shown one.
  void setProfits(const Profits* profits);
  // Rebuilds the running totals from the list.
  void updateTotalDailyProfit();
  const std::vector<double>& totals() const { return totals_; }

  DateLineChart* dailyChart() const { return daily_; }
  DateLineChart* totalChart() const { return total_; }

 private:
  void draw();

  Profits profits_;
  std::vector<double> totals_;
  std::function<void(qint64)> onDateTap_;
  DateLineChart* daily_;
  DateLineChart* total_;
};

}  // namespace velkan
