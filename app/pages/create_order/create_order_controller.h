#pragma once
// The state of order entry: the instrument traded with its reference data, the newest tick
// refreshed every second, the price type, and the price and volume typed into the form; from
// these the buttons' prices and the estimates, and the placing of orders with their
// confirmation and business-log lines. One per order entry page, registered under its type:
//
//   auto* c = Registry::findOrNull<CreateOrderController>();
//   if (c) c->setInstrument(code);
//
// Replies belong to the instrument they were asked for: a reply that arrives after the
// instrument changed is dropped, and a tick is taken only when it names the current instrument,
// so one instrument's quote never prices another's orders. One tick poll at a time; after a
// failed ask for the ticks after the held one, the next asks for the newest tick, so that a
// held time the gateway refuses never freezes the prices. The reference data that failed to
// load is asked again when the gateway answers again (framework/gateway_return.h).
//
// An attempt works on its own copy of the order: the form's record holds only what the user
// typed. From the press until the attempt ends the controller is placing, and the buttons take
// no press. An order whose answer never came (the connection failed or the deadline passed after it
// was sent) is not sent again: it is looked for in the orders list instead, among the orders
// that were not there before the attempt. That list is asked at the press; the confirmation
// waits for it a moment at most and the order, once confirmed, not at all. Without it the order
// is not looked for: the trader is told the outcome cannot be checked and sent to 委托, as when
// every later check fails; "not found" needs a list read after the attempt. An order whose
// connection was refused never left, and says so.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/outcome_check.h"
#include "framework/poll.h"
#include "framework/registry.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/velkan/velkan.pb.h"
#include "grpc/gateway_call.h"
#include "pages/create_order/position_selection.h"
#include "pages/create_order/rules/order_entry.h"
#include "widgets/form_field/text_controller.h"

namespace velkan {

class TradeHomeController;
class QuotesController;

struct CreateOrderOptions {
  int tickMs = 1000;
  // The option model behind the seller's margin estimate.
  create_order::rules::TheoreticalPriceFn theoreticalPrice = create_order::rules::defaultTheoreticalPrice();
  // How long an order action may take before its outcome counts as unknown.
  std::chrono::milliseconds orderDeadline{10000};
  // How long the confirmation waits for the account's orders of before the attempt.
  std::chrono::milliseconds ordersBeforeWait = kListBeforeWait;
};

class CreateOrderController : public Controller {
  Q_OBJECT
 public:
  using InstrumentCode = goproto::quant::admin::InstrumentCodeInfo;
  using InstrumentInfo = goproto::quant::db_model::InstrumentInfo;
  using MarginRate = goproto::quant::db_model::InstrumentMarginRate;
  using Tick = goproto::quant::quote::Tick;
  using Position = goproto::quant::db_model::InvestorPositionV2;
  using OrderActionReq = goproto::quant::velkan::OrderActionReq;
  using PriceType = create_order::rules::PriceType;

  explicit CreateOrderController(CreateOrderOptions options = {});
  ~CreateOrderController() override;

  // The form's record: the price and volume fields write into it. Attempts copy it.
  OrderActionReq orderRequest;
  Rx<std::optional<InstrumentCode>> instrument;
  Rx<std::optional<Tick>> tick;
  Rx<std::optional<InstrumentInfo>> instrumentInfo;
  Rx<std::optional<InstrumentInfo>> underlyingInfo;
  Rx<std::optional<MarginRate>> marginRate;
  Rx<std::optional<InstrumentInfo>> mainInstrument;
  Rx<std::optional<Tick>> underlyingTick;
  Rx<PriceType> priceType{PriceType::last};
  // From the press until the attempt ended; the order buttons take no press meanwhile.
  Rx<bool> placing{false};
  // The last refresh of the tick, or of an option's underlying, failed: what is shown of it is
  // the last that arrived.
  Rx<bool> quoteStale{false};
  Rx<bool> underlyingStale{false};
  // Bumped by update(): views that read the controller as a whole redraw.
  Rx<int> revision;
  form::TextController* priceText;
  form::TextController* volumeText;
  std::optional<goproto::quant::db_model::InstrumentTrading> instrumentTrading;
  std::optional<std::int64_t> tradingId;

  void onInit() override;
  void update() { revision.set(revision() + 1); }

