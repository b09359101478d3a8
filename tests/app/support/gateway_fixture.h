#pragma once
// Tests against the in-process local gateway over real gRPC: the gateway on a free port, a fake
// transport host pointed at it, and the demo user's session, either logged in as the app does or
// by a token the gateway issues directly.
//
//   class MyTest : public velkan::test::GatewayFixture {
//    protected:
//     MyTest() : GatewayFixture({.rootWindow = true}) {}
//     void SetUp() override { GatewayFixture::SetUp(); if (HasFatalFailure()) return; logIn(); }
//   };

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "command/account_commands.h"
#include "controllers/user_controller.h"
#include "gateway_requests.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"

namespace velkan::test {

struct GatewaySetup {
  bool rootWindow = false;
  // The gateway keeps its files in the sandbox (tests that read them); elsewhere by default.
  bool dataInSandbox = false;
  // The simulated market's clock stopped at this time; by default it follows the wall clock.
  std::optional<std::int64_t> marketStartMs = std::nullopt;
};

class GatewayFixture : public ::testing::Test {
 protected:
  explicit GatewayFixture(GatewaySetup setup = {}) : sandbox_(setup.rootWindow), setup_(setup) {}

  void SetUp() override {
    app();
    local_gateway::GatewayOptions options{.port = 0, .marketStartMs = setup_.marketStartMs};
    if (setup_.dataInSandbox) options.dataDir = sandbox_.filePath("gateway").toStdString();
    gateway_ = std::make_unique<local_gateway::LocalGateway>(options);
    ASSERT_TRUE(gateway_->start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_->endpoint();
    gateway::setGatewayHost(host_);
  }
  void TearDown() override {
    sandbox_.closeWindows();
    Sandbox::resetRegistry();
    flushDeletes();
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
  // The demo user's token, issued by the gateway without a login.
  void useDemoToken() { host_->token = gateway_->sessions().issue(gateway_->sessions().demoUserId(), "demo"); }

  // Requests of one command the gateway received so far, of any selector or of one.
  int received(std::uint32_t cmd) const { return receivedCount(*gateway_, cmd); }
  int received(std::uint32_t selector, std::uint32_t cmd) const {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.bigcmd() == selector && m.cmd() == cmd;
    return n;
  }
  // The last request of a command the gateway received, decoded (empty when none came).
  template <class Req>
  Req lastRequest(std::uint32_t cmd) const {
    return lastReceived<Req>(*gateway_, cmd);
  }

  Sandbox sandbox_;
  std::unique_ptr<local_gateway::LocalGateway> gateway_;
  std::shared_ptr<gateway::testing::FakeHost> host_;
  UserController* user_ = nullptr;

 private:
  GatewaySetup setup_;
};

}  // namespace velkan::test
