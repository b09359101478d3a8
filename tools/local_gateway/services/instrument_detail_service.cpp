// The reference data of the quote detail page: instrument records (3833), the account's margin
// rate (38003) and the detail record with the instrument's block (38023), all read from the
// simulated market. Three options whose underlying the market does not list stand in for
// contracts the gateway knows only in part.
#include "local_gateway/services/instrument_detail_service.h"

#include <string>
#include <string_view>

#include "command/admin_commands.h"
#include "command/wire.h"
#include "local_gateway/services.h"
#include "local_gateway/services/order_entry_service.h"
#include "local_gateway/sim/blocks.h"
#include "local_gateway/sim/margin_rates.h"
#include "local_gateway/sim/messages.h"

namespace velkan::local_gateway {
namespace {

using namespace goproto::quant::admin;
using goproto::quant::db_model::InstrumentInfo;

// Options of an ETF ("7"), a commodity ("2") and an index ("6") whose underlying no 3833 answers.
std::vector<InstrumentInfo> orphanOptions() {
  std::vector<InstrumentInfo> list;
  const auto add = [&](const char* exchange, const char* id, const char* name, std::string_view productClass,
                       const char* underlying, double tick, double multiple) {
    InstrumentInfo i;
    i.set_exchangeid(exchange);
    i.set_instrumentid(id);
    i.set_instrumentname(name);
    i.set_productid(underlying);
    i.set_productclass(std::string(productClass));
    i.set_underlyinginstrid(underlying);
    i.set_optionstype(std::string(gateway::kOptionsTypeCall));
    i.set_pricetick(tick);
    i.set_volumemultiple(multiple);
    list.push_back(std::move(i));
  };
  add("SSE", kOrphanEtfOption, "退市ETF购3月1000", gateway::kProductClassEtfOption, "510999", 0.0001, 10000);
  add("DCE", kOrphanCommodityOption, "豆二2603-C-4000", gateway::kProductClassCommodityOption, "b2603", 1, 10);
  add("CFFEX", kOrphanIndexOption, "上证50股指2603-C-2800", gateway::kProductClassIndexOption, "IH2603", 0.2, 100);
  return list;
}

class InstrumentDetailServiceImpl final : public InstrumentDetailService {
 public:
  InstrumentDetailServiceImpl(const sim::Market& market, sim::MarginRates& margins)
      : market_(market), margins_(margins), orphans_(orphanOptions()) {
    handlers_.on(gateway::cmd::INSTRUMENTINFO_LIST_REQ,
                 [this](const InstrumentInfoListReq& req, const CallInfo&) { return instruments(req); });
    handlers_.on(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD,
                 [this](const GetInvestorMarginRateReq& req, const CallInfo&) { return marginRate(req); });
    handlers_.on(gateway::cmd::GET_INSTRUMENT_DETAIL_REQ_CMD,
                 [this](const GetInstrumentInfoDetailReq& req, const CallInfo&) { return detail(req); });
  }

 private:
  // The record of one code; an unknown code gives an empty list.
  HandlerResult instruments(const InstrumentInfoListReq& req) const {
    InstrumentInfoListRsp rsp;
    if (const sim::Instrument* i = market_.find(req.instrumentid()))
      *rsp.add_instrumentinfolist() = sim::instrumentInfo(*i);
    for (const auto& o : orphans_)
      if (o.instrumentid() == req.instrumentid()) *rsp.add_instrumentinfolist() = o;
    if (req.instrumentid() == kContinuousRebar) {
      if (const sim::Instrument* main = market_.mainContract("rb")) {
        InstrumentInfo info = sim::instrumentInfo(*main);
        info.set_instrumentid(kContinuousRebar);
        info.set_instrumentname(main->productName + "主连");
        *rsp.add_instrumentinfolist() = info;
      }
    }
    return HandlerResult::ok(rsp);
  }

  void setMarginRatio(const std::string& investorId, const std::string& instrumentId, double ratio) override {
    margins_.set(investorId, instrumentId, ratio);
  }

  // The broker's rate, the one the book charges the account.
  HandlerResult marginRate(const GetInvestorMarginRateReq& req) const {
    GetInvestorMarginRateRsp rsp;
    const double ratio = margins_.ratio(req.investorid(), req.instrumentid());
    auto* info = rsp.mutable_info();
    info->set_investorid(req.investorid());
    info->set_exchangeid(req.exchangeid());
    info->set_instrumentid(req.instrumentid());
    info->set_longmarginratiobymoney(ratio);
    info->set_shortmarginratiobymoney(ratio);
    return HandlerResult::ok(rsp);
  }

  HandlerResult detail(const GetInstrumentInfoDetailReq& req) const {
    GetInstrumentInfoDetailRsp rsp;
    if (const sim::Instrument* i = market_.find(req.exchangeid(), req.instrumentid())) {
      *rsp.mutable_info() = sim::instrumentInfo(*i);
      // An option lists with its underlying's block.
      const sim::Instrument* listed = i->underlying ? i->underlying : i;
      if (const sim::Block* block = sim::blockOf(market_, *listed))
        *rsp.mutable_blockinfo() = sim::quoteBlockInfo(*block);
    }
    for (const auto& o : orphans_)
      if (o.instrumentid() == req.instrumentid()) *rsp.mutable_info() = o;
    return HandlerResult::ok(rsp);
  }

  const sim::Market& market_;
  sim::MarginRates& margins_;
  std::vector<InstrumentInfo> orphans_;
};

}  // namespace

std::unique_ptr<Service> makeInstrumentDetailService(const ServiceSetup& setup) {
  return std::make_unique<InstrumentDetailServiceImpl>(setup.market, setup.margins);
}

}  // namespace velkan::local_gateway
