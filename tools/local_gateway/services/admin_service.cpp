// The general app service: instrument search (token renewal lives with the account service, the
// trading records and order lists with the trading admin service).
#include <algorithm>

#include "command/admin_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/instruments.h"

namespace velkan::local_gateway {
namespace {

using namespace goproto::quant::admin;

class AdminService final : public Service {
 public:
  AdminService() {
    handlers_.on(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD,
                 [](const GetInstrumentCodeListReq& req, const CallInfo&) { return instrumentSearch(req); });
  }

 private:
  static HandlerResult instrumentSearch(const GetInstrumentCodeListReq& req) {
    GetInstrumentCodeListRsp rsp;
    int wanted = req.wantnum() > 0 ? req.wantnum() : 20;
    int skipped = 0;
    for (const auto& i : sim::instruments()) {
      bool match = i.name.find(req.instrumentname()) != std::string::npos ||
                   i.instrumentId.find(req.instrumentname()) != std::string::npos;
      if (!match || (!req.exchangeid().empty() && req.exchangeid() != i.exchangeId)) continue;
      rsp.set_total(rsp.total() + 1);
      if (skipped++ < req.offset() || rsp.infolist_size() >= wanted) continue;
      auto* info = rsp.add_infolist();
      info->set_exchangeid(i.exchangeId);
      info->set_instrumentid(i.instrumentId);
      info->set_instrumentname(i.name);
      info->set_productclass(i.productClass);
    }
    return HandlerResult::ok(rsp);
  }
};

}  // namespace

std::unique_ptr<Service> makeAdminService(const ServiceSetup&) { return std::make_unique<AdminService>(); }

}  // namespace velkan::local_gateway
