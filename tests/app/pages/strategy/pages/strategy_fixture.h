#pragma once
// The strategy pages against the in-process local gateway over real gRPC (the shared gateway
// fixture): the demo user's session with its trading accounts, the strategy simulation's
// controls, and the requests the gateway received.

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "command/wire.h"
#include "framework/overlay.h"
#include "gateway_fixture.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/strategy_service.h"
#include "pages/trade/trade_home_controller.h"
#include "user_input.h"
#include "widgets/notify.h"

namespace velkan::strategy_test {

using local_gateway::Fault;
using local_gateway::LocalGateway;
using test::waitUntil;

inline constexpr std::uint32_t kAdmin = 39;

class StrategyFixture : public test::GatewayFixture {
 protected:
  StrategyFixture() : GatewayFixture({.rootWindow = true, .dataInSandbox = true}) {}

  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    logIn();
    if (HasFatalFailure()) return;
    trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
    ASSERT_TRUE(waitUntil([&] { return !trade_->loading(); }, 20000));
  }
  void TearDown() override {
    for (Toast* t : openToasts()) t->dismiss();
    for (Overlay* o : Overlay::open()) o->closeWith();
    GatewayFixture::TearDown();
  }

  local_gateway::StrategyService& store() { return gateway_->service<local_gateway::StrategyService>(); }

  // The requests of a command the gateway received, decoded, oldest first.
  template <class Req>
  std::vector<Req> sent(std::uint32_t cmd, std::uint32_t selector = kAdmin) const {
    std::vector<Req> out;
    for (const auto& m : gateway_->received())
      if (m.bigcmd() == selector && m.cmd() == cmd) {
        Req r;
        r.ParseFromString(m.body());
        out.push_back(std::move(r));
      }
    return out;
  }
  int sentCount(std::uint32_t cmd) const {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.bigcmd() == kAdmin && m.cmd() == cmd;
    return n;
  }
  static QStringList toastTitles() {
    QStringList out;
    for (Toast* t : openToasts()) out << t->title();
    return out;
  }
  static bool toastShown(const QString& title) { return toastTitles().contains(title); }
  // Answers the open question with its OK (or cancel) button.
  static bool answer(bool ok) {
    if (!waitUntil([] { return !Overlay::open().isEmpty(); }, 5000)) return false;
    auto* b = Overlay::open().last()->findChild<QPushButton*>(ok ? QStringLiteral("okButton")
                                                                 : QStringLiteral("cancelButton"));
    if (!b) return false;
    test::press(b);
    return true;
  }

  TradeHomeController* trade_ = nullptr;
};

}  // namespace velkan::strategy_test
