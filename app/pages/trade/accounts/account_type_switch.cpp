/*
 * A two-segment trade mode switch: checkable buttons in an exclusive QButtonGroup whose ids are
 * the modes, 2 for real and 1 for simulated. A click sets the controller's trade mode; a watch on
 * tradeMode checks the matching segment, or unchecks both when the mode matches neither id.
 */
#include "pages/trade/accounts/account_type_switch.h"

#include <QHBoxLayout>

#include "framework/registry.h"
#include "pages/trade/trade_home_controller.h"

namespace velkan {

AccountTypeSwitch::AccountTypeSwitch(QWidget* parent)
    : QWidget(parent), c_(&Registry::find<TradeHomeController>()), group_(new QButtonGroup(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Using the mode as the button id lets idClicked hand the mode straight to setTradeMode and lets
  // segment look a button up by mode.
  for (const auto& [mode, label] : {std::pair{2, QStringLiteral("实盘")}, std::pair{1, QStringLiteral("模拟盘")}}) {
    auto* b = new QPushButton(label);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setObjectName(QStringLiteral("modeSegment"));
    group_->addButton(b, mode);
    row->addWidget(b);
  }
  setStyleSheet(QStringLiteral(
      "QPushButton#modeSegment{border:1px solid palette(mid);padding:4px 14px;background:palette(base);}"
      "QPushButton#modeSegment:checked{background:palette(highlight);color:palette(highlighted-text);}"));
  connect(group_, &QButtonGroup::idClicked, this, [this](int mode) { c_->setTradeMode(mode); });
  watch(
      this,
      [this] {
        if (auto* b = group_->button(c_->tradeMode())) {
          b->setChecked(true);
        } else if (auto* checked = group_->checkedButton()) {
          // An exclusive group does not let its checked button be unchecked, so exclusivity is
          // lifted just for the uncheck and then restored.
          group_->setExclusive(false);
          checked->setChecked(false);
          group_->setExclusive(true);
        }
      },
      c_->tradeMode);
}

// Returns nullptr for any mode other than 1 or 2.
QPushButton* AccountTypeSwitch::segment(int mode) const { return qobject_cast<QPushButton*>(group_->button(mode)); }

}  // namespace velkan
