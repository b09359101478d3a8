// Order entry: opened from the trade tab's 下单 tile on the rebar main contract, wide and
// narrow, with the price panel under the price field and the confirmation of a purchase.
#include <QLineEdit>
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

const Scene orderEntry{
    720, "order entry", [](Demo& d) {
      d.homeTab(HomeTab::Trade);
      if (!d.waitFor([&] { return d.find<TradeHomePage>() && d.find<TradeHomePage>()->dashboard(); }, 20000,
                     "the trade tab is not shown"))
        return;
      d.find<TradeHomePage>()->dashboard()->tiles().front()->tap();
      if (!d.waitFor([&] { return d.find<CreateOrderPage>() != nullptr; }, 20000, "下单 did not open order entry"))
        return;
      auto* page = d.find<CreateOrderPage>();
      auto* c = page->controller();
      const std::string rb = d.gateway().service<local_gateway::OrderEntryService>().mainContract("rb");
      goproto::quant::admin::InstrumentCodeInfo code;
      code.set_instrumentid(rb);
      code.set_instrumentname("螺纹钢主力");
      c->setInstrument(code);
      if (!d.waitFor([&] { return c->tick() && c->instrumentInfo() && c->mainInstrument(); }, 20000,
                     "the instrument's quote did not arrive"))
        return;
      QTest::keyClicks(page->form()->volumeField()->focusNode(), "2");
      d.wideAndNarrow("order-entry");

      page->form()->priceField()->focusNode()->setFocus();
      if (d.waitFor([&] { return page->form()->priceField()->panel() != nullptr; }, 20000,
                    "the price panel did not open"))
        d.shot("order-entry-price-panel");
      page->form()->priceField()->focusNode()->clearFocus();

      page->form()->buyButton()->click();
      if (d.waitFor([&] { return !Overlay::open().isEmpty(); }, 20000, "买多 did not ask for confirmation"))
        d.shot("order-entry-confirmation");
      closeOverlays();
      d.waitFor([&] { return !c->placing(); }, 20000, "the attempt did not end");
      if (auto* back = page->findChild<QToolButton*>(QStringLiteral("backButton"))) back->click();
      d.waitFor([&] { return d.find<CreateOrderPage>() == nullptr; }, 20000, "order entry did not close");
    }};

}  // namespace
}  // namespace velkan::demo
