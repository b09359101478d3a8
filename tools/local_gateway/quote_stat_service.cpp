// The quote statistics service: the block tree and each block's instruments.
#include "command/quote_stat_commands.h"
#include "local_gateway/market_replies.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {

// The block list reads neither the request nor the market, so it is the same on every call. The
// block instruments reply holds the market by reference, so the market must outlive the handlers.
// No session is asked for.
void registerQuoteStatService(LocalGateway& gateway) {
  using namespace goproto::quant::quote_stat;
  sim::Market& market = gateway.market();
  gateway.handlers().on(gateway::cmd::QUOTE_STAT_BLOCK_LIST_REQ_CMD,
                        [](const GetBlockListReq&, const CallInfo&) { return HandlerResult::ok(blockListReply()); });
  gateway.handlers().on(gateway::cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD,
                        [&market](const GetInstrumentDailyStatReq& req, const CallInfo&) {
                          return HandlerResult::ok(blockInstrumentsReply(market, req));
                        });
}

}  // namespace velkan::local_gateway
