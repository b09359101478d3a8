#pragma once
// The account reports against the local gateway: the demo user's real account (relay 50) and
// simulated account, the requests the gateway received, and the open confirmation.

#include <QPushButton>
#include <vector>

#include "command/trade_report_commands.h"
#include "framework/overlay.h"
#include "trade_fixture.h"

namespace velkan::trade_test {

class ReportFixture : public TradeFixture {
 protected:
  static constexpr std::int64_t kDemoUser = 10001;

  static goproto::quant::db_model::UserAccountTradingInfo realAccount() {
    auto a = account(std::string(local_gateway::sim::kDemoRealInvestor), 2, "中信期货");
    a.set_ctprelaybigcmd(50);
    a.set_userid(kDemoUser);
    return a;
  }
  static goproto::quant::db_model::UserAccountTradingInfo simulatedAccount() {
    auto a = account("S10001", 1, "模拟账户");
    a.set_userid(kDemoUser);
    return a;
  }

  // The requests of one command the gateway received, decoded, oldest first.
  template <typename Req>
  std::vector<Req> requests(std::uint32_t selector, std::uint32_t cmd) const {
    std::vector<Req> out;
    for (const auto& m : gateway_->received()) {
      if (m.bigcmd() != selector || m.cmd() != cmd) continue;
      Req r;
      r.ParseFromString(m.body());
      out.push_back(r);
    }
    return out;
  }

  static Overlay* topOverlay() {
    const auto open = Overlay::open();
    return open.isEmpty() ? nullptr : open.last();
  }
  static QPushButton* overlayButton(const QString& text) {
    Overlay* o = topOverlay();
    if (!o) return nullptr;
    for (auto* b : o->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  static QStringList overlayTexts() {
    QStringList out;
    if (Overlay* o = topOverlay())
      for (auto* l : o->findChildren<QLabel*>()) out << l->text();
    return out;
  }
  // One quiet request there and back: what was sent before it has been answered and handled
  // by now, so a check that nothing was sent needs no waiting.
  void roundTrip() {
    goproto::quant::trade_report::InvestorStatReq req;
    req.set_investorid(std::string(local_gateway::sim::kDemoRealInvestor));
    bool done = false;
    gateway::grpcRequest(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, req, {.quiet = true})
        .then([&](const goproto::quant::trade_report::InvestorStatRsp&) { done = true; })
        .fail([&](const gateway::GatewayError&) { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 10000));
    QCoreApplication::processEvents();
  }
  static bool toastShown(const QString& title) { return toastTitles().contains(title); }
};

}  // namespace velkan::trade_test
