#pragma once
// The template pages against the in-process local gateway over real gRPC, logged in as the
// demo user, with the requests the gateway received and a stand-in for the detail page's route.

#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>

#include "command/admin_commands.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "gateway_fixture.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/template_service.h"
#include "user_input.h"
#include "widgets/notify.h"

namespace velkan::strategy_template::testing {

using local_gateway::Fault;
using local_gateway::LocalGateway;
using test::waitUntil;
namespace spb = goproto::quant::strategy_product;

inline constexpr std::uint32_t kAdmin = 39;
inline constexpr std::uint32_t kListCmd = 390007;

class TemplateFixture : public test::GatewayFixture {
 protected:
  TemplateFixture() : GatewayFixture({.rootWindow = true}) {}

  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    logIn();
    if (HasFatalFailure()) return;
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
    GatewayFixture::TearDown();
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
    test::press(b);
    return true;
  }

  Navigator* nav_ = nullptr;
  std::vector<QVariantMap> detailArguments_;
};

}  // namespace velkan::strategy_template::testing
