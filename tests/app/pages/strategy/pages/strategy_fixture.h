#pragma once
// The strategy pages against the in-process local gateway over real gRPC: the demo user's
// session with its trading accounts, the strategy simulation's controls, and the requests the
// gateway received.

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "command/account_commands.h"
#include "command/wire.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/strategy_service.h"
#include "pages/trade/trade_home_controller.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "widgets/notify.h"

namespace velkan::strategy_test {

using local_gateway::Fault;
using local_gateway::LocalGateway;
using test::waitUntil;

inline constexpr std::uint32_t kAdmin = 39;

class StrategyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway_ = std::make_unique<LocalGateway>(
        local_gateway::GatewayOptions{.port = 0, .dataDir = sandbox_.filePath("gateway").toStdString()});
    ASSERT_TRUE(gateway_->start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_->endpoint();
    gateway::setGatewayHost(host_);
    logIn();
    trade_ = Registry::put(std::make_unique<TradeHomeController>(60'000));
    ASSERT_TRUE(waitUntil([&] { return !trade_->loading(); }, 20000));
  }
  void TearDown() override {
    for (Toast* t : openToasts()) t->dismiss();
    for (Overlay* o : Overlay::open()) o->closeWith();
    test::Sandbox::resetRegistry();
    gateway::setGatewayHost(nullptr);
    gateway_.reset();
  }

  void logIn() {
    goproto::quant::account::AccountLoginReq req;
    req.set_username("demo");
    req.set_password("demo123");
    std::optional<goproto::quant::account::AccountLoginRsp> reply;
    gateway::grpcRequest(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, req, {.quiet = true})
        .then([&](const goproto::quant::account::AccountLoginRsp& r) { reply = r; });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }, 20000));
    user_ = Registry::put(std::make_unique<UserController>());
    user_->loginInfo.set(*reply);
    host_->token = reply->token();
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
    b->click();
    return true;
  }

  test::Sandbox sandbox_{/*rootWindow*/ true};
  std::unique_ptr<LocalGateway> gateway_;
  std::shared_ptr<gateway::testing::FakeHost> host_;
  UserController* user_ = nullptr;
  TradeHomeController* trade_ = nullptr;
};

}  // namespace velkan::strategy_test
