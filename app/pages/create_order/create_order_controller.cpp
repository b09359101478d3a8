#include "pages/create_order/create_order_controller.h"

#include <spdlog/spdlog.h>
#include <QDateTime>
#include <set>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "command/velkan_commands.h"
#include "command/wire.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/create_order/order_confirmation.h"
#include "pages/instrument_trading/orders.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/quotes/quotes_controller.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/fetch/fetch.h"
#include "utils/format/format.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/labels.h"
#include "utils/message_rules/quote.h"
#include "utils/message_rules/records.h"
#include "widgets/notify.h"

namespace velkan {

namespace rules = create_order::rules;
namespace admin_rules = gateway::rules::admin;
using goproto::quant::velkan::ORDER_TYPE_CLOSE;
using goproto::quant::velkan::OrderType;

namespace {

// The orders list an unknown outcome is checked against: the account's newest orders.
goproto::quant::admin::InvestorOrderListReq newestOrdersRequest(std::optional<std::int64_t> userId,
                                                                const std::string& investorId) {
  return fetch::orderListRequest({.investorId = investorId, .statusType = 2, .userId = userId});
}

}  // namespace

CreateOrderController::CreateOrderController(CreateOrderOptions options)
    : priceText(new form::TextController(this)),
      volumeText(new form::TextController(this)),
      options_(std::move(options)),
      reloads_(new Reloads(this)) {
  tickPoll_ = every(options_.tickMs, [this] { fetchLastTick(); });
}

CreateOrderController::~CreateOrderController() = default;

void CreateOrderController::onInit() {
  if (!Registry::isRegistered<QuotesController>()) Registry::put(std::make_unique<QuotesController>());
  if (auto* store = Registry::findOrNull<QuotesController>()) store->initFavorites();
  // The margin rate is the account's: another account re-reads it.
  if (auto* t = trade()) {
    for (Notifier* n : {t->tradeMode.notifier(), t->realAccount.notifier(), t->simulationAccount.notifier()})
      connect(n, &Notifier::changed, this, [this] {
        if (instrument()) fetchInstrumentMarginRate();
      });
  }
}

TradeHomeController* CreateOrderController::trade() const { return Registry::findOrNull<TradeHomeController>(); }

std::optional<std::string> CreateOrderController::investorId() const {
  auto* t = trade();
  if (!t) return std::nullopt;
  auto account = t->currentAccount();
  if (!account) return std::nullopt;
  return account->investorid();
}

std::optional<std::int64_t> CreateOrderController::userId() const {
  auto* user = Registry::findOrNull<UserController>();
  if (!user) return std::nullopt;
  auto id = user->userId();
  if (!id) return std::nullopt;
  return static_cast<std::int64_t>(*id);
}

void CreateOrderController::startTimer() { tickPoll_->restart(); }

void CreateOrderController::fetchLastTick() {
  fetchUnderlyingTick();
  if (!instrument() || tickInFlight_) return;
  const InstrumentCode code = *instrument();
  const int generation = generation_;
  tickInFlight_ = true;
  const auto done = [this, generation] {
    if (current(generation)) tickInFlight_ = false;
  };
  // The prices on screen are the last that arrived: old while the refresh fails, current again
  // with the next answer.
  const auto answered = [this, generation] {
    if (current(generation)) quoteStale.set(false);
  };
  const auto take = [this, generation, id = code.instrumentid()](const Tick& t) {
    // Only this instrument's tick prices this instrument's orders.
    if (!current(generation) || t.instrumentid() != id) return;
    sinceRefused_ = false;
    tick.set(t);
    update();
  };
  if (tick() && tick()->instrumentid() == code.instrumentid() && !sinceRefused_) {
    gateway::grpcRequest(
        gateway::cmd::TICKS_LAST_REQ_CMD,
        gateway::rules::quote::lastTicksRequest(code.exchangeid(), code.instrumentid(), tick()->timestamp()),
        {.context = this, .quiet = true})
        .then([take, answered](const goproto::quant::quote::TicksLastRsp& rsp) {
          answered();
          if (!rsp.data().empty()) take(rsp.data(rsp.data_size() - 1));
        })
        .fail([this, generation](const gateway::GatewayError&) {
          // Asked again with the same time, the ticks after the held one would fail for good (a
          // time the gateway refuses) and the prices would stay as they were: the next poll asks
          // for the newest tick instead.
          if (!current(generation)) return;
          sinceRefused_ = true;
          quoteStale.set(true);
        })
        .finally(done);
    return;
  }
  gateway::grpcRequest(gateway::cmd::TICK_REQ_CMD,
                       gateway::rules::quote::tickRequest(code.exchangeid(), code.instrumentid()),
                       {.context = this, .quiet = true})
      .then([this, take, answered, generation](const goproto::quant::quote::TickRsp& rsp) {
        answered();
        if (rsp.has_data()) {
          take(rsp.data());
        } else if (current(generation)) {
          // No tick for this instrument: none is shown, rather than another's.
          tick.set(std::nullopt);
          update();
        }
      })
      .fail([this, generation](const gateway::GatewayError&) {
        if (current(generation)) quoteStale.set(true);
      })
      .finally(done);
}

std::optional<std::string> CreateOrderController::underlyingId() const {
  // An option's underlying, once its information has come; the quote page's underlying when it
  // names one.
  if (!instrumentInfo() || instrumentInfo()->underlyinginstrid().empty()) return std::nullopt;
  if (auto* detail = Registry::findOrNull<QuoteDetailController>(); detail && detail->underlying())
    return detail->underlying()->instrumentid();
  return instrumentInfo()->underlyinginstrid();
}

void CreateOrderController::fetchUnderlyingTick() {
  // A sold option's margin rests on its underlying's price, which the book reads as the market
  // moves: it is refreshed with the option's own.
  if (underlyingInFlight_ || !instrument() || !instrumentInfo() ||
      !rules::showsOptionEstimates(instrumentInfo()->productclass()))
    return;
  const std::optional<std::string> underlying = underlyingId();
  if (!underlying) return;
  // The exchange the margin rate names, as the first ask has it; an option's own before it came.
  const std::string exchange = marginRate() ? marginRate()->exchangeid() : instrument()->exchangeid();
  const int generation = generation_;
  underlyingInFlight_ = true;
  // Another instrument's ticks are no answer: the underlying's price shown is then as old as it is.
  fetch::fetchLatestTick(exchange, *underlying, this, /*quiet*/ true)
      .then([this, generation](const std::optional<Tick>& latest) {
        if (!current(generation)) return;
        underlyingStale.set(false);
        if (!latest) return;
        underlyingTick.set(latest);
        update();
      })
      .fail([this, generation](const gateway::GatewayError&) {
        if (current(generation)) underlyingStale.set(true);
      })
      .finally([this, generation] {
        if (current(generation)) underlyingInFlight_ = false;
      });
}

void CreateOrderController::setInstrument(const InstrumentCode& code, std::optional<std::int64_t> givenTradingId) {
  if (instrument() && instrument()->instrumentid() == code.instrumentid()) return;
  ++generation_;
  tradingId = givenTradingId;
  instrument.set(code);
  // A tick of the previous instrument never prices this one, not even until the first reply; nor
  // does its margin rate or its underlying.
  tick.set(std::nullopt);
  marginRate.set(std::nullopt);
  underlyingInfo.set(std::nullopt);
  underlyingTick.set(std::nullopt);
  quoteStale.set(false);
  underlyingStale.set(false);
  tickInFlight_ = false;
  underlyingInFlight_ = false;
  sinceRefused_ = false;
  // What failed for the previous instrument is not asked again.
  for (const char* part : {"main instrument", "instrument info", "margin rate"}) reloads_->done(part);
  // The selected position belongs to one instrument; another instrument drops it.
  if (auto position = selectedPosition(); position && position->instrumentid() != code.instrumentid())
    clearSelectedPosition();
  if (auto* detail = Registry::findOrNull<QuoteDetailController>();
      detail && !detail->shows(code.instrumentid(), code.exchangeid())) {
    // The quote page follows, and drops the selected position as any change of its instrument
    // does; a position picked on this instrument (what brought the change) stays. The page that
    // opened the 交易 panel shows its instrument already and is not loaded a second time.
    followingQuotePage_ = true;
    detail->setInstrument(code.instrumentid(), code.exchangeid());
    followingQuotePage_ = false;
  }
  fetchInstrumentInfo();
  fetchInstrumentMarginRate();
  fetchLastTick();
  fetchMainInstrument();
  startTimer();
  update();
  // A new instrument starts at the price type's price.
  const int generation = generation_;
  QTimer::singleShot(50, this, [this, generation] {
    if (current(generation)) priceText->clear();
  });
}

void CreateOrderController::fetchMainInstrument() {
  if (!instrument()) return;
  const int generation = generation_;
  mainInstrument.set(std::nullopt);
  gateway::grpcRequest(gateway::cmd::GET_MAIN_INSTRUMENT_REQ_CMD,
                       admin_rules::mainInstrumentRequest(instrument()->exchangeid(), instrument()->instrumentid()),
                       {.context = this})
      .then([this, generation](const goproto::quant::admin::GetMainInstrumentRsp& rsp) {
        if (current(generation)) mainInstrument.set(rsp.info());
      })
      .fail([this, generation](const gateway::GatewayError&) {
        if (current(generation)) reloads_->failed("main instrument", [this] { fetchMainInstrument(); });
      });
}

void CreateOrderController::fetchInstrumentInfo() {
  if (!instrument()) return;
  const int generation = generation_;
  instrumentInfo.set(std::nullopt);
  using Record = std::optional<InstrumentInfo>;
  fetch::fetchInstrumentRecord(instrument()->instrumentid(), this)
      .then([this, generation](const Record& info) {
        if (!current(generation)) return;
        instrumentInfo.set(info);
        update();
        if (!info || info->underlyinginstrid().empty()) return;
        fetch::fetchInstrumentRecord(info->underlyinginstrid(), this)
            .then([this, generation](const Record& underlying) {
              if (!current(generation)) return;
              underlyingInfo.set(underlying);
              update();
            })
            .fail([this, generation](const gateway::GatewayError&) { instrumentInfoFailed(generation); });
        // An option's margin rate is its underlying's: asked once the underlying is known.
        if (rules::showsOptionEstimates(info->productclass())) fetchInstrumentMarginRate();
      })
      .fail([this, generation](const gateway::GatewayError&) { instrumentInfoFailed(generation); });
}

void CreateOrderController::instrumentInfoFailed(int generation) {
  if (current(generation)) reloads_->failed("instrument info", [this] { fetchInstrumentInfo(); });
}

void CreateOrderController::marginRateFailed(int generation, int asking) {
  if (current(generation) && asking == marginGeneration_)
    reloads_->failed("margin rate", [this] { fetchInstrumentMarginRate(); });
}

void CreateOrderController::fetchInstrumentMarginRate() {
  if (!instrument()) return;
  const InstrumentCode code = *instrument();
  std::string asked = code.instrumentid();
  const bool infoCurrent = instrumentInfo() && instrumentInfo()->instrumentid() == code.instrumentid();
  const bool option = rules::showsOptionEstimates(code.productclass()) ||
                      (infoCurrent && rules::showsOptionEstimates(instrumentInfo()->productclass()));
  if (option) {
    if (!instrumentInfo() || instrumentInfo()->instrumentid() != code.instrumentid()) return;  // asked again then
    asked = instrumentInfo()->underlyinginstrid();
  }
  const int generation = generation_;
  const int asking = ++marginGeneration_;
  const std::optional<std::string> investor = investorId();
  // Another account's rate is not this one's: unknown until its answer.
  marginRate.set(std::nullopt);
  // The account's rate of the instrument asked for: one of another would price the margin.
  fetch::fetchMarginRate(admin_rules::marginRateRequest(investor.value_or(""), code.exchangeid(), asked), this)
      .then([this, generation, asking, investor](const goproto::quant::db_model::InstrumentMarginRate& rate) {
        // A reply for an instrument or account no longer in use, or overtaken by a newer
        // question, is dropped.
        if (!current(generation) || asking != marginGeneration_ || investor != investorId()) return;
        marginRate.set(rate);
        update();
        // The underlying's tick and no other instrument's: one of another would price the margin.
        fetch::fetchLatestTick(rate.exchangeid(), underlyingId().value_or(""), this, /*quiet*/ false)
            .then([this, generation, asking](const std::optional<Tick>& latest) {
              if (!current(generation) || asking != marginGeneration_) return;
              underlyingTick.set(latest);
              update();
            })
            .fail([this, generation, asking](const gateway::GatewayError&) { marginRateFailed(generation, asking); });
      })
      .fail([this, generation, asking](const gateway::GatewayError&) { marginRateFailed(generation, asking); });
}

gateway::GatewayCall<gateway::Done> CreateOrderController::fetchInstrumentTrading(
    std::optional<std::int64_t> givenTradingId) {
  gateway::GatewayPromise<gateway::Done> promise(this);
  // The record asked for, or none: another account's record would send the order to that account's server.
  fetch::fetchTradingRecord(
      admin_rules::tradingRecordForOrderEntry(userId().value_or(0), givenTradingId, investorId().value_or("")), this)
      .then([this, promise](const std::optional<goproto::quant::db_model::InstrumentTrading>& record) {
        instrumentTrading = record;
        promise.resolve({});
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

void CreateOrderController::setPositionSelection(PositionSelection selection) {
  disconnect(selectionConnection_);
  selection_ = std::move(selection);
  if (selection_.changed)
    selectionConnection_ =
        connect(selection_.changed.data(), &Notifier::changed, this, &CreateOrderController::positionMayHaveChanged);
  update();
}

std::optional<CreateOrderController::Position> CreateOrderController::selectedPosition() const {
  return selection_.selected ? selection_.selected() : std::nullopt;
}

void CreateOrderController::clearSelectedPosition() {
  if (!selection_.clear) return;
  if (followingQuotePage_)
    if (auto position = selectedPosition();
        position && instrument() && position->instrumentid() == instrument()->instrumentid())
      return;
  selection_.clear();
}

void CreateOrderController::positionMayHaveChanged() { update(); }

bool CreateOrderController::typedPriceUnusable() const {
  return rules::unusableTypedPrice(priceText->text().toStdString(), orderRequest.orderprice());
}

std::optional<double> CreateOrderController::buyPrice() const {
  if (typedPriceUnusable()) return std::nullopt;
  return rules::buyPrice(orderRequest.orderprice(), tick() ? &*tick() : nullptr, priceType());
}

std::optional<double> CreateOrderController::sellPrice() const {
  if (typedPriceUnusable()) return std::nullopt;
  return rules::sellPrice(orderRequest.orderprice(), tick() ? &*tick() : nullptr, priceType());
}

std::optional<double> CreateOrderController::closePrice() const {
  auto position = selectedPosition();
  if (!position || typedPriceUnusable()) return std::nullopt;
  return rules::closeButtonPrice(position->posidirection(), orderRequest.orderprice(), tick() ? &*tick() : nullptr,
                                 priceType());
}

std::optional<double> CreateOrderController::orderPrice() const {
  if (typedPriceUnusable()) return std::nullopt;
  return rules::estimatePrice(orderRequest.orderprice(), tick() ? &*tick() : nullptr);
}

std::optional<double> CreateOrderController::marginPrice() const {
  return rules::marginPrice(orderPrice(), instrumentInfo() ? &*instrumentInfo() : nullptr,
                            marginRate() ? &*marginRate() : nullptr, tick() ? &*tick() : nullptr);
}

std::optional<double> CreateOrderController::orderMargin() const {
  return rules::orderMargin(marginPrice(), orderRequest.ordervolume());
}

std::optional<double> CreateOrderController::openableLots() const {
  auto* t = trade();
  std::optional<double> available;
  if (t && t->assetsInfo()) available = t->assetsInfo()->availableamt();
  return rules::openableLots(available, marginPrice());
}

double CreateOrderController::targetMarginPrice() const {
  return rules::targetMarginPrice(underlyingTick() ? &*underlyingTick() : nullptr,
                                  underlyingInfo() ? &*underlyingInfo() : nullptr,
                                  marginRate() ? &*marginRate() : nullptr);
}

std::optional<double> CreateOrderController::premium() const {
  return rules::premium(orderPrice(), instrumentInfo() ? &*instrumentInfo() : nullptr);
}

bool CreateOrderController::tradable() const {
  if (!instrument()) return true;
  const std::string& productClass = instrumentInfo() ? instrumentInfo()->productclass() : instrument()->productclass();
  return rules::futuresAccountTrades(productClass);
}

std::optional<double> CreateOrderController::optionSellMargin() const {
  // The seller's margin rests on the option's and its underlying's quotes and, for a future's
  // option, on the future's information and the account's rate: without one it is not known.
  if (!instrumentInfo() || !tick() || !underlyingTick()) return std::nullopt;
  if (instrumentInfo()->productclass() == gateway::kProductClassCommodityOption && (!underlyingInfo() || !marginRate()))
    return std::nullopt;
  const QDateTime now = QDateTime::currentDateTime();
  return rules::optionSellMargin(
      {.info = instrumentInfo() ? &*instrumentInfo() : nullptr,
       .underlyingInfo = underlyingInfo() ? &*underlyingInfo() : nullptr,
       .tick = tick() ? &*tick() : nullptr,
       .underlyingTick = underlyingTick() ? &*underlyingTick() : nullptr,
       .targetMarginPrice = targetMarginPrice(),
       .price = orderPrice().value_or(0),
       .nowLocalMs = now.toMSecsSinceEpoch() + static_cast<std::int64_t>(now.offsetFromUtc()) * 1000},
      options_.theoreticalPrice);
}

void CreateOrderController::tradeLog(const std::string& summary, std::optional<std::string> title) {
  goproto::quant::admin::CommitAppBizLogReq req;
  req.set_userid(userId().value_or(0));
  if (auto investor = investorId()) req.set_investorid(*investor);
  if (title) req.set_title(*title);
  req.set_summary(summary);
  req.set_logtype(1);
  gateway::grpcRequest(gateway::cmd::COMMIT_APP_BIZ_LOG_REQ_CMD, req, {.context = this});
}

void CreateOrderController::createOrder(OrderType type, int direction) {
  if (placing()) return;
  if (!instrument()) return warningMessage(utf8Text(rules::kNoInstrument));
  // Said before any confirmation: the account would refuse the order.
  if (!tradable()) return warningMessage(utf8Text(rules::kNotTradable));
  // A position of neither direction is closed as neither side.
  if (type == ORDER_TYPE_CLOSE && !rules::knownDirection(direction))
    return warningMessage(utf8Text(rules::kUnknownDirection));
  const InstrumentInfo* info = instrumentInfo() ? &*instrumentInfo() : nullptr;
  const auto volume = rules::checkVolume(orderRequest.ordervolume(), rules::maxOrderVolume(info, priceType()));
  if (!volume) return warningMessage(utf8Text(volume.warning()));
  const std::optional<std::string> investor = investorId();
  if (!investor) return warningMessage(utf8Text(rules::kNoAccount));
  // A typed price of 0 or below is no price: never replaced by the quote's.
  if (typedPriceUnusable())
    return warningMessage(
        utf8Text(rules::typedPriceWarning(priceText->text().toStdString(), orderRequest.orderprice())));
  // The price of the side the order trades on; the wire's direction stays the position's.
  const auto price = rules::checkPrice(rules::tradingSide(type, direction), orderRequest.orderprice(),
                                       tick() ? &*tick() : nullptr, priceType());
  if (!price) return warningMessage(utf8Text(price.warning()));

  // The attempt's own copy: the form keeps what the user typed.
  OrderActionReq attempt = orderRequest;
  attempt.set_orderprice(*price);
  attempt.set_ordervolume(*volume);
  attempt.set_buydirection(direction);
  attempt.set_ordertype(type);
  attempt.set_exchangeid(instrument()->exchangeid());
  attempt.set_instrumentid(instrument()->instrumentid());
  attempt.set_investorid(*investor);
  // One trading record for the route and the order: the selected position's, when it is on
  // this instrument.
  std::optional<std::int64_t> record;
  if (auto position = selectedPosition(); position && position->instrumentid() == instrument()->instrumentid())
    record = position->tradingid();
  attempt.set_tradingid(record.value_or(0));
  attempt.set_isalgotrade(false);
  attempt.clear_algoname();

  placing.set(true);
  const int generation = generation_;
  ordersBefore_ = askOrdersBefore(*investor);
  fetchInstrumentTrading(record)
      .then([this, type, direction, attempt, generation] {
        if (!current(generation)) return endAttempt();
        // A moment at most: a list that does not come leaves a lost answer unchecked, and never
        // keeps the trader from the confirmation.
        ordersBefore_->whenKnown(this, options_.ordersBeforeWait, [this, type, direction, attempt, generation] {
          if (!current(generation)) return endAttempt();
          confirmAndSend(type, direction, attempt);
        });
      })
      .fail([this](const gateway::GatewayError& e) {
        // A refusal worded by the gateway has been shown; anything else would pass in silence.
        if (e.kind != gateway::GatewayError::Kind::Command) errorMessage(utf8Text(rules::kNotSent));
        endAttempt();
      });
}

std::shared_ptr<ListBefore> CreateOrderController::askOrdersBefore(const std::string& investorId) {
  return ListBefore::read(gateway::grpcRequest(gateway::cmd::INVESTOR_ORDER_LIST_REQ,
                                               newestOrdersRequest(userId(), investorId),
                                               {.context = this, .quiet = true}),
                          [](const goproto::quant::admin::InvestorOrderListRsp& rsp) -> const auto& {
                            return rsp.orderlist();
                          });
}

void CreateOrderController::confirmAndSend(OrderType type, int direction, OrderActionReq attempt) {
  const std::string action(rules::actionWord(type, direction));
  const std::string name = instrument()->instrumentname();
  const std::string volumeShown =
      volumeText->text().isEmpty() ? rules::decimalText(attempt.ordervolume()) : volumeText->text().toStdString();
  auto chosen = std::make_shared<OrderActionReq>(attempt);
  const bool previousUnknown = unresolved_ && rules::sameOrder(unresolved_->sent, attempt);
  QWidget* content = makeOrderConfirmation({.instrumentName = utf8Text(name),
                                            .action = utf8Text(action),
                                            .volume = attempt.ordervolume(),
                                            .price = attempt.orderprice(),
                                            .warning = previousUnknown ? utf8Text(rules::kPreviousUnknown) : QString(),
                                            .onAlgoChanged = [chosen](const std::string& key) {
                                              if (key.empty()) {
                                                chosen->set_isalgotrade(false);
                                              } else {
                                                chosen->set_isalgotrade(true);
                                                chosen->set_algoname(key);
                                              }
                                            }});
  tradeLog(rules::pressSummary(action, name, priceType(), attempt.orderprice(), volumeShown),
           std::string(rules::kPressTitle));
  const int mode = trade() ? trade()->tradeMode() : 2;
  confirm({.title = utf8Text(rules::confirmationTitle(type, mode)), .content = content, .dismissible = false})
      .then(this, [this, chosen, action, name, volumeShown](bool confirmed) {
        tradeLog(rules::confirmationSummary(action, name, chosen->orderprice(), volumeShown, confirmed));
        if (!confirmed) return endAttempt();
        send(*chosen);
      });
}

void CreateOrderController::send(OrderActionReq attempt) {
  // The list counts only when it came before the order left: one that comes later may already
  // hold this very order.
  const std::optional<std::set<std::int64_t>> known = ordersBefore_ ? ordersBefore_->ids() : std::nullopt;
  const std::string address = instrumentTrading ? instrumentTrading->serveraddr() : std::string();
  gateway::grpcRequest(gateway::cmd::ORDER_ACTION_REQ_CMD, attempt, gateway::TradingTarget{.serverAddr = address},
                       {.context = this, .deadline = options_.orderDeadline})
      .then([this, attempt](const goproto::quant::velkan::OrderActionRsp& rsp) {
        if (!rsp.ok()) spdlog::warn("委托回复未确认: {}", attempt.instrumentid());
        if (unresolved_ && rules::sameOrder(unresolved_->sent, attempt)) settleUnresolved();
        orderRequest.set_ordervolume(0);
        orderRequest.set_orderprice(0);
        volumeText->clear();
        priceText->clear();
        endAttempt();
        ordersChanged(attempt.investorid());
      })
      .fail([this, attempt, known](const gateway::GatewayError& e) {
        if (e.outcomeUnknown()) {
          outcomeUnknown(attempt, known);
        } else if (e.kind != gateway::GatewayError::Kind::Command) {
          // Refused before it left (the connection, the gate): nothing was placed.
          errorMessage(utf8Text(rules::kNotSent));
        }
        endAttempt();
      });
}

void CreateOrderController::outcomeUnknown(const OrderActionReq& sent, std::optional<std::set<std::int64_t>> knownIds) {
  const bool checkable = knownIds.has_value();
  errorMessage(utf8Text(checkable ? rules::kOutcomeUnknown : rules::kOutcomeUnchecked));
  settleUnresolved();  // checks still under way for an earlier order stop: they would look with this one
  unresolved_ = rules::PendingOrder{sent, std::move(knownIds)};
  ordersChanged(sent.investorid());
  // Nothing tells this order apart from one that was there before: the trader looks in 委托.
  if (!checkable) return;
  const std::string investor = sent.investorid();
  reconcile_ = new OutcomeCheck(
      kOutcomeReadings,
      [this, investor](OutcomeCheck::Seen seen) {
        gateway::grpcRequest(gateway::cmd::INVESTOR_ORDER_LIST_REQ, newestOrdersRequest(userId(), investor),
                             {.context = this, .quiet = true})
            .then([this, seen, investor](const goproto::quant::admin::InvestorOrderListRsp& rsp) {
              if (!unresolved_) return;
              for (const auto& o : rsp.orderlist()) {
                if (!rules::madeBy(o, *unresolved_)) continue;
                const auto status = gateway::rules::labelOf(gateway::rules::records::orderStatusLabels(), o.status());
                message(utf8Text(rules::kOrderFound) + utf8Text(status.value_or("--")));
                ordersChanged(investor);
                return seen(OutcomeCheck::Sighting::found);
              }
              seen(OutcomeCheck::Sighting::absent);
            })
            .fail([seen](const gateway::GatewayError&) { seen(OutcomeCheck::Sighting::unread); });
      },
      [this](OutcomeCheck::Verdict verdict) {
        if (verdict == OutcomeCheck::Verdict::found) return settleUnresolved();
        if (verdict == OutcomeCheck::Verdict::notFound)
          warningMessage(utf8Text(rules::kOrderNotFound));
        else
          errorMessage(utf8Text(rules::kOutcomeUnchecked));
      },
      this);
}

void CreateOrderController::settleUnresolved() {
  unresolved_.reset();
  delete reconcile_;
}

void accountChosen(CreateOrderController* orderEntry) {
  if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->fetchOrders();
  if (orderEntry && !orderEntry->selectedPosition()) orderEntry->fetchInstrumentTrading();
}

void CreateOrderController::ordersChanged(const std::string& investorId) {
  instrument_trading::reloadOrdersOf(investorId);
  // The chart's marks are the account's filled orders.
  if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->fetchOrders();
  emit ordersMayHaveChanged();
}

void CreateOrderController::endAttempt() {
  ordersBefore_.reset();
  placing.set(false);
  update();
  emit attemptEnded();
}

}  // namespace velkan
