/*
 * Holds the request the strategy editor edits, from loading through saving. Loading fetches the
 * stored strategy, merges it into the opened request, then fetches the fixed account's figures and
 * the two default scripts. The load ends by taking a serialized snapshot, against which dirty()
 * compares. A generation counter drops replies of a load that was started over. Saving checks the
 * request, may ask for agreement first, and sends it. A conflict keeps the save open until
 * createCopy, loadNewest, overwrite or dismissConflict ends it. Choosing an instrument or account
 * refetches the instrument record, last tick and margin rate that maxContracts divides by.
 */
#include "pages/strategy/editor/strategy_edit_controller.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <spdlog/spdlog.h>

#include <QDateTime>

#include "command/admin_commands.h"
#include "command/trade_report_commands.h"
#include "command/wire.h"
#include "controllers/user_controller.h"
#include "framework/storage.h"
#include "grpc/grpc_request.h"
#include "pages/strategy/editor/calc_margin_price.h"
#include "pages/strategy/list/quote_detail_link.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/fetch/fetch.h"
#include "utils/option_price_cal/option_values.h"
#include "widgets/notify.h"

namespace velkan {

namespace spb = goproto::quant::strategy;
namespace rules = gateway::rules::strategy;
using gateway::GatewayError;

namespace {

std::int64_t currentUserId() {
  auto* user = Registry::findOrNull<UserController>();
  return user ? user->userId().value_or(0) : 0;
}

std::optional<StrategyEditController::Account> currentAccount() {
  auto* trade = Registry::findOrNull<TradeHomeController>();
  return trade ? trade->currentAccount() : std::nullopt;
}

// The reply's record merged into the request by field number (fields present overwrite, the
// trigger lists are appended).
void mergeInto(StrategyEditController::Req& req, const spb::StrategyRsp& rsp) {
  req.MergeFromString(rsp.SerializeAsString());
}

spb::StrategyReq strategyReq(std::int64_t id) {
  spb::StrategyReq req;
  req.set_id(id);
  return req;
}

}  // namespace

// Absent keys fall back to the gateway's built-in template ids.
StrategyEditController::Settings StrategyEditController::Settings::fromStorage() {
  auto& s = storage();
  return {s.value(kPythonTemplateKey, QVariant::fromValue<qint64>(gateway::kPythonTemplateStrategyId)).toLongLong(),
          s.value(kFormulaTemplateKey, QVariant::fromValue<qint64>(gateway::kFormulaTemplateStrategyId)).toLongLong()};
}

StrategyEditController::StrategyEditController(std::optional<Req> opened, Settings settings)
    : opened_(std::move(opened)), settings_(settings), req_(std::make_unique<Req>(opened_.value_or(Req{}))) {}

// Deterministic output gives equal messages equal bytes, so dirty() can compare strings. The inner
// block destroys the coded stream, which flushes it into out before out is returned.
std::string StrategyEditController::serialize(const Req& req) {
  std::string out;
  {
    google::protobuf::io::StringOutputStream stream(&out);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    req.SerializeToCodedStream(&coded);
  }
  return out;
}

// While the snapshot is empty (before a load finishes) the request is never dirty.
bool StrategyEditController::dirty() const { return !snapshot_.empty() && serialize(*req_) != snapshot_; }

// ---- Loading ----

void StrategyEditController::init() {
  // Raising the generation makes every pending reply of an earlier load return without effect.
  ++loadGeneration_;
  reloads_->done("strategy");
  // Starting over discards edits and goes back to the opened request.
  req_ = std::make_unique<Req>(opened_.value_or(Req{}));
  snapshot_.clear();
  loading.set(true);
  loadError.set({});
  rebuilds.set(rebuilds() + 1);
  // The copy mark is read from the opened request, before the stored record is merged into it.
  copyMark_ = rules::isCopyRequest(*req_);
  applyDefault();
  // A stored strategy (id above 0) is fetched first; a new one only loads the default scripts.
  if (req_->mainconfig().id() > 0)
    loadStrategy();
  else
    loadDefaultScripts();
}

void StrategyEditController::applyDefault() {
  rules::prepareOpened(*req_->mutable_mainconfig(), currentUserId());
  // A position migration keeps its own instrument; otherwise an open chart's instrument replaces
  // the opened one.
  if (req_->ispositionmigrate()) return;
  if (auto chart = strategy::chartInstrument()) {
    req_->mutable_mainconfig()->set_instrumentid(chart->instrumentId);
    req_->mutable_mainconfig()->set_exchangeid(chart->exchangeId);
  }
}

void StrategyEditController::loadStrategy() {
  const int generation = loadGeneration_;
  gateway::grpcRequest(gateway::cmd::USER_STRATEGY_REQ_CMD, strategyReq(req_->mainconfig().id()), {.context = this})
      .then([this, generation](const spb::StrategyRsp& rsp) {
        if (generation != loadGeneration_) return;
        mergeInto(*req_, rsp);
        // The request becomes a copy only when it was opened as one and still reads as one after
        // the merge. Defaults are then applied to the copy.
        if (copyMark_ && rules::isCopyRequest(*req_)) {
          rules::turnIntoCopy(*req_);
          applyDefault();
        }
        // No matching account means no figures to ask for, so loading goes straight to the
        // scripts.
        if (!findFixedAccount()) return loadDefaultScripts();
        gateway::grpcRequest(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, fixedAccountStatRequest(),
                             {.context = this})
            .then([this, generation](const goproto::quant::trade_report::InvestorStatRsp& r) {
              if (generation != loadGeneration_) return;
              fixedAccountStat.set(r.info());
              loadDefaultScripts();
            })
            .fail([this, generation](const GatewayError& e) {
              // A failure of the account figures fails the whole load, like a failure of the
              // strategy.
              if (generation == loadGeneration_) failLoading(e);
            });
      })
      .fail([this, generation](const GatewayError& e) {
        if (generation == loadGeneration_) failLoading(e);
      });
}

bool StrategyEditController::findFixedAccount() {
  // Reset first, so a strategy whose investor has no account clears any account found earlier.
  fixedAccount_.reset();
  if (auto* trade = Registry::findOrNull<TradeHomeController>())
    for (const auto& a : trade->accountList())
      if (a.investorid() == req_->mainconfig().investorid()) {
        fixedAccount_ = a;
        break;
      }
  return fixedAccount_.has_value();
}

goproto::quant::trade_report::InvestorStatReq StrategyEditController::fixedAccountStatRequest() const {
  goproto::quant::trade_report::InvestorStatReq stat;
  stat.set_userid(currentUserId());
  stat.set_investorid(fixedAccount_ ? fixedAccount_->investorid() : std::string());
  return stat;
}

void StrategyEditController::fetchFixedAccountStat() {
  // The investor captured here lets a reply that arrives after the fixed account changed be
  // dropped.
  const std::string investor = req_->mainconfig().investorid();
  gateway::grpcRequest(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, fixedAccountStatRequest(),
                       {.context = this, .quiet = true})
      .then([this, investor](const goproto::quant::trade_report::InvestorStatRsp& r) {
        if (!fixedAccount_ || fixedAccount_->investorid() != investor) return;
        reloads_->done("account");
        fixedAccountStat.set(r.info());
      })
      .fail([this, investor](const GatewayError&) {
        if (!fixedAccount_ || fixedAccount_->investorid() != investor) return;
        reloads_->failed("account", [this] { fetchFixedAccountStat(); });
      });
}

// The default scripts are a convenience: one the gateway does not have leaves its text empty, and
// one it could not be asked for comes once it answers again.
void StrategyEditController::loadDefaultScripts() {
  // The scripts load one after the other. Each next step runs from finally, so finishLoading also
  // runs when either script fails.
  loadDefaultScript(settings_.pythonTemplateId, &pythonTemplate_, [this] {
    loadDefaultScript(settings_.formulaTemplateId, &formulaTemplate_, [this] { finishLoading(); });
  });
}

void StrategyEditController::loadDefaultScript(std::int64_t id, QString* into, std::function<void()> next) {
  const int generation = loadGeneration_;
  // The name carries the id, so the two scripts keep separate retry entries.
  const std::string name = "default script " + std::to_string(id);
  gateway::grpcRequest(gateway::cmd::USER_STRATEGY_REQ_CMD, strategyReq(id), {.context = this, .quiet = true})
      .then([this, generation, into, name](const spb::StrategyRsp& rsp) {
        if (generation != loadGeneration_) return;
        reloads_->done(name);
        *into = QString::fromStdString(rsp.mainconfig().scriptcode());
      })
      .fail([this, generation, id, into, name](const GatewayError& e) {
        spdlog::warn("strategy editor: default script {} not loaded: {}", id, e.describe());
        if (generation == loadGeneration_)
          reloads_->failed(name, [this, id, into] { loadDefaultScript(id, into, {}); });
      })
      .finally([this, generation, next = std::move(next)] {
        if (next && generation == loadGeneration_) next();
      });
}

void StrategyEditController::finishLoading() {
  reloads_->done("strategy");
  // The lists are filled before the snapshot, so the filled lists do not count as edits.
  rules::fillEmptyTriggerLists(*req_);
  // The loaded status and whether an instrument was set are kept for the save checks.
  activated_ = req_->mainconfig().status() == spb::ACTIVATE;
  needInstrument_ = req_->mainconfig().instrumentid().empty();
  snapshot_ = serialize(*req_);
  rebuilds.set(rebuilds() + 1);
  loading.set(false);
  changed();
  updateInstrument();
}

void StrategyEditController::failLoading(const GatewayError& e) {
  spdlog::warn("strategy editor: loading failed: {}", e.describe());
  // loading stays true, so submit refuses until a later load finishes.
  loadError.set(QString::fromStdString(gateway::userMessage(e)));
  // What 重试 does, by itself once the gateway answers again.
  reloads_->failed("strategy", [this] { init(); });
}

// ---- Saving ----

void StrategyEditController::submit(bool back, std::function<void()> done) {
  // A submit while loading or saving only runs done.
  if (loading() || saving()) {
    if (done) done();
    return;
  }
  auto& main = *req_->mutable_mainconfig();
  const auto account = currentAccount();
  rules::SaveContext context{.loadedStatus = activated_ ? spb::ACTIVATE : spb::INACTIVATE,
                             .hadInstrument = !needInstrument_,
                             .currentInvestorId = account ? account->investorid() : std::string()};
  const auto checked = rules::prepareSave(*req_, context);
  // A new strategy takes the current account's investor after the checks.
  if (main.id() == 0 && account) main.set_investorid(account->investorid());
  if (!checked) {
    warningMessage(QString::fromStdString(checked.warning()));
    if (done) done();
    return;
  }
  saveBack_ = back;
  saveDone_ = std::move(done);
  // Only the status of the checked request is applied to the request when the save goes ahead.
  const auto go = [this, status = checked->mainconfig().status()] {
    req_->mutable_mainconfig()->set_status(status);
    saving.set(true);
    save(true, [this](bool ok) {
      // While the conflict dialog is open the save stays open; the dialog's operations end it.
      if (!ok || !conflictOpen_) endSave();
    });
  };
  if (main.id() == 0 && !agreed()) {
    // With no agreement handler a new strategy is saved without asking.
    if (!askAgreement) return go();
    askAgreement([this, go](bool yes) {
      if (yes)
        go();
      else
        endSave();
    });
    return;
  }
  go();
}

// Sends `req`; a conflict opens the dialog (when `examine`; the dialog's own saves copy back
// whatever comes), anything else is copied back. done(false) on failure.
void StrategyEditController::save(bool examine, std::function<void(bool)> done) {
  gateway::grpcRequest(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD, *req_, {.context = this, .userStarted = true})
      .then([this, examine, done](const spb::StrategyEditRsp& rsp) {
        spdlog::info("StrategyEditRsp:\n{}", rsp.ShortDebugString());
        if (examine && rules::classifySave(rsp) == rules::SaveResult::Conflict) {
          conflictOpen_ = true;
          if (onConflict)
            onConflict();
          else
            dismissConflict();
          // done(true) is reported while conflictOpen_ is set, so submit's callback leaves the
          // save open.
          if (done) done(true);
          return;
        }
        copyBack(rsp);
        if (done) done(true);
      })
      .fail([done](const GatewayError&) {
        if (done) done(false);
      });
}

void StrategyEditController::copyBack(const spb::StrategyEditRsp& rsp) {
  const auto& info = rsp.info();
  const auto oldVersion = req_->mainconfig().strategyversion();
  const auto oldId = req_->mainconfig().id();
  // The list objects stay, so the condition panels keep theirs; the settings record is copied
  // into the same object as well, which the form holds until it is rebuilt.
  req_->mutable_mainconfig()->CopyFrom(info.mainconfig());
  *req_->mutable_opencondition() = info.opencondition();
  *req_->mutable_closecondition() = info.closecondition();
  *req_->mutable_stoplosscondition() = info.stoplosscondition();
  *req_->mutable_takeprofitcondition() = info.takeprofitcondition();
  // The snapshot is taken after the copy, so a saved request is not dirty.
  snapshot_ = serialize(*req_);
  // A first save fixes the strategy's account: its figures are that account's, not known until
  // they come (never the 0 of figures not asked for).
  const auto& saved = req_->mainconfig();
  // Example: a first save returns an id and an investor while no account is fixed. The figures are
  // cleared and then fetched for that account.
  if (saved.id() > 0 && !saved.investorid().empty() &&
      (!fixedAccount_ || fixedAccount_->investorid() != saved.investorid())) {
    fixedAccountStat.set(std::nullopt);
    if (findFixedAccount()) fetchFixedAccountStat();
  }
  // The form is rebuilt only when the saved version or id differs from before.
  if (req_->mainconfig().strategyversion() != oldVersion || req_->mainconfig().id() != oldId)
    rebuilds.set(rebuilds() + 1);
  changed();
  if (saveBack_) successMessage(QStringLiteral("保存成功"));
}

void StrategyEditController::endSave() {
  conflictOpen_ = false;
  saving.set(false);
  // saveDone_ is moved out before it runs, so a done that submits again can store a new callback.
  if (auto done = std::move(saveDone_)) {
    saveDone_ = nullptr;
    done();
  }
}

void StrategyEditController::createCopy(std::function<void(bool)> done) {
  // The settings record is kept whole, so id, label and version can be restored after a failed
  // copy.
  const auto before = req_->mainconfig();
  rules::turnIntoConflictCopy(*req_);
  save(false, [this, done, before](bool ok) {
    if (!ok) {
      // Pressed again after a failure, the copy must not carry the suffix twice.
      auto& main = *req_->mutable_mainconfig();
      main.set_id(before.id());
      main.set_label(before.label());
      main.set_strategyversion(before.strategyversion());
    }
    if (done) done(ok);
    // endSave runs only after done, and only when the copy was saved.
    if (ok) endSave();
  });
}

void StrategyEditController::loadNewest(std::function<void(bool)> done) {
  gateway::grpcRequest(gateway::cmd::USER_STRATEGY_REQ_CMD, strategyReq(req_->mainconfig().id()),
                       {.context = this, .userStarted = true})
      .then([this, done](const spb::StrategyRsp& rsp) {
        auto fresh = std::make_unique<Req>();
        mergeInto(*fresh, rsp);
        // A new object replaces the request, so the form is rebuilt to drop views of the old
        // lists.
        req_ = std::move(fresh);
        rebuilds.set(rebuilds() + 1);
        changed();
        if (done) done(true);
        endSave();
      })
      .fail([done](const GatewayError&) {
        if (done) done(false);
      });
}

void StrategyEditController::overwrite(std::function<void(bool)> done) {
  gateway::grpcRequest(gateway::cmd::USER_STRATEGY_REQ_CMD, strategyReq(req_->mainconfig().id()),
                       {.context = this, .userStarted = true})
      .then([this, done](const spb::StrategyRsp& rsp) {
        // The stored version is taken over, then the request is sent without examining. A second
        // conflict is copied back instead of opening the dialog.
        rules::takeStoredVersion(*req_, rsp);
        save(false, [this, done](bool ok) {
          if (done) done(ok);
          if (ok) endSave();
        });
      })
      .fail([done](const GatewayError&) {
        if (done) done(false);
      });
}

void StrategyEditController::dismissConflict() { endSave(); }

// ---- Form operations ----

void StrategyEditController::setMode(spb::StrategyMode mode) {
  auto& main = *req_->mutable_mainconfig();
  // Switching to My or Python replaces the script with that mode's default; other modes keep the
  // script.
  if (mode == spb::My) main.set_scriptcode(formulaTemplate_.toStdString());
  if (mode == spb::Python) main.set_scriptcode(pythonTemplate_.toStdString());
  main.set_strategymode(mode);
  changed();
}

void StrategyEditController::chooseAccount(const std::optional<Account>& account) {
  // No account leaves the investor as it was, but the instrument data is still fetched again.
  if (account) req_->mutable_mainconfig()->set_investorid(account->investorid());
  changed();
  updateInstrument();
}

void StrategyEditController::chooseInstrument(const std::string& instrumentId, const std::string& exchangeId) {
  req_->mutable_mainconfig()->set_instrumentid(instrumentId);
  req_->mutable_mainconfig()->set_exchangeid(exchangeId);
  changed();
  updateInstrument();
}

std::string StrategyEditController::investorId() const {
  // A saved strategy keeps its own investor; a new one uses the current account.
  if (req_->mainconfig().id() != 0) return req_->mainconfig().investorid();
  const auto account = currentAccount();
  return account ? account->investorid() : std::string();
}

double StrategyEditController::marginPrice() const {
  return strategy::marginPrice(instrumentInfo(), marginRate(), lastTick(), underlyingTick, underlyingInfo,
                               option_price_cal::TheoreticalPrice, QDateTime::currentDateTime());
}

std::optional<std::int64_t> StrategyEditController::maxContracts() const {
  return rules::maxOpenContracts(req_->mainconfig(), marginPrice());
}

// The three fetches run independently, and each reports changed() on its own.
void StrategyEditController::updateInstrument() {
  fetchInstrumentInfo();
  fetchLastTick();
  fetchInstrumentMarginRate();
}

void StrategyEditController::fetchInstrumentInfo() {
  const auto instrument = req_->mainconfig().instrumentid();
  if (instrument.empty()) return;
  const auto failed = [this](const GatewayError&) {
    reloads_->failed("instrument", [this] { fetchInstrumentInfo(); });
  };
  using Record = std::optional<goproto::quant::db_model::InstrumentInfo>;
  fetch::fetchInstrumentRecord(instrument, this)
      .then([this, failed](const Record& info) {
        // No record ends the fetch and keeps the earlier record.
        if (!info) return reloads_->done("instrument");
        instrumentInfo.set(*info);
        changed();
        const auto underlying = instrumentInfo().underlyinginstrid();
        if (underlying.empty()) return reloads_->done("instrument");
        fetch::fetchInstrumentRecord(underlying, this)
            .then([this](const Record& found) {
              reloads_->done("instrument");
              // underlyingInfo is assigned without changed().
              underlyingInfo = found;
            })
            .fail(failed);
        // The underlying's quote and (for commodity options) its margin ratio are what the
        // estimate combines; ask again now that the underlying is known.
        if (marginRateFor_ != underlying) fetchInstrumentMarginRate();
      })
      .fail(failed);
}

void StrategyEditController::fetchLastTick() {
  const auto& main = req_->mainconfig();
  if (main.instrumentid().empty()) return;
  // The instrument's own tick: another instrument's is no answer and is asked again.
  fetch::fetchLatestTick(main.exchangeid(), main.instrumentid(), this, /*quiet*/ true)
      .then([this](const std::optional<goproto::quant::quote::Tick>& latest) {
        reloads_->done("last tick");
        if (!latest) return;
        // The tick is replaced only when its last price differs, but changed() runs either way.
        if (!lastTick() || lastTick()->lastprice() != latest->lastprice()) lastTick.set(*latest);
        changed();
      })
      .fail([this](const GatewayError&) { reloads_->failed("last tick", [this] { fetchLastTick(); }); });
}

void StrategyEditController::fetchInstrumentMarginRate() {
  const auto& main = req_->mainconfig();
  const auto investor = investorId();
  // A rate needs both an instrument and an investor, so nothing is asked without either.
  if (main.instrumentid().empty() || investor.empty()) return;
  const auto& info = instrumentInfo();
  // A record left over from the previous instrument is not used for the underlying.
  const bool ownRecord = info.instrumentid() == main.instrumentid();
  const std::string underlying = ownRecord ? info.underlyinginstrid() : std::string();
  // The underlying's quote once it is known (the option's own until then); for commodity
  // options the margin ratio is the underlying's as well.
  const std::string tickFor = underlying.empty() ? main.instrumentid() : underlying;
  // Example: a commodity option with underlying X asks rate and tick for X. An option of another
  // class with underlying X asks the rate for itself and the tick for X.
  const std::string rateFor = !underlying.empty() && info.productclass() == gateway::kProductClassCommodityOption
                                  ? underlying
                                  : main.instrumentid();
  marginRateFor_ = underlying;
  goproto::quant::admin::GetInvestorMarginRateReq req;
  req.set_investorid(investor);
  req.set_exchangeid(main.exchangeid());
  req.set_instrumentid(rateFor);
  const auto failed = [this](const GatewayError&) {
    reloads_->failed("margin rate", [this] { fetchInstrumentMarginRate(); });
  };
  // The account's rate of the instrument asked for: one of another would price the estimate.
  fetch::fetchMarginRate(req, this)
      .then([this, tickFor, failed](const goproto::quant::db_model::InstrumentMarginRate& rate) {
        // The tick of the instrument asked for; another's would price the estimate.
        fetch::fetchLatestTick(rate.exchangeid(), tickFor, this, /*quiet*/ false)
            .then([this, rate](const std::optional<goproto::quant::quote::Tick>& latest) {
              reloads_->done("margin rate");
              // The tick is stored before the rate, so changed() sees both values together.
              underlyingTick = latest;
              marginRate.set(rate);
              changed();
            })
            .fail(failed);
      })
      .fail(failed);
}

}  // namespace velkan
