/*
 * Keeps the session's trading accounts, the account in use for each of the two modes and that
 * account's asset figures. initAccounts loads the list, fills empty mode slots with the first
 * account of each type, restores the last used account from storage and starts an assets fetch;
 * setAccount and setTradeMode change the account in use and store its InvestorID.
 * accountInUseMayHaveChanged clears the figures whenever the investor differs from the one they
 * were fetched for, and replies for any other account are dropped. onInit starts the periodic
 * assets refresh, which skips a tick while a fetch is pending.
 */
#include "pages/trade/trade_home_controller.h"

#include <QTimer>

#include "command/admin_commands.h"
#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "framework/storage.h"
#include "grpc/grpc_request.h"
#include "pages/trade/rules/account_requests.h"
#include "utils/message_rules/records.h"

namespace velkan {

namespace records = gateway::rules::records;

namespace {

// Returns a pointer into list, valid only while the list is unchanged; null when no account has
// that type.
const TradeHomeController::Account* firstOfType(const std::vector<TradeHomeController::Account>& list,
                                                std::int32_t type) {
  for (const auto& a : list)
    if (a.accounttype() == type) return &a;
  return nullptr;
}

}  // namespace

TradeHomeController::TradeHomeController(int assetsRefreshMs) : assetsRefreshMs_(assetsRefreshMs) {}

std::optional<TradeHomeController::Account> TradeHomeController::currentAccount() const {
  return tradeMode() == records::kSimulatedAccount ? simulationAccount() : realAccount();
}

// tradeMode holds an account type, so this yields the accounts of the current mode in list order.
std::vector<TradeHomeController::Account> TradeHomeController::accounts() const {
  std::vector<Account> out;
  for (const auto& a : accountList())
    if (a.accounttype() == tradeMode()) out.push_back(a);
  return out;
}

void TradeHomeController::onInit() {
  // A tick starts a fetch only when assetsRequestInFlight reports none pending, so a slow reply
  // never piles up requests; the first fetch comes from initAccounts.
  every(assetsRefreshMs_, [this] {
    if (!assetsRequestInFlight()) fetchAssetsInfo();
  });
  initAccounts();
}

gateway::GatewayCall<gateway::Done> TradeHomeController::fetchAccounts() {
  gateway::GatewayPromise<gateway::Done> done(this);
  // A session without a user ID sends 0.
  gateway::grpcRequest(gateway::cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD,
                       trade::rules::tradingAccountsRequest(UserController::currentUserId().value_or(0)), {.context = this})
      .then([this, done](const goproto::quant::admin::GetUserAccountTradingInfoRsp& rsp) {
        // The whole list is replaced, not merged, with the accounts in reply order.
        accountList.update(
            [&](std::vector<Account>& list) { list.assign(rsp.infolist().begin(), rsp.infolist().end()); });
        done.resolve({});
      })
      .fail([done](const gateway::GatewayError& e) { done.reject(e); });
  return done.call();
}

void TradeHomeController::initAccounts() {
  fetchAccounts()
      .then([this] {
        reloads_->done("accounts");
        // A slot already holding an account keeps it, whatever the new list says.
        if (!simulationAccount())
          if (const auto* a = firstOfType(accountList(), records::kSimulatedAccount)) simulationAccount.set(*a);
        if (!realAccount())
          if (const auto* a = firstOfType(accountList(), records::kRealAccount)) realAccount.set(*a);
        accountInUseMayHaveChanged();
        fetchAssetsInfo();
        loading.set(false);
        // Only the first list of the session puts the mode back where the trader left it; later
        // ones (each opening of 交易, a broker login) never move it, or an order meant for the
        // simulated account could go to the real one.
        const bool restoreMode = !modeSettled_;
        modeSettled_ = true;
        // An empty stored value means no account was remembered, and the restore is skipped.
        const QString last = storage().value(kLastAccountKey).toString();
        if (last.isEmpty()) return;
        for (const auto& a : accountList()) {
          if (QString::fromStdString(a.investorid()) != last) continue;
          // A remembered account that can no longer be current ends the restore, leaving mode and
          // slots as filled above.
          if (!records::canBeCurrentAccount(a)) return;
          if (restoreMode) tradeMode.set(a.accounttype());
          // The account in use takes its fresh record.
          if (a.accounttype() == tradeMode()) setAccount(a);
          return;
        }
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("accounts", [this] { initAccounts(); }); });
}

void TradeHomeController::setAccount(const Account& account) {
  // An account that cannot be current is ignored entirely: nothing is stored and no slot changes.
  if (!records::canBeCurrentAccount(account)) return;
  storage().setValue(kLastAccountKey, QString::fromStdString(account.investorid()));
  // The slot written is the one of the current mode, not of the account's own type.
  if (tradeMode() == records::kSimulatedAccount)
    simulationAccount.set(account);
  else
    realAccount.set(account);
  accountInUseMayHaveChanged();
  fetchAssetsInfo();
}

void TradeHomeController::setTradeMode(int mode) {
  modeSettled_ = true;
  tradeMode.set(mode);
  // Remembered as the mode's account in use, which the next start restores with its mode.
  if (const auto current = currentAccount())
    storage().setValue(kLastAccountKey, QString::fromStdString(current->investorid()));
  accountInUseMayHaveChanged();
  fetchAssetsInfo();
}

void TradeHomeController::accountInUseMayHaveChanged() {
  const auto current = currentAccount();
  const QString investor = current ? QString::fromStdString(current->investorid()) : QString();
  // Comparing by InvestorID lets a fresh record of the same account keep the shown figures; only a
  // change of investor, including to none, clears them.
  if (investor == assetsFor_) return;
  assetsFor_ = investor;
  assetsInfo.set(std::nullopt);
  assetsStale.set(false);
}

void TradeHomeController::fetchAssetsInfo() {
  const auto current = currentAccount();
  if (!current) {
    assetsInfo.set(std::nullopt);
    assetsStale.set(false);
    return;
  }
  const std::string investor = current->investorid();
  // A count rather than a flag: overlapping fetches, such as a timer tick and a setAccount, each
  // decrement in finally, and it reaches zero only after the last one ends.
  ++assetsInFlight_;
  gateway::grpcRequest(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD,
                       trade::rules::investorStatRequest(UserController::currentUserId().value_or(0), investor),
                       {.context = this, .quiet = true})
      .then([this, investor](const goproto::quant::trade_report::InvestorStatRsp& rsp) {
        // The reply's own InvestorID is not relied on; the account asked for is.
        const auto now = currentAccount();
        // A reply for an account no longer in use is dropped, so switching accounts mid-request
        // never shows the old account's figures.
        if (!now || now->investorid() != investor) return;
        assetsInfo.set(rsp.info());
        assetsStale.set(false);
      })
      .fail([this, investor](const gateway::GatewayError&) {
        const auto now = currentAccount();
        // A failure only marks the figures stale; the last values stay shown, and the next success
        // for this account clears the mark.
        if (now && now->investorid() == investor) assetsStale.set(true);
      })
      .finally([this] { --assetsInFlight_; });
}

// Reloads through the same path as startup, so empty slots get filled and the account in use takes
// its fresh record.
void TradeHomeController::login() { initAccounts(); }

}  // namespace velkan
