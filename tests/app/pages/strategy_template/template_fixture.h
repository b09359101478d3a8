#pragma once
// The template pages against the in-process local gateway over real gRPC, logged in as the
// demo user, with the requests the gateway received and a stand-in for the detail page's route.

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/template_service.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "widgets/notify.h"

namespace velkan::strategy_template::testing {

using local_gateway::Fault;
using local_gateway::LocalGateway;
using test::waitUntil;
namespace spb = goproto::quant::strategy_product;

inline constexpr std::uint32_t kAdmin = 39;
inline constexpr std::uint32_t kListCmd = 390007;

class TemplateFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway_ = std::make_unique<LocalGateway>(local_gateway::GatewayOptions{.port = 0});
    ASSERT_TRUE(gateway_->start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_->endpoint();
    gateway::setGatewayHost(host_);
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
    // Grids lay out and build their cells only in a shown window.
    sandbox_.root()->resize(1200, 900);
    sandbox_.root()->show();
    // Where the pages sit, as in the app: on a navigator that the card's pages go onto.
    nav_ = new Navigator(sandbox_.root());
    nav_->resize(sandbox_.root()->size());
    nav_->show();
    routes::provide(routes::kStrategyTemplateDetail, [this](const QVariant& argument) {
      detailArguments_.push_back(argument.toMap());
      return new QWidget;
    });
  }
  void TearDown() override {
    for (Toast* t : openToasts()) t->dismiss();
    for (Overlay* o : Overlay::open()) o->closeWith();
    routes::clear();
    test::Sandbox::resetRegistry();
    gateway::setGatewayHost(nullptr);
    gateway_.reset();
  }

  local_gateway::TemplateService& templates() { return gateway_->service<local_gateway::TemplateService>(); }

  // The list requests the gateway received, oldest first.
  std::vector<spb::StrategyTemplateInfoListReq> listRequests() const {
    std::vector<spb::StrategyTemplateInfoListReq> out;
    for (const auto& m : gateway_->received())
      if (m.bigcmd() == kAdmin && m.cmd() == kListCmd) out.emplace_back().ParseFromString(m.body());
    return out;
  }
  int sentCount(std::uint32_t cmd) const {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.bigcmd() == kAdmin && m.cmd() == cmd;
    return n;
  }
  // The gateway's error text reached the user.
  bool errorShown(const std::string& text) const {
    return std::find(host_->toasts.begin(), host_->toasts.end(), text) != host_->toasts.end();
  }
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
  Navigator* nav_ = nullptr;
  std::unique_ptr<LocalGateway> gateway_;
  std::shared_ptr<gateway::testing::FakeHost> host_;
  UserController* user_ = nullptr;
  std::vector<QVariantMap> detailArguments_;
};

}  // namespace velkan::strategy_template::testing
