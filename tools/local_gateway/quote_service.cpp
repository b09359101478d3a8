// The quote service: newest bars and tick history of the simulated market.
#include "command/quote_commands.h"
#include "local_gateway/market_replies.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {

// The handlers hold the gateway's market by reference, so the market must outlive the handler
// table. Neither command checks for a session, so anyone who reaches the gateway gets quotes.
void registerQuoteService(LocalGateway& gateway) {
  using namespace goproto::quant::quote;
  sim::Market& market = gateway.market();
  gateway.handlers().on(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD,
                        [&market](const GetBatchNewestBarReq& req, const CallInfo&) {
                          return HandlerResult::ok(newestBarsReply(market, req));
                        });
  gateway.handlers().on(gateway::cmd::HISTORY_TICK_REQ_CMD, [&market](const TicksHistoryReq& req, const CallInfo&) {
    return HandlerResult::ok(tickHistoryReply(market, req));
  });
}

}  // namespace velkan::local_gateway
