#include "pages/trade/account_report/equity_chart.h"

#include <QVBoxLayout>
#include <cmath>

#include "utils/format/number_text.h"
#include "widgets/date_line_chart.h"

namespace velkan {

EquityChart::EquityChart(const ReportList<Info>* equityList, std::function<void(qint64)> onTapDate, QWidget* parent)
    : QWidget(parent) {
  using Kind = DateLineChart::Kind;
  chart_ = new DateLineChart(QStringLiteral("权益曲线(每天)"),
                             {{.name = QStringLiteral("资金使用率"), .kind = Kind::Columns, .secondaryAxis = true},
                              {.name = QStringLiteral("权益"), .kind = Kind::Line, .secondaryAxis = false}},
                             this);
  chart_->setLegendShown(true);
  chart_->setGroupedLabels();  // equity in the grouped form of every amount (280,524)
  // Grouped labels are written by the locale, which reads only the number's own format and copies
  // the text around it as it stands: a single percent sign.
  chart_->setSecondaryLabelFormat(QStringLiteral("%.0f%"));
  chart_->onTapDate = std::move(onTapDate);
  std::vector<qint64> dates;
  std::vector<double> usage;
  std::vector<double> equity;
  if (equityList) {
    for (const auto& e : *equityList) {
      dates.push_back(e.tradedate());
      // A usage that cannot be true stands as no column, not as a figure.
      const double rate = e.fundutilizationrate();
      usage.push_back(impossibleFigure(rate, FigureKind::rate) ? std::nan("") : rate * 100.0);
      equity.push_back(e.equity());
    }
  }
  chart_->setData(std::move(dates), {usage, equity});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chart_);
}

}  // namespace velkan
