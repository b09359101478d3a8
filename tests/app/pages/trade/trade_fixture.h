#pragma once
// The trading pages against the in-process local gateway over real gRPC: a root window, the
// demo user's session and a fake transport host that records error toasts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>

#include "command/account_commands.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/sim/trading_book.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "widgets/notify.h"

namespace velkan::trade_test {

using local_gateway::CallInfo;
using local_gateway::Fault;
using local_gateway::HandlerResult;
using local_gateway::LocalGateway;
using test::waitUntil;

class TradeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway_ = std::make_unique<LocalGateway>(
        local_gateway::GatewayOptions{.port = 0, .dataDir = sandbox_.filePath("gateway").toStdString()});
    ASSERT_TRUE(gateway_->start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_->endpoint();
    gateway::setGatewayHost(host_);
    logIn();
  }
  void TearDown() override {
    for (Toast* t : openToasts()) t->dismiss();
    for (Overlay* o : Overlay::open()) o->closeWith();
    test::Sandbox::resetRegistry();
    gateway::setGatewayHost(nullptr);
    gateway_.reset();
  }

  // The demo user's session, as a login leaves it.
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

  // Inner envelopes the gateway received with this command.
  int received(std::uint32_t selector, std::uint32_t cmd) const {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.bigcmd() == selector && m.cmd() == cmd;
    return n;
  }
  static QStringList toastTitles() {
    QStringList out;
    for (Toast* t : openToasts()) out << t->title();
    return out;
  }
  // Replaces the account list the gateway answers with.
  void answerAccounts(std::vector<goproto::quant::db_model::UserAccountTradingInfo> list) {
    gateway_->handlers().on<goproto::quant::admin::GetUserAccountTradingInfoReq>(
        39, 38009, [list](const goproto::quant::admin::GetUserAccountTradingInfoReq&, const CallInfo&) {
          goproto::quant::admin::GetUserAccountTradingInfoRsp rsp;
          for (const auto& a : list) *rsp.add_infolist() = a;
          return HandlerResult::ok(rsp);
        });
  }
  static goproto::quant::db_model::UserAccountTradingInfo account(const std::string& investor, int type,
                                                                  const std::string& label = {}) {
    goproto::quant::db_model::UserAccountTradingInfo a;
    a.set_investorid(investor);
    a.set_accounttype(type);
    a.set_label(label);
    return a;
  }

  test::Sandbox sandbox_{/*rootWindow*/ true};
  std::unique_ptr<LocalGateway> gateway_;
  std::shared_ptr<gateway::testing::FakeHost> host_;
  UserController* user_ = nullptr;
};

}  // namespace velkan::trade_test
