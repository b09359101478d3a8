/*
 * Turns single gateway requests into typed calls. Most routines build a request through the shared
 * message rules, send it with grpcRequest tied to the context, and relay the reply's payload or
 * the error through a GatewayPromise whose call() is returned at once. The single-record routines
 * add an answers check to the options and resolve an empty optional when no record is picked. The
 * bar fetch merges replies into a map the caller owns, and strategyTypeMap caches the label table.
 */
#include "utils/fetch/fetch.h"

#include <algorithm>
#include <utility>

#include <QTimer>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "grpc/grpc_request.h"
#include "utils/message_rules/admin_market.h"
#include "utils/message_rules/quote.h"
#include "utils/message_rules/records.h"

namespace velkan::fetch {

using goproto::quant::quote::BarInfo;
using goproto::quant::quote::InstrumentItem;

// Example: with A stored at Close 10, a reply of A(10), B(5), B(6) skips A, stores B as 5 and then
// overwrites it with 6, and returns {B}. The linear find keeps each ID once, in the order it was
// first stored.
std::vector<std::string> mergeLatestBars(BarMap& bars, const google::protobuf::RepeatedPtrField<BarInfo>& infoList) {
  std::vector<std::string> stored;
  for (const BarInfo& bar : infoList) {
    auto it = bars.find(bar.instrumentid());
    if (it != bars.end() && it->second.close() == bar.close()) continue;
    bars[bar.instrumentid()] = bar;
    if (std::find(stored.begin(), stored.end(), bar.instrumentid()) == stored.end())
      stored.push_back(bar.instrumentid());
  }
  return stored;
}

gateway::GatewayCall<std::vector<std::string>> fetchLatestBarInfo(BarMap& bars,
                                                                  const std::vector<InstrumentItem>& items,
                                                                  QObject* context, std::function<bool()> stillWanted) {
  gateway::GatewayPromise<std::vector<std::string>> promise(context);
  // Without a context no request is sent. The rejection is posted through a zero-time single shot,
  // so it fires on a later event-loop turn, after this function has returned the call.
  if (!context) {
    // Nothing would stop the reply from writing into a map that is gone by then.
    QTimer::singleShot(
        0, [promise] { promise.reject(gateway::GatewayError::rejected("the bar map has no context to guard it")); });
    return promise.call();
  }
  const auto req = gateway::rules::quote::newestBarsRequest(items);
  gateway::grpcRequest(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, req, {.context = context, .quiet = true})
      .then([&bars, promise,
             stillWanted = std::move(stillWanted)](const goproto::quant::quote::GetBatchNewestBarRsp& rsp) {
        // A no from stillWanted resolves with an empty list and leaves bars untouched.
        if (stillWanted && !stillWanted()) return promise.resolve({});
        promise.resolve(mergeLatestBars(bars, rsp.infolist()));
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

// tradeMode is never set from this query.
goproto::quant::admin::InvestorOrderListReq orderListRequest(const OrderListQuery& q) {
  // The shared rule builds it; a user left out is 0, which the wire does not carry either.
  return gateway::rules::admin::orderListRequest({.userId = q.userId.value_or(0),
                                                  .page = q.page,
                                                  .tradingId = q.tradingId,
                                                  .tradeMode = std::nullopt,
                                                  .statusType = q.statusType,
                                                  .investorId = q.investorId,
                                                  .exchangeId = q.exchangeId,
                                                  .instrumentId = q.instrumentId});
}

gateway::GatewayCall<std::vector<goproto::quant::db_model::Order>> fetchOrderList(const OrderListQuery& query,
                                                                                  QObject* context) {
  gateway::GatewayPromise<std::vector<goproto::quant::db_model::Order>> promise(context);
  gateway::grpcRequest(gateway::cmd::INVESTOR_ORDER_LIST_REQ, orderListRequest(query), {.context = context})
      .then([promise](const goproto::quant::admin::InvestorOrderListRsp& rsp) {
        // The repeated field is copied into a plain vector, so an empty list resolves as an empty
        // vector.
        promise.resolve({rsp.orderlist().begin(), rsp.orderlist().end()});
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

gateway::GatewayCall<std::optional<goproto::quant::db_model::InstrumentInfo>> fetchInstrumentRecord(
    const std::string& instrumentId, QObject* context, bool userStarted) {
  using Records = goproto::quant::admin::InstrumentInfoListRsp;
  namespace admin = gateway::rules::admin;
  gateway::GatewayPromise<std::optional<goproto::quant::db_model::InstrumentInfo>> promise(context);
  // instrumentId is captured by value in both the check and the handler, so the caller's string
  // may be gone by the time the reply arrives.
  auto answers = gateway::answering<Records>(
      [instrumentId](const Records& rsp) { return admin::answersInstrument(rsp, instrumentId); });
  gateway::grpcRequest(gateway::cmd::INSTRUMENTINFO_LIST_REQ, admin::instrumentInfoRequest(instrumentId),
                       {.context = context, .userStarted = userStarted, .answers = std::move(answers)})
      .then([promise, instrumentId](const Records& rsp) {
        // instrumentRecord gives a pointer or null. The record is copied into the optional, so the
        // result does not refer to the reply.
        const auto* record = admin::instrumentRecord(rsp, instrumentId);
        promise.resolve(record ? std::make_optional(*record) : std::nullopt);
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

gateway::GatewayCall<std::optional<goproto::quant::quote::Tick>> fetchLatestTick(const std::string& exchangeId,
                                                                                 const std::string& instrumentId,
                                                                                 QObject* context, bool quiet) {
  using Ticks = goproto::quant::quote::TicksLastRsp;
  namespace quote = gateway::rules::quote;
  gateway::GatewayPromise<std::optional<goproto::quant::quote::Tick>> promise(context);
  // quiet is passed through to the request options, unlike the bar fetch, which is always quiet.
  auto answers =
      gateway::answering<Ticks>([instrumentId](const Ticks& rsp) { return quote::answersTicks(rsp, instrumentId); });
  // exchangeId only shapes the request; the reply is checked and picked by instrumentId alone.
  gateway::grpcRequest(gateway::cmd::TICKS_LAST_REQ_CMD,
                       quote::lastTicksRequest(exchangeId, instrumentId, std::nullopt),
                       {.context = context, .quiet = quiet, .answers = std::move(answers)})
      .then([promise, instrumentId](const Ticks& rsp) {
        const auto* tick = quote::tickOf(rsp, instrumentId);
        promise.resolve(tick ? std::make_optional(*tick) : std::nullopt);
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

gateway::GatewayCall<std::optional<goproto::quant::db_model::InstrumentTrading>> fetchTradingRecord(
    const goproto::quant::admin::UserInstrumentTradingListReq& req, QObject* context) {
  using Records = goproto::quant::admin::UserInstrumentTradingListRsp;
  namespace admin = gateway::rules::admin;
  gateway::GatewayPromise<std::optional<goproto::quant::db_model::InstrumentTrading>> promise(context);
  // req is copied into both lambdas. The caller's request may be destroyed before the reply
  // arrives, and the same request that was sent is used to check the reply and pick the record.
  auto answers =
      gateway::answering<Records>([req](const Records& rsp) { return admin::answersTradingRecords(rsp, req); });
  gateway::grpcRequest(gateway::cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, req,
                       {.context = context, .answers = std::move(answers)})
      .then([promise, req](const Records& rsp) {
        const auto* record = admin::tradingRecord(rsp, req);
        promise.resolve(record ? std::make_optional(*record) : std::nullopt);
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

gateway::GatewayCall<goproto::quant::db_model::InstrumentMarginRate> fetchMarginRate(
    const goproto::quant::admin::GetInvestorMarginRateReq& req, QObject* context) {
  using Rate = goproto::quant::admin::GetInvestorMarginRateRsp;
  gateway::GatewayPromise<goproto::quant::db_model::InstrumentMarginRate> promise(context);
  auto answers =
      gateway::answering<Rate>([req](const Rate& rsp) { return gateway::rules::admin::answersMarginRate(rsp, req); });
  // The reply's info() is resolved as is. An unset info is protobuf's default instance, which is
  // the empty rate.
  gateway::grpcRequest(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD, req,
                       {.context = context, .answers = std::move(answers)})
      .then([promise](const Rate& rsp) { promise.resolve(rsp.info()); })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

gateway::GatewayCall<std::vector<goproto::quant::admin::InstrumentCodeInfo>> fetchInstrumentInfoList(
    const std::string& text, QObject* context) {
  const auto req = gateway::rules::admin::instrumentSearchRequest(text);
  gateway::GatewayPromise<std::vector<goproto::quant::admin::InstrumentCodeInfo>> promise(context);
  gateway::grpcRequest(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, req, {.context = context})
      .then([promise](const goproto::quant::admin::GetInstrumentCodeListRsp& rsp) {
        promise.resolve({rsp.infolist().begin(), rsp.infolist().end()});
      })
      .fail([promise](const gateway::GatewayError& e) { promise.reject(e); });
  return promise.call();
}

const std::map<int, std::string>& strategyTypeMap() {
  // The map is built once, on the first call, as a function-local static whose initialisation is
  // thread-safe. If two labels share a code, emplace keeps the first text.
  static const std::map<int, std::string> labels = [] {
    std::map<int, std::string> map;
    for (const auto& label : gateway::rules::records::strategyTypeLabels()) {
      map.emplace(static_cast<int>(label.code), std::string(label.text));
    }
    return map;
  }();
  return labels;
}

}  // namespace velkan::fetch