  // The one-second tick refresh starts its interval again (an instrument was just loaded). It
  // runs while an order entry page that uses the controller is on screen.
  void startTimer();
  bool timerActive() const { return tickPoll_->active(); }
  void fetchLastTick();
  bool tickInFlight() const { return tickInFlight_; }
  void setInstrument(const InstrumentCode& code, std::optional<std::int64_t> tradingId = std::nullopt);
  void fetchMainInstrument();
  void fetchInstrumentInfo();
  void fetchInstrumentMarginRate();
  gateway::GatewayCall<gateway::Done> fetchInstrumentTrading(std::optional<std::int64_t> tradingId = std::nullopt);

  // The positions table's selection (none until the page wires it).
  void setPositionSelection(PositionSelection selection);
  std::optional<Position> selectedPosition() const;
  void clearSelectedPosition();

  // The price field holds a price no order may carry (0 or below, no number, beyond any price):
  // the buttons have no price, the form shows no estimate, and an order is refused.
  bool typedPriceUnusable() const;
  std::optional<double> buyPrice() const;
  std::optional<double> sellPrice() const;
  // The price a close of the selected position sends; none without a selection.
  std::optional<double> closePrice() const;
  // The estimates; none while what they rest on is not known (no price, no funds).
  std::optional<double> orderPrice() const;
  std::optional<double> marginPrice() const;
  std::optional<double> orderMargin() const;
  std::optional<double> openableLots() const;
  double targetMarginPrice() const;
  std::optional<double> premium() const;
  std::optional<double> optionSellMargin() const;
  // Whether the accounts can trade the instrument at all (futuresAccountTrades).
  bool tradable() const;

  // One attempt: checks, confirmation, order. Does nothing while another attempt runs.
  void createOrder(goproto::quant::velkan::OrderType type, int direction);
  // One business-log line; not waited for.
  void tradeLog(const std::string& summary, std::optional<std::string> title = std::nullopt);

  // An order whose answer never came and which has not been found yet.
  const std::optional<create_order::rules::PendingOrder>& unresolvedOrder() const { return unresolved_; }

  // The orders of the account changed, or may have (an order sent, found, or traded as the
  // account's positions or funds show): every orders grid of it and the chart's marks reload.
  void ordersChanged(const std::string& investorId);

 signals:
  // An order was sent, or its outcome is unknown or was found (the orders grids of its account
  // have been told to reload).
  void ordersMayHaveChanged();
  // An attempt ended (sent, refused, cancelled or unknown).
  void attemptEnded();

 private:
  class TradeHomeController* trade() const;
  std::optional<std::string> investorId() const;
  std::optional<std::int64_t> userId() const;
  bool current(int generation) const { return generation == generation_; }
  std::shared_ptr<ListBefore> askOrdersBefore(const std::string& investorId);
  void confirmAndSend(goproto::quant::velkan::OrderType type, int direction, OrderActionReq attempt);
  void send(OrderActionReq attempt);
  // The unresolved order is looked for among the account's newest orders (framework/outcome_check.h).
  void outcomeUnknown(const OrderActionReq& sent, std::optional<std::set<std::int64_t>> knownIds);
  // No order is unresolved any more, and no check looks for one.
  void settleUnresolved();
  void endAttempt();
  void positionMayHaveChanged();
  std::optional<std::string> underlyingId() const;
  void fetchUnderlyingTick();
  // A load of the instrument's reference data failed: asked again at the gateway's return.
  void instrumentInfoFailed(int generation);
  void marginRateFailed(int generation, int asking);

  CreateOrderOptions options_;
  Poll* tickPoll_;
  bool tickInFlight_ = false;
  bool underlyingInFlight_ = false;
  bool sinceRefused_ = false;  // the last ask for the ticks after the held one failed
  int generation_ = 0;
  // While the quote page follows this controller to a new instrument.
  bool followingQuotePage_ = false;
  PositionSelection selection_;
  QMetaObject::Connection selectionConnection_;
  std::optional<create_order::rules::PendingOrder> unresolved_;
  // The account's orders before the attempt under way (one at a time).
  std::shared_ptr<ListBefore> ordersBefore_;
  QPointer<OutcomeCheck> reconcile_;  // looks for the unresolved order
  int marginGeneration_ = 0;
  Reloads* reloads_;
};

// The user chose the account in use on an account line of order entry: the chart's order marks
// follow it, and so does the order route of `orderEntry` (when given), unless a selected
// position names its own trading record.
void accountChosen(CreateOrderController* orderEntry);

}  // namespace velkan
