/*
 * Holds one process-wide set of factories for the order entry's account line, asset row and tabs,
 * filled by the setters and read by the make functions. A later setter call replaces the earlier
 * factory, and only parts made after it use the new one. An empty slot falls back: a
 * PlainAccountLine, no asset row (nullptr), or an empty widget named emptyOrderEntryTab.
 */
#include "pages/create_order/order_entry_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <array>

#include "framework/observable.h"
#include "framework/registry.h"
#include "pages/trade/accounts/account_select.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/message_rules/records.h"

namespace velkan {
namespace {

struct Parts {
  OrderEntryPartFactory accountLine;
  OrderEntryPartFactory assetRow;
  std::array<OrderEntryPartFactory, kOrderEntryTabCount> tabs;
};

// A function-local static, so the table exists on first use whichever translation unit calls
// first.
Parts& parts() {
  static Parts p;
  return p;
}

}  // namespace

void setOrderEntryAccountLine(OrderEntryPartFactory factory) { parts().accountLine = std::move(factory); }
void setOrderEntryAssetRow(OrderEntryPartFactory factory) { parts().assetRow = std::move(factory); }
// An index outside 0 to 4 is dropped without notice: setOrderEntryTab(5, f) stores nothing.
void setOrderEntryTab(int index, OrderEntryPartFactory factory) {
  if (index >= 0 && index < kOrderEntryTabCount) parts().tabs[static_cast<std::size_t>(index)] = std::move(factory);
}

QWidget* makeOrderEntryAccountLine(CreateOrderController* c) {
  if (parts().accountLine) return parts().accountLine(c);
  return new PlainAccountLine;
}

QWidget* makeOrderEntryAssetRow(CreateOrderController* c) { return parts().assetRow ? parts().assetRow(c) : nullptr; }

// An out-of-range index and an unset slot both give the empty widget, so callers never get nullptr
// here.
QWidget* makeOrderEntryTab(int index, CreateOrderController* c) {
  if (index >= 0 && index < kOrderEntryTabCount && parts().tabs[static_cast<std::size_t>(index)])
    return parts().tabs[static_cast<std::size_t>(index)](c);
  auto* empty = new QWidget;
  empty->setObjectName(QStringLiteral("emptyOrderEntryTab"));
  return empty;
}

PlainAccountLine::PlainAccountLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("accountLine"));
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  auto* text = new QLabel;
  text->setObjectName(QStringLiteral("accountLineText"));
  row->addWidget(text, 1);
  row->addWidget(new QLabel(QStringLiteral("›")));
  // Without a registered TradeHomeController the text stays empty and never updates.
  if (auto* trade = Registry::findOrNull<TradeHomeController>()) {
    watch(
        text,
        [text, trade] {
          const auto account = trade->currentAccount();
          text->setText(account ? QString::fromStdString(gateway::rules::records::accountLine(*account))
                                : QStringLiteral("请选择交易账户"));
        },
        trade->tradeMode, trade->realAccount, trade->simulationAccount);
  }
}

void PlainAccountLine::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // `changed` is emitted for any result the picker delivers, including when the user kept the same
  // account; the value itself is ignored.
  showAccountSelect().then(this, [this](const QVariant&) { emit changed(); });
}

}  // namespace velkan
