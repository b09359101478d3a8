/*
 * Builds the report charts. YieldChart stacks a daily yield chart and, only when an accumulated
 * list is given, a second one under it; ProfitChart always stacks a daily and an accumulated
 * profit chart. Both use builders that turn a report list into parallel vectors of trade dates and
 * values and hand them to a DateLineChart, with kChartGap pixels between the charts. A null list
 * yields a chart with no points rather than no chart.
 */
#include "pages/trade/account_report/yield_chart.h"

#include <QVBoxLayout>

#include "utils/message_rules/trade_report.h"
#include "widgets/date_line_chart.h"

namespace velkan {

namespace {

constexpr int kChartGap = 16;

// Each point's value is whatever chartedYield makes of investyield. The one onTapDate is handed to
// every yield chart built, so a tap on either chart reports its date to the same callback.
DateLineChart* yieldChart(const QString& title, const ReportList<YieldChart::Info>* list,
                          const std::function<void(qint64)>& onTapDate, QWidget* parent) {
  auto* chart = new DateLineChart(title, {{.name = QStringLiteral("收益率")}}, parent);
  // Two decimals, as every percentage of the app.
  chart->setPrimaryLabelFormat(QStringLiteral("%.2f%%"));
  chart->onTapDate = onTapDate;
  std::vector<qint64> dates;
  std::vector<double> yields;
  if (list) {
    for (const auto& y : *list) {
      dates.push_back(y.tradedate());
      yields.push_back(gateway::rules::trade_report::chartedYield(y.investyield()));
    }
  }
  chart->setData(std::move(dates), {yields});
  return chart;
}

// A template because the daily and accumulated profit infos are different types; each only needs
// tradedate() and profit(). The single series is named after the chart's title.
template <typename List>
DateLineChart* profitChart(const QString& title, const List* list, QWidget* parent) {
  auto* chart = new DateLineChart(title, {{.name = title}}, parent);
  chart->setGroupedLabels();
  std::vector<qint64> dates;
  std::vector<double> profits;
  if (list) {
    for (const auto& p : *list) {
      dates.push_back(p.tradedate());
      profits.push_back(p.profit());
    }
  }
  chart->setData(std::move(dates), {profits});
  return chart;
}

}  // namespace

YieldChart::YieldChart(const ReportList<Info>* dailyYieldList, const ReportList<Info>* accuYieldList,
                       std::function<void(qint64)> onTapDate, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kChartGap);
  daily_ = yieldChart(QStringLiteral("每日收益率"), dailyYieldList, onTapDate, this);
  layout->addWidget(daily_);
  // Without the list accumulated_ keeps its nullptr, which accumulatedChart() then returns.
  if (accuYieldList) {
    accumulated_ = yieldChart(QStringLiteral("累计收益率"), accuYieldList, onTapDate, this);
    layout->addWidget(accumulated_);
  }
}

namespace account_report {

ProfitChart::ProfitChart(const ReportList<goproto::quant::trade_report::UserDailyProfitInfo>* dailyProfitList,
                         const ReportList<goproto::quant::trade_report::UserAccumulateProfitInfo>* accuProfitList,
                         QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kChartGap);
  daily_ = profitChart(QStringLiteral("当日盈亏"), dailyProfitList, this);
  // Both charts are built even when a list is null; such a chart is simply empty.
  accumulated_ = profitChart(QStringLiteral("累计盈亏"), accuProfitList, this);
  layout->addWidget(daily_);
  layout->addWidget(accumulated_);
}

}  // namespace account_report
}  // namespace velkan
