#include "pages/product_detail/backtest/tester_report.h"

#include <google/protobuf/util/message_differencer.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "pages/product_detail/backtest/daily_profit_chart.h"
#include "pages/product_detail/backtest/stat_info.h"
#include "pages/trade/account_report/equity_chart.h"
#include "pages/trade/account_report/yield_chart.h"

namespace velkan {

namespace pb = goproto::quant::trade_report;

TesterReport::TesterReport(std::optional<pb::GetSimulatorTestResultRsp> result, std::function<void(qint64)> onDateTap,
                           QWidget* parent)
    : QWidget(parent), result_(std::move(result)), onDateTap_(std::move(onDateTap)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* body = new QWidget(scroll);
  scroll->setWidget(body);
  column_ = new QVBoxLayout(body);
  column_->setContentsMargins(16, 16, 16, 16);
  column_->setSpacing(16);

  auto* segmentRow = new QHBoxLayout;
  segmentRow->setSpacing(0);
  segmentRow->addStretch(1);
  segments_ = new QButtonGroup(this);
  segments_->setExclusive(true);
  const QString names[] = {QStringLiteral("收益率"), QStringLiteral("权益"), QStringLiteral("盈亏")};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(names[i], body);
    // The chosen segment stands out, as on the account statistics.
    button->setStyleSheet(QStringLiteral(
        "QPushButton{border:1px solid palette(mid);padding:4px 14px;background:palette(base);}"
        "QPushButton:checked{background:palette(highlight);color:palette(highlighted-text);}"));
    button->setCheckable(true);
    button->setChecked(i == segment_);
    segments_->addButton(button, i);
    segmentRow->addWidget(button);
  }
  segmentRow->addStretch(1);
  connect(segments_, &QButtonGroup::idClicked, this, [this](int id) { setSegment(id); });

  stat_ = nullptr;
  column_->addLayout(segmentRow);
  column_->addStretch(1);
  rebuild();
}

void TesterReport::setResult(std::optional<pb::GetSimulatorTestResultRsp> result) {
  // The same result again (a refresh for another view's data) leaves the figures and the chart,
  // and the focus on them, as they are.
  const bool same = result_.has_value() == result.has_value() &&
                    (!result || google::protobuf::util::MessageDifferencer::Equals(*result_, *result));
  if (same && !unknown_ && stat_) return;
  result_ = std::move(result);
  unknown_ = false;
  rebuild();
}

void TesterReport::setUnknown() {
  result_.reset();
  unknown_ = true;
  rebuild();
}

void TesterReport::setSegment(int segment) {
  if (segment == segment_) return;
  segment_ = segment;
  if (auto* b = segments_->button(segment)) b->setChecked(true);
  rebuildChart();
}

void TesterReport::rebuild() {
  const pb::BacktestFundInfo* fund = result_ && result_->has_fundinfo() ? &result_->fundinfo() : nullptr;
  const pb::InvestStatInfo* stat = result_ && result_->has_investstat() ? &result_->investstat() : nullptr;
  auto* next = new BacktestStatInfo(fund, stat, column_->parentWidget());
  if (unknown_) next->showUnknown();
  if (stat_) {
    // The layout hands back the item that held the old widget: ours to free.
    delete column_->replaceWidget(stat_, next);
    // Out of the layout it would still draw at the corner until its deletion comes round.
    stat_->hide();
    stat_->deleteLater();
  } else {
    column_->insertWidget(0, next);
  }
  stat_ = next;
  // The daily profit chart in place takes the new list, and sums it again only when it changed.
  if (auto* profits = qobject_cast<DailyProfitChart*>(chart_)) {
    profits->setProfits(result_ ? &result_->dailyprofitlist() : nullptr);
    return;
  }
  rebuildChart();
}

void TesterReport::rebuildChart() {
  QWidget* parent = column_->parentWidget();
  QWidget* next = nullptr;
  switch (segment_) {
    case Yield:
      next = new YieldChart(result_ ? &result_->dailyyieldlist() : nullptr, nullptr, onDateTap_, parent);
      break;
    case Equity:
      next = new EquityChart(result_ ? &result_->equitylist() : nullptr, onDateTap_, parent);
      break;
    default:
      next = new DailyProfitChart(result_ ? &result_->dailyprofitlist() : nullptr, onDateTap_, parent);
      break;
  }
  if (chart_) {
    // The layout hands back the item that held the old widget: ours to free.
    delete column_->replaceWidget(chart_, next);
    chart_->hide();
    chart_->deleteLater();
  } else {
    column_->insertWidget(column_->count() - 1, next);
  }
  chart_ = next;
}

}  // namespace velkan
