/*
 * Loads the bank registration of one account and moves money between its card and the futures
 * account through the account's relay. A transfer first reads the day's transfer records, then
 * sends the bank-to-futures or futures-to-bank request, keeping those records as `before`. When a
 * reply's outcome is unknown, the direction and amount go into unsettled_ and an OutcomeCheck
 * starts. It rereads the records at the configured delays and asks findTransfer for a new matching
 * record; settle removes the entry once the record is found. The passwords are overwritten in the
 * request copies and in the Transfer after the request call.
 */
#include "pages/trade/account_report/transfer_controller.h"

#include <memory>

#include "command/divozi_relay_commands.h"
#include "controllers/user_controller.h"
#include "framework/outcome_check.h"
#include "grpc/grpc_request.h"
#include "pages/trade/rules/relay.h"
#include "utils/format/format.h"
#include "widgets/notify.h"

namespace velkan {

namespace pb = goproto::quant::divozi_relay;
namespace relay_rules = gateway::rules::relay;
using account_report::UnsettledTransfer;

namespace {

// Writes zeros over every character before clearing, so the old characters are overwritten and not
// only cut off by the new size.
void overwrite(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

template <typename Req>
void overwritePasswords(Req& req) {
  overwrite(*req.mutable_futurepassword());
  overwrite(*req.mutable_bankpassword());
}

}  // namespace

TransferController::TransferController(Account account, std::vector<int> recheckDelaysMs)
    : account_(std::move(account)), recheckDelaysMs_(std::move(recheckDelaysMs)) {}

qint64 TransferController::userId() const {
  auto* user = UserController::current();
  // Gives 0 when there is no current user or that user has no id yet.
  return user && user->userId() ? *user->userId() : 0;
}

std::optional<std::uint32_t> TransferController::relay(bool warn) const {
  // relaySelector decides from the account whether a relay exists; a refusal carries its warning
  // text.
  const auto selector = relay_rules::relaySelector(account_);
  if (!selector) {
    // send and the record rereads pass false, so those paths end without showing a warning.
    if (warn) warningMessage(QString::fromStdString(selector.warning()));
    return std::nullopt;
  }
  return *selector;
}

bool TransferController::isUnsettled(const UnsettledTransfer& t) const {
  // Matches direction and exact amount through UnsettledTransfer's defaulted equality.
  return std::find(unsettled_.begin(), unsettled_.end(), t) != unsettled_.end();
}

void TransferController::onInit() {
  const auto selector = relay(true);
  if (!selector) {
    // Nothing can be moved through an account without a relay; the forms stay closed.
    loading.set(false);
    return;
  }
  fetchRegistration(*selector);
}

void TransferController::retry() {
  // Clears the failure at once, so the page leaves the failure view before the answer comes.
  loadFailed.set(false);
  reloads_->runNow();
}

void TransferController::fetchRegistration(std::uint32_t selector) {
  // A failure already shown stays while the registration is asked again by itself, so that the
  // page does not flicker between it and the skeleton while the gateway stays away.
  loading.set(true);
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_BANK_ACCOUNT_REGISTER_REQ_CMD,
                                 relay_rules::bankRegistrationRequest(userId(), account_.investorid()),
                                 *gateway::RelaySelector::fromValue(selector), gateway::RequestOptions{.context = this})
      .then([this](const pb::GetBankAccountRegisterRsp& rsp) {
        reloads_->done("registration");
        // A RetCode of 0 with an empty bank account is still unusable and is reported with
        // kNoRegistration.
        const bool usable = rsp.retcode() == 0 && !rsp.info().bankaccount().empty();
        if (!usable)
          errorMessage(rsp.retcode() != 0 && !rsp.retmsg().empty() ? QString::fromStdString(rsp.retmsg())
                                                                   : utf8Text(account_report::kNoRegistration));
        // The registration is stored even when it is unusable, so the form can still show the bank
        // account that came back.
        registration.set(rsp.info());
        registered.set(usable);
        loadFailed.set(false);
        loading.set(false);
      })
      .fail([this, selector](const gateway::GatewayError&) {
        // Said at once, not a skeleton for as long as the gateway stays away.
        loading.set(false);
        loadFailed.set(true);
        // The retry is handed to reloads_ under the key "registration" and asks with the same
        // selector.
        reloads_->failed("registration", [this, selector] { fetchRegistration(selector); });
      });
}

void TransferController::fetchAvailableAmount(const std::string& futurePassword) {
  const auto selector = relay(true);
  // Nothing is asked before a usable registration has arrived.
  if (!selector || !registered()) return;
  auto req = relay_rules::bankAmountRequest(userId(), account_.investorid(),
                                            registration() ? &*registration() : nullptr, futurePassword);
  if (!req) {
    warningMessage(QString::fromStdString(req.warning()));
    return;
  }
  auto sent = std::move(req).value();
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_BANK_AVAILABLE_AMOUNT_REQ_CMD, sent,
                                 *gateway::RelaySelector::fromValue(*selector),
                                 gateway::RequestOptions{.context = this})
      .then([this](const pb::GetBankAvailableAmountRsp& rsp) {
        const auto verdict = relay_rules::bankAmountVerdict(rsp);
        if (!verdict.success) {
          errorMessage(QString::fromStdString(verdict.text));
          // A refused read keeps the amount read before and marks it stale instead of clearing it.
          availableStale.set(true);
          return;
        }
        availableAmount.set(rsp.bankavailableamount());
        availableStale.set(false);
      })
      // The failure itself is told by the request; what stays shown was read before.
      .fail([this](const gateway::GatewayError&) { availableStale.set(true); });
  // After the request call, the password in the copy held here is overwritten.
  overwrite(*sent.mutable_futurepassword());
}

