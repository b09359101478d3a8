/*
 * Builds the chart settings sheet: a ModalBar that closes the sheet, a full-width row that opens
 * the indicator settings page, and a switch bound to the controller's showTradePoints. The
 * indicator page comes from a process-wide factory that must be set before the sheet is built.
 */
#include "pages/candlestick/settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/observable.h"
#include "framework/page.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/page_icons.h"

namespace velkan {

namespace {

// A function-local static holds the one factory that every settings sheet shares.
CandlestickSettings::PageFactory& indicatorsSettingPage() {
  static CandlestickSettings::PageFactory factory;
  return factory;
}

constexpr int kRowHeight = 48;

}  // namespace

void CandlestickSettings::setIndicatorsSettingPage(PageFactory factory) {
  indicatorsSettingPage() = std::move(factory);
}

CandlestickSettings::CandlestickSettings(QWidget* parent)
    : QWidget(parent), c_(Registry::find<CandlestickChartController>()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new ModalBar(QStringLiteral("设置"), ModalBar::Back::closeModal));

  // A flat button the width of the sheet: its label at the left, a chevron at the right.
  indicators_ = new QPushButton;
  indicators_->setAccessibleName(QStringLiteral("指标设置"));
  indicators_->setFlat(true);
  indicators_->setFixedHeight(kRowHeight);
  indicators_->setCursor(Qt::PointingHandCursor);
  indicators_->setStyleSheet(
      QStringLiteral("QPushButton{border:none;}QPushButton:hover{background:palette(midlight);}"));
  // The factory is copied when the sheet is built, so a later setIndicatorsSettingPage call
  // changes only sheets built after it.
  const PageFactory factory = indicatorsSettingPage();
  indicators_->setEnabled(static_cast<bool>(factory));
  connect(indicators_, &QPushButton::clicked, this, [this, factory] {
    // A new page is made from the factory on each click.
    if (factory) to(this, factory());
  });
  auto* indicatorsLabel = new QLabel(QStringLiteral("指标设置"));
  auto* chevron = new QLabel;
  chevron->setPixmap(candlestick_icons::chevronRight(palette().color(QPalette::WindowText)).pixmap(20, 20));
  auto* indicatorsRow = new QHBoxLayout(indicators_);
  indicatorsRow->setContentsMargins(16, 0, 16, 0);
  // The labels let mouse events through, so a click anywhere on the row reaches the button.
  for (QLabel* l : {indicatorsLabel, chevron}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
  indicatorsRow->addWidget(indicatorsLabel);
  indicatorsRow->addStretch(1);
  indicatorsRow->addWidget(chevron);
  column->addWidget(indicators_);

  auto* switchRow = new QWidget;
  switchRow->setFixedHeight(kRowHeight);
  auto* row = new QHBoxLayout(switchRow);
  row->setContentsMargins(16, 0, 16, 0);
  row->addWidget(new QLabel(QStringLiteral("买卖点显示")), 1);
  tradePoints_ = new QCheckBox;
  tradePoints_->setCursor(Qt::PointingHandCursor);
  row->addWidget(tradePoints_);
  column->addWidget(switchRow);
  column->addStretch(1);

  // The switch's checked state is driven from c_.showTradePoints, and the watch is tied to the
  // switch itself.
  watch(
      tradePoints_, [this] { tradePoints_->setChecked(c_.showTradePoints()); }, c_.showTradePoints);
  // Setting the switch from the field also emits toggled, and the check below drops that echo.
  connect(tradePoints_, &QCheckBox::toggled, this, [this](bool on) {
    if (on == c_.showTradePoints()) return;  // the switch following the field
    c_.showTradePoints.set(on);
    // The marks appear or vanish at the chart's next repaint.
    if (c_.chartController) c_.chartController->notifyListeners();
  });
}

}  // namespace velkan
