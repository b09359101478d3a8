#pragma once
// Order entry against the in-process local gateway over real gRPC: the demo user's session, the
// trade home controller on its simulated account, a scripted quote on the rebar main contract, and
// dialogs answered as a user would.

#include <QLabel>
#include <QPushButton>

#include "command/wire.h"
#include "framework/page.h"
#include "local_gateway/services/order_entry_service.h"
#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/order_confirmation.h"
#include "pages/trade/trade_home_controller.h"
#include "trade_fixture.h"

namespace velkan::create_order_test {

using goproto::quant::velkan::OrderActionReq;
using local_gateway::OrderEntryService;
using local_gateway::ScriptedQuote;

inline constexpr std::uint32_t kOrderAction = 3521;
inline constexpr std::uint32_t kTradingRecords = 3883;
inline constexpr std::uint32_t kBizLog = 38033;

class CreateOrderFixture : public trade_test::TradeFixture {
 protected:
  void SetUp() override {
    TradeFixture::SetUp();
    trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
    ASSERT_TRUE(test::waitUntil([&] { return !trade_->loading() && trade_->currentAccount(); }, 20000));
    // The simulated account: its money is all free and it holds no positions yet.
    trade_->setTradeMode(1);
    ASSERT_TRUE(test::waitUntil([&] { return trade_->currentAccount().has_value(); }, 20000));
    entry_ = &gateway_->service<OrderEntryService>();
    rb_ = entry_->mainContract("rb");
    ASSERT_FALSE(rb_.empty());
    entry_->scriptQuote(rb_, {.last = 3500, .bid1 = 3499, .ask1 = 3501});
  }

  // The controller with an order entry on screen, whose tick refresh therefore runs.
  CreateOrderController* start(CreateOrderOptions options = {}) {
    c_ = Registry::put(std::make_unique<CreateOrderController>(std::move(options)));
    c_->setPositionSelection(held_.selection());
    hold(&onScreen_, c_);
    onScreen_.show();
    return c_;
  }

  static goproto::quant::admin::InstrumentCodeInfo code(const std::string& id, const std::string& name = "螺纹钢主力") {
    goproto::quant::admin::InstrumentCodeInfo c;
    c.set_instrumentid(id);
    c.set_instrumentname(name);
    return c;
  }

  // Trades `id` and waits for its tick and reference data, and, for another instrument, until it
  // has emptied the price field (a new instrument starts at the price type's price a moment after
  // it is set): a price typed before that would be taken away under the test's hands.
  void trade(const std::string& id) {
    const bool another = !c_->instrument() || c_->instrument()->instrumentid() != id;
    // A page just opened empties its fields first; then the mark that the new instrument takes away.
    test::processPending();
    if (another) c_->priceText->setText(QStringLiteral("1"));
    c_->setInstrument(code(id));
    ASSERT_TRUE(test::waitUntil(
        [&] {
          return c_->tick() && c_->tick()->instrumentid() == id && c_->instrumentInfo() && c_->marginRate() &&
                 (!another || c_->priceText->text().isEmpty());
        },
        10000));
  }

  void typeVolume(double volume) {
    c_->volumeText->setText(QString::number(volume));
    c_->orderRequest.set_ordervolume(volume);
  }

  static QList<Overlay*> confirmations() {
    QList<Overlay*> out;
    for (Overlay* o : Overlay::open())
      if (o->findChild<QWidget*>(QStringLiteral("orderConfirmation"))) out << o;
    return out;
  }
  static QStringList texts(QWidget* w) {
    QStringList out;
    for (auto* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  static void press(QWidget* overlay, const QString& text) {
    for (auto* b : overlay->findChildren<QPushButton*>())
      if (b->text() == text) return b->click();
    ADD_FAILURE() << "no button " << text.toStdString();
  }
  // Waits for the confirmation and answers it.
  Overlay* answer(bool ok) {
    EXPECT_TRUE(test::waitUntil([] { return !confirmations().isEmpty(); }, 10000));
    if (confirmations().isEmpty()) return nullptr;
    Overlay* o = confirmations().back();
    press(o, ok ? QStringLiteral("确定") : QStringLiteral("取消"));
    return o;
  }

  std::vector<OrderActionReq> sentOrders() const {
    std::vector<OrderActionReq> out;
    for (const auto& m : gateway_->received())
      if (m.cmd() == kOrderAction) {
        OrderActionReq r;
        r.ParseFromString(m.body());
        out.push_back(r);
      }
    return out;
  }
  int count(std::uint32_t cmd) const {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.cmd() == cmd;
    return n;
  }
  static bool toastShown(const QString& text) {
    for (Toast* t : openToasts())
      if (t->title().startsWith(text)) return true;
    return false;
  }
  goproto::quant::admin::GetInvestorPositionV2Rsp positions() {
    goproto::quant::admin::GetInvestorPositionV2Req req;
    req.set_investorid(trade_->currentAccount()->investorid());
    return gateway_->service<local_gateway::OrderService>().book().positions(*user_->userId(), req).value;
  }

  TradeHomeController* trade_ = nullptr;
  OrderEntryService* entry_ = nullptr;
  CreateOrderController* c_ = nullptr;
  QWidget onScreen_;
  HeldPositionSelection held_;
  std::string rb_;
};

}  // namespace velkan::create_order_test
