#pragma once
// The bank registration of the current real account and the money moves between its card and
// the futures account, through the account's broker relay. One per transfer page.
//
// A transfer whose reply is lost (transport error, deadline, undecodable reply) may still have
// been made: the controller then looks for it among the day's records, read again a few times
// (framework/outcome_check.h), and until it is found, a transfer of the same direction and amount
// asks again before it goes. When none of those readings could be read, the outcome is said to be
// unknown and unchecked, never "not found". Nothing is sent twice by itself. A registration that
// failed to load is asked for again when the gateway answers again (framework/gateway_return.h),
// or at once by retry; the forms stay closed until it comes.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "pages/trade/account_report/report_rules.h"

namespace velkan {

class TransferController : public Controller {
  Q_OBJECT
 public:
  using Account = goproto::quant::db_model::UserAccountTradingInfo;
  using Registration = goproto::quant::ctp_data::CThostFtdcAccountregisterField;
  static constexpr std::chrono::milliseconds kTransferDeadline{10'000};

  // The day's records are read again at each of `recheckDelaysMs` after a lost reply, counted
  // from when it was lost.
  explicit TransferController(Account account, std::vector<int> recheckDelaysMs = {1000, 2000, 4000});

  const Account& account() const { return account_; }
  Rx<std::optional<Registration>> registration;
  // The registration is on its way.
  Rx<bool> loading{true};
  // The registration could not be loaded (no answer, an answer that cannot be read): not known,
  // which is not the same as not registered. It stays while the registration is asked again by
  // itself, until it comes; retry takes it back at once.
  Rx<bool> loadFailed{false};
  // A registration that transfers can use: replied with RetCode 0 and a bank account.
  Rx<bool> registered{false};
  // The bank balance as last read ("刷新"); none until one has been read.
  Rx<std::optional<double>> availableAmount;
  // The last "刷新" failed or was refused: the balance shown is the one read before.
  Rx<bool> availableStale{false};
  // The transfers whose outcome is not known yet.
  const std::vector<account_report::UnsettledTransfer>& unsettled() const { return unsettled_; }
  bool isUnsettled(const account_report::UnsettledTransfer& t) const;

  void onInit() override;
  // "重试": the registration that failed to load, asked for again now.
  void retry();
  // "刷新": the bank balance, asked with the futures fund password the form holds now.
  void fetchAvailableAmount(const std::string& futurePassword);

  struct Transfer {
    bool intoFutures = true;
    double amount = 0;
    std::string futurePassword;
    std::string bankPassword;
  };
  // Sends one confirmed transfer; `done(success)` runs once the attempt is over (success only
  // for RetCode 0). The passwords are overwritten once sent.
  void transfer(Transfer t, std::function<void(bool)> done);

 signals:
  // The day's records should be shown again (after a transfer and while one is looked for).
  void recordsChanged();

 private:
  qint64 userId() const;
  std::optional<std::uint32_t> relay(bool warn) const;
  void send(Transfer t, goproto::quant::divozi_relay::GetTransferRecordRsp before, std::function<void(bool)> done);
  void lookFor(account_report::UnsettledTransfer t, goproto::quant::divozi_relay::GetTransferRecordRsp before);
  void settle(const account_report::UnsettledTransfer& t);
  void fetchRegistration(std::uint32_t selector);

  Account account_;
  std::vector<int> recheckDelaysMs_;
  std::vector<account_report::UnsettledTransfer> unsettled_;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