void TransferController::transfer(Transfer t, std::function<void(bool)> done) {
  const auto selector = relay(true);
  if (!selector || !registered()) {
    done(false);
    return;
  }
  // The day's records as they stand before the transfer, so that a lost reply can be settled
  // by the record the transfer adds.
  pb::GetTransferRecordReq req = relay_rules::transferRecordsRequest(userId(), account_.investorid());
  gateway::onceGrpcStreamRequest(gateway::cmd::GET_TRANSFER_RECORD_REQ_CMD, req,
                                 *gateway::RelaySelector::fromValue(*selector),
                                 gateway::RequestOptions{.context = this})
      .then([this, t, done](const pb::GetTransferRecordRsp& before) mutable { send(std::move(t), before, done); })
      .fail([this, t, done](const gateway::GatewayError& e) mutable {
        // These passwords were never sent, and they are overwritten before done reports the
        // failure.
        overwrite(t.futurePassword);
        overwrite(t.bankPassword);
        // The transfer itself was never sent; the gateway's own refusals show their text already.
        if (!e.isEnvelope()) errorMessage(utf8Text(account_report::kNotSent));
        done(false);
      });
}

void TransferController::send(Transfer t, pb::GetTransferRecordRsp before, std::function<void(bool)> done) {
  // A missing relay at this point ends the attempt without a second warning, since transfer has
  // already checked the account.
  const auto selector = relay(false);
  if (!selector) {
    done(false);
    return;
  }
  // The key holds only direction and amount, so it stays usable after the passwords are wiped.
  const UnsettledTransfer key{t.intoFutures, t.amount};
  auto onReply = [this, done](const pb::BankToFuturesRsp& rsp) {
    const auto verdict = relay_rules::transferVerdict(rsp);
    if (verdict.success)
      successMessage(QString::fromStdString(verdict.text));
    else
      errorMessage(QString::fromStdString(verdict.text));
    // The records are asked to reload after every reply, whether it succeeded or was refused.
    emit recordsChanged();
    done(verdict.success);
  };
  // `before` is captured by value, so the later comparison uses the records as they stood before
  // sending.
  auto onFail = [this, key, before, done](const gateway::GatewayError& e) {
    if (e.outcomeUnknown()) {
      // Each direction and amount is kept once, so a second lost transfer of the same kind adds no
      // new entry.
      if (!isUnsettled(key)) unsettled_.push_back(key);
      message(utf8Text(account_report::kOutcomeUnknown));
      lookFor(key, before);
    } else if (e.kind == gateway::GatewayError::Kind::Transport) {
      // The connection never came up: nothing left this machine, so there is nothing to look for.
      errorMessage(utf8Text(account_report::kNotSent));
    }
    // Every failure ends the attempt as unsuccessful, even when the transfer may have been made.
    done(false);
  };
  // The deadline is kTransferDeadline, 10 seconds.
  const gateway::RequestOptions options{.context = this, .quiet = false, .deadline = kTransferDeadline};
  const auto relaySelector = *gateway::RelaySelector::fromValue(*selector);
  // Fills either request type the same way. It captures by reference and runs only within this
  // call.
  auto fill = [&](auto& req) {
    req.set_userid(userId());
    req.set_investorid(account_.investorid());
    // The stored registration is copied into the request only when one is held.
    if (registration()) *req.mutable_info() = *registration();
    req.set_tradeamount(t.amount);
    req.set_futurepassword(t.futurePassword);
    req.set_bankpassword(t.bankPassword);
  };
  if (t.intoFutures) {
    pb::BankToFuturesReq req;
    fill(req);
    gateway::grpcRequest(gateway::cmd::BANK_TO_FUTURES_REQ_CMD, req, relaySelector, options).then(onReply).fail(onFail);
    overwritePasswords(req);
  } else {
    pb::FuturesToBankReq req;
    fill(req);
    gateway::grpcRequest(gateway::cmd::FUTURES_TO_BANK_REQ_CMD, req, relaySelector, options).then(onReply).fail(onFail);
    overwritePasswords(req);
  }
  // The Transfer's own copies of the passwords are cleared last, after the request copy.
  overwrite(t.futurePassword);
  overwrite(t.bankPassword);
}

