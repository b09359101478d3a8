#pragma once
// The session's trading accounts: the real and the simulated ones, the trade mode, the account
// in use in each mode and the figures of the account in use. One instance per session, shared
// by every trading page through the registry.
//
//   auto& trade = velkan::Registry::find<velkan::TradeHomeController>();
//   if (auto account = trade.currentAccount()) ask(account->investorid());
//   attach(&trade);   // a page that shows the figures keeps them fresh while it is shown
//
// The figures are refreshed quietly every two seconds while any page that attached the
// controller is shown (the controller's page-bound timer), so a page closed over another never
// stops the other's refresh. A refresh falls due only when none is in flight. Figures belong
// to the account they were asked for: a reply that arrives after the account in use changed
// is dropped, and the figures are cleared the moment the account in use changes. A refresh that
// fails keeps the figures, marked as old. An account list that failed to load is asked for again
// when the gateway answers again (framework/gateway_return.h).

#include <QString>
#include <optional>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "grpc/gateway_call.h"

namespace velkan {

class TradeHomeController : public Controller {
  Q_OBJECT
 public:
  using Account = goproto::quant::db_model::UserAccountTradingInfo;
  using Assets = goproto::quant::trade_report::InvestorStatInfo;
  static constexpr int kAssetsRefreshMs = 2000;
  // The settings key of the account last chosen (its InvestorID).
  static constexpr const char* kLastAccountKey = "last-account";

  explicit TradeHomeController(int assetsRefreshMs = kAssetsRefreshMs);

  Rx<int> tradeMode{2};  // 1 simulated (模拟盘), 2 real (实盘)
  Rx<std::vector<Account>> accountList;
  Rx<std::optional<Account>> simulationAccount;
  Rx<std::optional<Account>> realAccount;
  Rx<std::optional<Assets>> assetsInfo;
  // The last refresh of the figures failed (no connection, no answer in time, an unreadable
  // reply): assetsInfo holds the last that arrived, and the views mark them as old until a
  // refresh succeeds.
  Rx<bool> assetsStale{false};
  Rx<bool> loading{true};  // until the first account list arrived

  // The account in use: the simulated slot in mode 1, the real slot otherwise.
  std::optional<Account> currentAccount() const;
  // The accounts of the current mode, in list order.
  std::vector<Account> accounts() const;

  void onInit() override;
  // Fetches the accounts and fills the empty slots; the account last chosen takes its slot, and
  // on the first list of the session its mode becomes the trade mode.
  void initAccounts();
  // Replaces the account list with the gateway's (not quiet: a failure shows its toast).
  gateway::GatewayCall<gateway::Done> fetchAccounts();
  // Makes `account` the one in use in the current mode and remembers it.
  void setAccount(const Account& account);
  // The trader's choice of mode: remembered as the mode's account in use, when it has one.
  void setTradeMode(int mode);
  // Asks for the figures of the account in use (none without one).
  void fetchAssetsInfo();
  // After a broker login: the account list again.
  void login();

  int assetsRefreshMs() const { return assetsRefreshMs_; }
  bool assetsRequestInFlight() const { return assetsInFlight_ > 0; }

 private:
  void accountInUseMayHaveChanged();
  int assetsRefreshMs_;
  int assetsInFlight_ = 0;
  QString assetsFor_;  // the InvestorID the shown figures belong to
  // The mode is the trader's: the first list restored it, or the trader chose one before it came.
  bool modeSettled_ = false;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
