/*
 * Builds two stacked date line charts from one copied list of daily profits: the upper plots each
 * day's profit and the lower plots the running totals held in totals_. The constructor and
 * setProfits both copy the list, recompute totals_ and then redraw, in that order, because draw
 * reads totals_. setProfits skips all three steps when the new list matches the shown one by date
 * and profit.
 */
#include "pages/product_detail/backtest/daily_profit_chart.h"

#include <QVBoxLayout>

#include "utils/message_rules/trade_report.h"
#include "widgets/date_line_chart.h"

namespace velkan {

namespace {
// Compares only trade date and profit, index by index, so a list that differs in other fields of
// its records counts as unchanged and is not redrawn.
bool sameList(const DailyProfitChart::Profits& a, const DailyProfitChart::Profits& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i) {
    if (a[i].tradedate() != b[i].tradedate() || a[i].profit() != b[i].profit()) return false;
  }
  return true;
}
}  // namespace

DailyProfitChart::DailyProfitChart(const Profits* profits, std::function<void(qint64)> onDateTap, QWidget* parent)
    : QWidget(parent), onDateTap_(std::move(onDateTap)) {
  if (profits) profits_ = *profits;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  daily_ = new DateLineChart(QStringLiteral("每日收益"), {{.name = QStringLiteral("每日收益")}}, this);
  total_ = new DateLineChart(QStringLiteral("总收益"), {{.name = QStringLiteral("总收益")}}, this);
  for (DateLineChart* chart : {daily_, total_}) {
    chart->setFixedHeight(DateLineChart::kHeight);
    chart->setGroupedLabels();
    chart->setLegendShown(false);
    // Taps on either chart go through the one stored callback, which may be empty.
    chart->onTapDate = [this](qint64 date) {
      if (onDateTap_) onDateTap_(date);
    };
    column->addWidget(chart);
  }
  updateTotalDailyProfit();
  draw();
}

void DailyProfitChart::setProfits(const Profits* profits) {
  const Profits next = profits ? *profits : Profits();
  // A null list compares as an empty one, so null after an empty list changes nothing.
  if (sameList(next, profits_)) return;
  profits_ = next;
  updateTotalDailyProfit();
  draw();
}

void DailyProfitChart::updateTotalDailyProfit() { totals_ = gateway::rules::trade_report::runningTotals(profits_); }

void DailyProfitChart::draw() {
  std::vector<qint64> dates;
  std::vector<double> values;
  dates.reserve(std::size_t(profits_.size()));
  values.reserve(std::size_t(profits_.size()));
  for (const auto& day : profits_) {
    dates.push_back(day.tradedate());
    values.push_back(day.profit());
  }
  daily_->setData(dates, {values});
  // The dates are moved into the second chart only after the first has been given them.
  total_->setData(std::move(dates), {totals_});
}

}  // namespace velkan
