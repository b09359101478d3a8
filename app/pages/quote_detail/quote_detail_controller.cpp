/*
 * Loads what the quote detail page shows of the chart's instrument besides the chart: the
 * reference record, an option's underlying, the account's margin rate and the detail record with
 * its block. init empties every record and bumps generation_, then load runs the reference fetch
 * first and the detail fetch after it, starting the margin rate beside them without waiting for
 * it. Every reply handler checks current(generation) so that a reply for an instrument switched
 * away from changes nothing. Failed loads register a retry with reloads_ under a part name, and a
 * later success or switch marks that part done.
 */
#include "pages/quote_detail/quote_detail_controller.h"

#include <string_view>

#include "command/admin_commands.h"
#include "command/wire.h"
#include "grpc/grpc_request.h"
#include "model/merge.h"
#include "pages/quote_detail/instrument_info_texts.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quotes/quotes_controller.h"
#include "utils/fetch/fetch.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/records.h"

namespace velkan {
namespace {

namespace admin = gateway::rules::admin;
using gateway::Done;
using gateway::GatewayCall;
using gateway::GatewayError;
using gateway::GatewayPromise;

// Futures, and the options whose margin follows their own rate (commodity and index options).
bool takesMarginRate(std::string_view productClass) {
  return productClass == gateway::kProductClassFutures || productClass == gateway::kProductClassIndexOption ||
         productClass == gateway::kProductClassCommodityOption;
}

}  // namespace

QuoteDetailController::QuoteDetailController()
    : chart_(&Registry::find<QuoteChart>()),
      store_(Registry::findOrNull<QuotesController>()),
      reloads_(new Reloads(this)) {}

GatewayCall<Done> QuoteDetailController::init(bool tmpUpdate) {
  // Each callback captured before this increment now fails current(), so replies still in flight
  // for the previous instrument are dropped.
  const int generation = ++generation_;
  instrumentInfo.set(std::nullopt);
  underlying.set(std::nullopt);
  underlyingKnown.set(false);
  marginRate.set(std::nullopt);
  detail.set(std::nullopt);
  recordsFailed.set(false);
  // Bumped on every switch, even to the same instrument, so views watching it always start afresh.
  switches.set(switches() + 1);
  // What failed for the instrument before is not asked again.
  for (const char* part : {"records", "margin rate"}) reloads_->done(part);
  return load(generation, tmpUpdate);
}

GatewayCall<Done> QuoteDetailController::load(int generation, bool tmpUpdate) {
  GatewayPromise<Done> promise(this);
  // Shared by both steps of load: only a current generation marks the failure and queues a retry,
  // but the promise is rejected either way. The retry reruns load with the same generation and
  // drops the promise it returns.
  const auto failed = [this, promise, generation, tmpUpdate](const GatewayError& e) {
    if (current(generation)) {
      recordsFailed.set(true);
      reloads_->failed("records", [this, generation, tmpUpdate] {
        if (current(generation)) load(generation, tmpUpdate);
      });
    }
    promise.reject(e);
  };
  fetchInstrumentInfo()
      .then([this, promise, generation, tmpUpdate, failed] {
        if (!current(generation)) return promise.resolve({});
        const auto& info = instrumentInfo();
        // Runs after fetchInstrumentInfo has settled underlying: futures (no underlying) load the
        // rate, and so does an option of those classes whose underlying was not found. The rate is
        // not awaited, so its failure never fails init.
        if (!underlying() && info && takesMarginRate(info->productclass())) loadMarginRate(generation);
        fetchDetail()
            .then([this, promise, generation, tmpUpdate] {
              if (!current(generation)) return promise.resolve({});
              // Cleared only once both the reference and detail fetches have succeeded for this
              // generation.
              recordsFailed.set(false);
              // The related tab lists the instrument's block (its list polls while on screen);
              // the page puts the lists back when it goes.
              if (store_ && !tmpUpdate && detail()) store_->tmpUpdateItems(detail()->blockinfo().blockid());
              promise.resolve({});
            })
            .fail(failed);
      })
      .fail(failed);
  return promise.call();
}

// Retries itself under the "margin rate" part until it succeeds or the instrument changes.
void QuoteDetailController::loadMarginRate(int generation) {
  fetchInstrumentMarginRate()
      .then([this, generation] {
        if (current(generation)) reloads_->done("margin rate");
      })
      .fail([this, generation](const GatewayError&) {
        // The rate stays as it was until the gateway answers again.
        if (current(generation))
          reloads_->failed("margin rate", [this, generation] {
            if (current(generation)) loadMarginRate(generation);
          });
      });
}

void QuoteDetailController::setInstrument(const std::string& instrumentId, const std::string& exchangeId) {
  quote_detail::clearSelectedPosition();
  // The chart must switch before init, because every fetch reads the instrument and exchange from
  // chart_.
  if (chart_) chart_->init(instrumentId, exchangeId);
  // tmpUpdate is whether this controller type is registered; when true, load leaves the quote
  // store's lists alone.
  init(Registry::isRegistered<QuoteDetailController>());
}

bool QuoteDetailController::shows(const std::string& instrumentId, const std::string& exchangeId) const {
  return chart_ && chart_->instrumentId() == instrumentId && chart_->exchangeId() == exchangeId;
}

GatewayCall<Done> QuoteDetailController::fetchInstrumentInfo() {
  GatewayPromise<Done> promise(this);
  if (!chart_) {  // the page is closing: nothing is shown any more
    promise.resolve({});
    return promise.call();
  }
  // Reads the generation without bumping it, so a fetch started by load carries load's generation.
  const int generation = generation_;
  using Record = std::optional<goproto::quant::db_model::InstrumentInfo>;
  fetch::fetchInstrumentRecord(chart_->instrumentId(), this)
      .then([this, promise, generation](const Record& info) {
        if (!current(generation)) return promise.resolve({});
        // No record at all still settles underlyingKnown, so the page can hide the strip rather
        // than wait.
        if (!info) {
          instrumentInfo.set(std::nullopt);
          underlying.set(std::nullopt);  // no option, so no underlying
          underlyingKnown.set(true);
          return promise.resolve({});
        }
        instrumentInfo.set(info);
        if (!gateway::rules::records::isOptionClass(info->productclass())) {
          underlying.set(std::nullopt);
          underlyingKnown.set(true);
          return promise.resolve({});
        }
        fetch::fetchInstrumentRecord(info->underlyinginstrid(), this)
            .then([this, promise, generation](const Record& found) {
              if (!current(generation)) return promise.resolve({});
              goproto::quant::quote_stat::UnderlyingInstrument u;
              // Both records name their fields alike (all texts), so the copy cannot fail.
              if (found && !found->exchangeid().empty() && gateway::merge(u, *found))
                underlying.set(u);
              else
                underlying.set(std::nullopt);
              underlyingKnown.set(true);
              promise.resolve({});
            })
            .fail([promise](const GatewayError& e) { promise.reject(e); });
      })
      .fail([promise](const GatewayError& e) { promise.reject(e); });
  return promise.call();
}

GatewayCall<Done> QuoteDetailController::fetchInstrumentMarginRate() {
  GatewayPromise<Done> promise(this);
  if (!chart_) {  // the page is closing: nothing is shown any more
    promise.resolve({});
    return promise.call();
  }
  const int generation = generation_;
  // The account's rate of the instrument shown: one of another would price the margin of a lot.
  fetch::fetchMarginRate(admin::marginRateRequest(quote_detail::currentInvestorId().value_or(""), chart_->exchangeId(),
                                                  chart_->instrumentId()),
                         this)
      .then([this, promise, generation](const goproto::quant::db_model::InstrumentMarginRate& rate) {
        // A stale rate is dropped, yet the promise still resolves so the caller's chain completes.
        if (current(generation)) marginRate.set(rate);
        promise.resolve({});
      })
      .fail([promise](const GatewayError& e) { promise.reject(e); });
  return promise.call();
}

GatewayCall<Done> QuoteDetailController::fetchDetail() {
  GatewayPromise<Done> promise(this);
  if (!chart_) {  // the page is closing: nothing is shown any more
    promise.resolve({});
    return promise.call();
  }
  const int generation = generation_;
  gateway::grpcRequest(gateway::cmd::GET_INSTRUMENT_DETAIL_REQ_CMD,
                       admin::instrumentDetailRequest(chart_->exchangeId(), chart_->instrumentId()), {.context = this})
      .then([this, promise, generation](const goproto::quant::admin::GetInstrumentInfoDetailRsp& rsp) {
        if (current(generation)) detail.set(rsp);
        promise.resolve({});
      })
      .fail([promise](const GatewayError& e) { promise.reject(e); });
  return promise.call();
}

double QuoteDetailController::marginPrice() const {
  std::optional<double> close, multiple, ratio;
  // Each factor stays empty when its source is missing; velkan::marginPrice turns any gap into
  // NaN. With a close of 3500, a multiple of 10 and a ratio of 0.1, one lot is 3500.
  if (chart_ && chart_->newestBar()) close = chart_->newestBar()->close();
  if (instrumentInfo()) multiple = instrumentInfo()->volumemultiple();
  if (marginRate()) ratio = marginRate()->longmarginratiobymoney();
  return velkan::marginPrice(close, multiple, ratio);
}

void QuoteDetailController::onClose() {
  // A chart left on screen reloads its order marks.
  if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->fetchOrders();
}

}  // namespace velkan
