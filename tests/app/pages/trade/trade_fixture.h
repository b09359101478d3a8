#pragma once
// The trading pages against the in-process local gateway over real gRPC: a root window, the
// demo user's session and a fake transport host that records error toasts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <optional>

#include "framework/overlay.h"
#include "gateway_fixture.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/sim/trading_book.h"
#include "widgets/notify.h"

namespace velkan::trade_test {

using local_gateway::CallInfo;
using local_gateway::Fault;
using local_gateway::HandlerResult;
using local_gateway::LocalGateway;
using test::waitUntil;

class TradeFixture : public test::GatewayFixture {
 protected:
  TradeFixture() : GatewayFixture({.rootWindow = true, .dataInSandbox = true}) {}
  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    logIn();
  }
  void TearDown() override {
    for (Toast* t : openToasts()) t->dismiss();
    for (Overlay* o : Overlay::open()) o->closeWith();
    GatewayFixture::TearDown();
  }

  static QStringList toastTitles() {
    QStringList out;
    for (Toast* t : openToasts()) out << t->title();
    return out;
  }
  // Waits for a toast whose title starts with `text`: its type, or none when it did not come.
  static std::optional<ToastType> awaitToast(const QString& text) {
    std::optional<ToastType> type;
    waitUntil([&] {
      for (Toast* t : openToasts())
        if (t->title().startsWith(text)) type = t->type();
      return type.has_value();
    });
    return type;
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
};

}  // namespace velkan::trade_test
