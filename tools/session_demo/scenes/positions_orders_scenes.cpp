// The tables of a trading account shown on their own page over the trade tab: the positions with
// a picked row (its buttons under it), and the pending orders with their 撤单 buttons.
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "framework/page.h"
#include "local_gateway/sim/trading_book.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/create_order/positions/positions_controller.h"
#include "pages/instrument_trading/order_rules.h"
#include "pages/instrument_trading/orders.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

// A page holding one table.
class TablePage : public Page {
 public:
  explicit TablePage(QWidget* table) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table);
  }
};

// Opens `table` on its own page over the trade tab; false when the tab is not there.
bool openOverTradeTab(Demo& d, QWidget* table) {
  d.homeTab(HomeTab::Trade);
  if (!d.waitFor([&] { return d.find<TradeHomePage>() && d.find<TradeHomePage>()->controller()->currentAccount(); },
                 20000, "the trade tab has no account in use")) {
    delete table;
    return false;
  }
  to(d.find<TradeHomePage>(), new TablePage(table));
  return true;
}

// Goes back from the page holding `table` to the trade tab.
void closePage(Demo& d, QWidget* table) {
  QPointer<QWidget> page = table->parentWidget();
  pop(table);
  d.waitFor([&] { return !page || !page->isVisible(); }, 20000, "the page did not close");
}

// The positions with the first row picked, in a window `width` wide, saved as `name`.
void pickedPosition(Demo& d, int width, const QString& name) {
  d.resize(width, 900);
  auto* list = new create_order::PositionList;
  if (!openOverTradeTab(d, list)) return;
  auto* c = list->controller();
  if (!d.waitFor(
          [&] {
            return c->loaded() && c->itemCount() > 0 &&
                   qobject_cast<create_order::PositionRow*>(list->grid()->cellWidget(0));
          },
          20000, "the positions did not load"))
    return;
  // A tap on the first row picks it.
  QTest::mouseClick(list->grid()->cellWidget(0), Qt::LeftButton, {}, QPoint(20, 20));
  if (!d.waitFor([&] { return c->selectedPosition().has_value(); }, 20000, "the tap did not pick the row")) return;
  d.shot(name);
  // The positions controller stays registered: the next opening starts without a pick.
  c->clearSelectedPosition();
  closePage(d, list);
}

// The pending orders in a window `width` wide, saved as `name`.
void pendingOrders(Demo& d, int width, const QString& name) {
  d.resize(width, 900);
  auto* trade = Registry::findOrNull<TradeHomeController>();
  const auto account = trade ? trade->currentAccount() : std::nullopt;
  auto* orders = new instrument_trading::Orders(
      {.investorId = account ? account->investorid() : std::string(local_gateway::sim::kDemoRealInvestor),
       .type = instrument_trading::kPendingOrders});
  if (!openOverTradeTab(d, orders)) return;
  auto* c = orders->controller();
  if (!d.waitFor([&] { return c->loaded() && !c->loading() && orders->grid()->cellWidget(0); }, 20000,
                 "the pending orders did not load"))
    return;
  d.shot(name);
  closePage(d, orders);
}

// Wide and narrow each open the page anew: the narrow layout builds the home tabs again.
const Scene positions{730, "positions", [](Demo& d) {
                        pickedPosition(d, 1400, "positions-selected-wide");
                        pickedPosition(d, 800, "positions-selected-narrow");
                        d.resize(1400, 900);
                      }};

const Scene pending{740, "pending orders", [](Demo& d) {
                      pendingOrders(d, 1400, "pending-orders-wide");
                      pendingOrders(d, 800, "pending-orders-narrow");
                      d.resize(1400, 900);
                    }};

}  // namespace
}  // namespace velkan::demo
