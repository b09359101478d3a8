// Order entry: opened from the trade tab's 下单 tile on the rebar main contract, wide and
// narrow, with the price panel under the price field and the confirmation of a purchase.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "framework/overlay.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/order_entry_service.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/create_order_page.h"
#include "pages/trade/home/trade_home_page.h"
#include "session_demo/demo.h"
#include "widgets/form_field/number_field.h"

namespace velkan::demo {
namespace {

void closeOverlays() {
  const auto open = Overlay::open();
  for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->closeWith();
}

// Opens order entry from the trade tab's 下单 tile on the rebar main contract with 2 lots typed.
CreateOrderPage* openOrderEntry(Demo& d) {
  d.homeTab(HomeTab::Trade);
  if (!d.waitFor([&] { return d.find<TradeHomePage>() && d.find<TradeHomePage>()->dashboard(); }, 20000,
                 "the trade tab is not shown"))
    return nullptr;
  d.find<TradeHomePage>()->dashboard()->tiles().front()->tap();
  if (!d.waitFor([&] { return d.find<CreateOrderPage>() != nullptr; }, 20000, "下单 did not open order entry"))
    return nullptr;
  auto* page = d.find<CreateOrderPage>();
  auto* c = page->controller();
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_instrumentid(d.gateway().service<local_gateway::OrderEntryService>().mainContract("rb"));
  code.set_instrumentname("螺纹钢主力");
  c->setInstrument(code);
  if (!d.waitFor([&] { return c->tick() && c->instrumentInfo() && c->mainInstrument(); }, 20000,
                 "the instrument's quote did not arrive"))
    return nullptr;
  QTest::keyClicks(page->form()->volumeField()->focusNode(), "2");
  return page;
}

void leave(Demo& d, QPointer<CreateOrderPage> page) {
  closeOverlays();
  if (!page) return;
  d.waitFor([&] { return !page || !page->controller()->placing(); }, 20000, "the attempt did not end");
  if (page)
    if (auto* back = page->findChild<QToolButton*>(QStringLiteral("backButton"))) back->click();
  d.waitFor([&] { return !page || !page->isVisible(); }, 20000, "order entry did not close");
}

const Scene orderEntry{
    720, "order entry", [](Demo& d) {
      d.resize(1400, 900);
      QPointer<CreateOrderPage> page = openOrderEntry(d);
      if (!page) return;
      d.shot("order-entry-wide");
      // The field takes the focus as a tap gives it, also when the virtual display has no active window.
      QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
      QApplication::sendEvent(page->form()->priceField()->focusNode(), &focusIn);
      if (d.waitFor([&] { return page && page->form()->priceField()->panel() != nullptr; }, 20000,
                    "the price panel did not open"))
        d.shot("order-entry-price-panel");
      if (!page) return;
      page->form()->priceField()->focusNode()->clearFocus();
      page->form()->buyButton()->click();
      if (d.waitFor([&] { return !Overlay::open().isEmpty(); }, 20000, "买多 did not ask for confirmation"))
        d.shot("order-entry-confirmation");
      leave(d, page);

      // The narrow window lays the home out again: order entry opens anew there.
      d.resize(800, 900);
      page = openOrderEntry(d);
      if (page) d.shot("order-entry-narrow");
      leave(d, page);
      d.resize(1400, 900);
    }};

}  // namespace
}  // namespace velkan::demo
