#pragma once
// Request routines that several pages share, and the strategy type labels.
//
//   fetchLatestBarInfo(bars_, items, this).then([this](const std::vector<std::string>& moved) { redraw(moved); });
//   fetchOrderList({.investorId = id, .statusType = 3, .instrumentId = shown}, this)
//       .then([this](const std::vector<Order>& orders) { ... });
//
// Results arrive on the UI thread and are dropped once the context object is gone; the bar
// map given to fetchLatestBarInfo must live as long as that context.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "grpc/gateway_call.h"

namespace velkan::fetch {

// Newest bar by InstrumentID.
using BarMap = std::map<std::string, goproto::quant::quote::BarInfo>;

// Stores each bar under its InstrumentID unless the stored bar has exactly the same Close
// (then the stored one stays, even if other fields differ); a NaN Close never equals.
// Returns the InstrumentIDs whose bar was stored, each once, in reply order.
std::vector<std::string> mergeLatestBars(
    BarMap& bars, const google::protobuf::RepeatedPtrField<goproto::quant::quote::BarInfo>& infoList);

// Asks (quietly) for the newest bars of the distinct items and merges them into bars; completes
// with the InstrumentIDs whose bar was stored. The reply is written into `bars` only while
// `context` lives, so the map must live as long as the context; without a context nothing is
// sent and the call fails. When `stillWanted` is given and says no as the reply arrives (a newer
// reply was merged meanwhile), nothing is merged and none are reported.
gateway::GatewayCall<std::vector<std::string>> fetchLatestBarInfo(
    BarMap& bars, const std::vector<goproto::quant::quote::InstrumentItem>& items, QObject* context,
    std::function<bool()> stillWanted = {});

// Each field is sent only when given; without a page an empty one leaves paging to the gateway.
struct OrderListQuery {
  std::optional<std::string> investorId = std::nullopt;
  std::optional<std::int32_t> statusType = std::nullopt;
  std::optional<std::int64_t> tradingId = std::nullopt;
  std::optional<std::int64_t> userId = std::nullopt;
  std::optional<std::string> exchangeId = std::nullopt;
  std::optional<std::string> instrumentId = std::nullopt;
  std::optional<goproto::quant::admin::PageInfo> page = std::nullopt;
};

goproto::quant::admin::InvestorOrderListReq orderListRequest(const OrderListQuery& query);

gateway::GatewayCall<std::vector<goproto::quant::db_model::Order>> fetchOrderList(const OrderListQuery& query,
                                                                                  QObject* context);

// The record of one instrument; none for a code the gateway does not know, or for no code. A reply
// whose records all name other instruments answers another request (another reply's bytes read as
// this one): it fails as one that cannot be read, and nothing of it is taken. `userStarted` as in
// RequestOptions: a code the user typed and waits on.
gateway::GatewayCall<std::optional<goproto::quant::db_model::InstrumentInfo>> fetchInstrumentRecord(
    const std::string& instrumentId, QObject* context, bool userStarted = false);

// The newest tick of one instrument, the first of that code among its latest ticks; none when the
// gateway has none, or for no code. A reply whose ticks all name other instruments answers another
// request: it fails as one that cannot be read, and nothing of it is taken.
gateway::GatewayCall<std::optional<goproto::quant::quote::Tick>> fetchLatestTick(const std::string& exchangeId,
                                                                                 const std::string& instrumentId,
                                                                                 QObject* context, bool quiet);

// The trading record whose ServerAddr routes an order action: the one `req` names (its TradingID,
// else its InvestorID); none when the gateway has none. A reply whose records all name other
// records or accounts answers another request: it fails as one that cannot be read, and routes
// nothing.
gateway::GatewayCall<std::optional<goproto::quant::db_model::InstrumentTrading>> fetchTradingRecord(
    const goproto::quant::admin::UserInstrumentTradingListReq& req, QObject* context);

// The account's margin rate of one instrument that `req` asks for; the empty rate when the gateway
// has none. A rate of another account or instrument answers another request: it fails as one that
// cannot be read, and prices nothing.
gateway::GatewayCall<goproto::quant::db_model::InstrumentMarginRate> fetchMarginRate(
    const goproto::quant::admin::GetInvestorMarginRateReq& req, QObject* context);

// At most the 20 instruments the gateway finds for the text.
gateway::GatewayCall<std::vector<goproto::quant::admin::InstrumentCodeInfo>> fetchInstrumentInfoList(
    const std::string& text, QObject* context);

// Labels of AiStrategyInfo.StrategyType: 0 "自定义", 1 "市场".
const std::map<int, std::string>& strategyTypeMap();

}  // namespace velkan::fetch
