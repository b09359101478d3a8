// The quote service: newest bars of simulated instruments.
#include <algorithm>
#include <chrono>

#include "command/quote_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/instruments.h"

namespace velkan::local_gateway {
namespace {

using namespace goproto::quant::quote;

class QuoteService final : public Service {
 public:
  QuoteService() {
    handlers_.on(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD,
                 [](const GetBatchNewestBarReq& req, const CallInfo&) { return newestBars(req); });
  }

 private:
  static HandlerResult newestBars(const GetBatchNewestBarReq& req) {
    // This reads wall-clock seconds, not the simulated market's clock.
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    GetBatchNewestBarRsp rsp;
    auto add = [&](const sim::Instrument& i) {
      auto* bar = rsp.add_infolist();
      // Open is the price at the start of the UTC day: for now = 90000, now - now % 86400 is
      // 86400.
      double open = sim::priceAt(i, now - now % 86400);
      double close = sim::priceAt(i, now);
      bar->set_exchangeid(i.exchangeId);
      bar->set_instrumentid(i.instrumentId);
      bar->set_open(open);
      bar->set_close(close);
      // High and low are only the larger and smaller of open and close, not a range over the day.
      bar->set_high(std::max(open, close));
      bar->set_low(std::min(open, close));
      bar->set_preclose(i.basePrice);
      bar->set_change(close - i.basePrice);
      // Change and ratio are measured from basePrice, which is also sent as preclose.
      bar->set_ratio((close - i.basePrice) / i.basePrice);
      // Volume is now % 10000, so it changes every second and wraps to 0.
      bar->set_volume(double(now % 10000));
      bar->set_timestamp(now);
    };
    // Unknown instruments are skipped silently. Items look up by exchange and ID, plain IDs with
    // an empty exchange, and an instrument asked for both ways appears twice.
    for (const auto& item : req.itemlist())
      if (auto* i = sim::findInstrument(item.exchangeid(), item.instrumentid())) add(*i);
    for (const auto& id : req.instrumentidlist())
      if (auto* i = sim::findInstrument("", id)) add(*i);
    return HandlerResult::ok(rsp);
  }
};

}  // namespace

std::unique_ptr<Service> makeQuoteService(const ServiceSetup&) { return std::make_unique<QuoteService>(); }

}  // namespace velkan::local_gateway
