#pragma once
// "每日收益率" and, when accumulated yields are given, "累计收益率" 16 below it: yields in percent,
// an undefined or infinite yield left out (a gap, not 0).

#include <QWidget>
#include <functional>

#include "pages/trade/account_report/equity_chart.h"

namespace velkan {

class YieldChart : public QWidget {
  Q_OBJECT
 public:
  using Info = goproto::quant::trade_report::DailyYieldInfo;
  YieldChart(const ReportList<Info>* dailyYieldList, const ReportList<Info>* accuYieldList = nullptr,
             std::function<void(qint64)> onTapDate = {}, QWidget* parent = nullptr);
  DateLineChart* dailyChart() const { return daily_; }
  DateLineChart* accumulatedChart() const { return accumulated_; }  // nullptr without the list

 private:
  DateLineChart* daily_;
  DateLineChart* accumulated_ = nullptr;
};

// The account overview has a profit chart of its own under the same name; this one lives in
// the reports' namespace so that both link into the app.
namespace account_report {

// "当日盈亏" over "累计盈亏", grouped decimal labels; no taps.
class ProfitChart : public QWidget {
  Q_OBJECT
 public:
  ProfitChart(const ReportList<goproto::quant::trade_report::UserDailyProfitInfo>* dailyProfitList,
              const ReportList<goproto::quant::trade_report::UserAccumulateProfitInfo>* accuProfitList,
              QWidget* parent = nullptr);
  DateLineChart* dailyChart() const { return daily_; }
  DateLineChart* accumulatedChart() const { return accumulated_; }

 private:
  DateLineChart* daily_;
  DateLineChart* accumulated_;
};

}  // namespace account_report
}  // namespace velkan
