/*
 * Runs the broker login behind the "添加账户" form. submit checks consent, broker, account and
 * password in that order and stops with one warning at the first that is missing. It then marks
 * the login as running and asks CtpInfo for the terminal information, from which send builds the
 * login request for the chosen broker's relay. Once submitting is set, every path calls finish,
 * whether it stops early, the plug-in fails or the call ends. The password is copied only into a
 * local string and the request, and both are overwritten once the request is sent.
 */
#include "pages/trade/ctp_login/ctp_login_controller.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "command/divozi_relay_commands.h"
#include "controllers/user_controller.h"
#include "ctp_info/ctp_info.h"
#include "framework/page.h"
#include "grpc/grpc_request.h"
#include "pages/trade/rules/account_requests.h"
#include "pages/trade/trade_home_controller.h"
#include "widgets/notify.h"

namespace velkan {

namespace {

// This order is the order of the broker box on the login page.
const BrokerChoice kBrokers[] = {{50, QStringLiteral("中信期货")}, {55, QStringLiteral("国泰君安")}};

// Overwrites the text's bytes before it is let go.
void wipe(std::string& secret) {
  // The fill must come before clear: once cleared, the size is 0 and no bytes would be left to
  // overwrite.
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const BrokerChoice> brokerChoices() { return kBrokers; }

void CTPLoginController::submit() {
  if (submitting()) return;
  // The texts are taken as typed: a fund account of blanks is the broker's to refuse.
  const QString account = accountField ? accountField->text() : QString();
  // Only emptiness is checked here, so the password text is not held in the controller.
  const bool passwordEmpty = !passwordField || passwordField->text().isEmpty();
  if (!agreed()) {
    warningMessage(QStringLiteral("登录需阅读并同意《电子交易风险揭示书》"));
    return;
  }
  if (broker() == 0) {
    warningMessage(QStringLiteral("请选择开户机构"));
    return;
  }
  if (account.isEmpty()) {
    warningMessage(QStringLiteral("请输入资金账户"));
    return;
  }
  if (passwordEmpty) {
    warningMessage(QStringLiteral("请输入交易密码"));
    return;
  }
  // Set before the asynchronous step, so a second submit while the terminal information or the
  // login call is pending returns at once.
  submitting.set(true);
  CtpInfo::getSystemInfo(this)
      .then([this](const std::optional<CtpSystemInfo>& info) {
        if (!info) {
          spdlog::warn("broker login not sent: no terminal information");
          finish();
          return;
        }
        // The bytes name the machine's network card, disk and board, and the log is uploaded: the
        // line says what came, never the bytes.
        spdlog::info("CTP SystemInfo: code {}, {} bytes", info->first, info->second.size());
        if (info->second.size() > kMaxSystemInfoBytes) {
          spdlog::warn("broker login not sent: terminal information of {} bytes", info->second.size());
          finish();
          return;
        }
        send(info->second);
      })
      .fail([this](const gateway::GatewayError&) {
        spdlog::warn("broker login not sent: the terminal information plug-in failed");
        finish();
      });
}

void CTPLoginController::send(const QByteArray& systemInfo) {
  const auto relay = gateway::RelaySelector::fromValue(broker());
  // The fields are checked again because they are QPointers to the page's widgets, which may be
  // gone by the time the terminal information arrives; a selector the relay does not know also
  // ends here.
  if (!relay || !accountField || !passwordField) {
    finish();
    return;
  }
  auto* user = UserController::current();
  const qint64 userId = user && user->userId() ? *user->userId() : 0;
  std::string password = passwordField->text().toStdString();
  auto req =
      trade::rules::brokerLoginRequest(systemInfo.toStdString(), accountField->text().toStdString(), password, userId);
  // req already holds its own copy of the password, so the local string can be wiped before the
  // call.
  wipe(password);
  auto call = gateway::grpcRequest(gateway::cmd::DIVOZI_RELAY_LOGIN_REQ_CMD, req, *relay,
                                   {.context = this, .userStarted = true});
  // The request is encoded and on its way; its password goes now.
  wipe(*req.mutable_password());
  call.then([this](const goproto::quant::divozi_relay::UserLoginRsp& rsp) {
        // A non-zero retcode shows the broker's message and keeps the fields filled, so the user
        // can correct them and try again.
        if (rsp.retcode() != 0) {
          errorMessage(QString::fromStdString(rsp.retmsg()));
          return;
        }
        if (accountField) accountField->clear();
        if (passwordField) passwordField->clear();
        successMessage(QStringLiteral("登录成功"));
        // context is the login page, so it closes on success; then login() runs on the registered
        // trade home controller, if one exists.
        if (context) pop(context);
        if (auto* trade = Registry::findOrNull<TradeHomeController>()) trade->login();
      })
      .finally([this] { finish(); });
}

}  // namespace velkan