void TransferController::lookFor(UnsettledTransfer t, pb::GetTransferRecordRsp before) {
  std::vector<std::chrono::milliseconds> readings;
  // Each delay becomes one reading; the default {1000, 2000, 4000} gives three rereads.
  for (const int ms : recheckDelaysMs_) readings.emplace_back(ms);
  // Shared because the reading callback stores the matched record and the verdict callback reads
  // it.
  auto found = std::make_shared<std::optional<goproto::quant::ctp_data::CThostFtdcTransferSerialField>>();
  new OutcomeCheck(
      std::move(readings),
      [this, t, before, found](OutcomeCheck::Seen seen) {
        const auto selector = relay(false);
        // Without a relay the reading counts as unread, not as absent.
        if (!selector) return seen(OutcomeCheck::Sighting::unread);
        // Each reread also asks the records view to reload.
        emit recordsChanged();
        gateway::onceGrpcStreamRequest(gateway::cmd::GET_TRANSFER_RECORD_REQ_CMD,
                                       relay_rules::transferRecordsRequest(userId(), account_.investorid()),
                                       *gateway::RelaySelector::fromValue(*selector),
                                       gateway::RequestOptions{.context = this, .quiet = true})
            .then([t, before, found, seen](const pb::GetTransferRecordRsp& after) {
              *found = account_report::findTransfer(before, after, t);
              seen(*found ? OutcomeCheck::Sighting::found : OutcomeCheck::Sighting::absent);
            })
            .fail([seen](const gateway::GatewayError&) { seen(OutcomeCheck::Sighting::unread); });
      },
      [this, t, found](OutcomeCheck::Verdict verdict) {
        switch (verdict) {
          case OutcomeCheck::Verdict::found:
            // Only a found verdict removes the entry. After notFound or unchecked it stays, so the
            // same transfer still asks before it goes.
            settle(t);
            message(utf8Text(account_report::kOutcomeFound) +
                    QString::fromStdString(relay_rules::transferStatusText(**found)));
            break;
          case OutcomeCheck::Verdict::notFound:
            warningMessage(utf8Text(account_report::kOutcomeNotFound));
            break;
          case OutcomeCheck::Verdict::unchecked:
            // Nothing was read that could miss it: it may have been made, and the same transfer
            // still asks before it goes.
            errorMessage(utf8Text(account_report::kOutcomeUnchecked));
            break;
        }
      },
      this);
}

void TransferController::settle(const UnsettledTransfer& t) {
  unsettled_.erase(std::remove(unsettled_.begin(), unsettled_.end(), t), unsettled_.end());
}

}  // namespace velkan
