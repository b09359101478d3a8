// The general app service: instrument search (token renewal lives with the account service,
// the trading records with the trading admin service).
#include <algorithm>

#include "command/admin_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim_data.h"

namespace velkan::local_gateway {

void registerAdminService(LocalGateway& gateway) {
  using namespace goproto::quant::admin;
  auto& handlers = gateway.handlers();

  handlers.on(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD,
              [](const GetInstrumentCodeListReq& req, const CallInfo&) {
                GetInstrumentCodeListRsp rsp;
                int wanted = req.wantnum() > 0 ? req.wantnum() : 20;
                int skipped = 0;
                for (const auto& i : sim::instruments()) {
                  bool match = i.name.find(req.instrumentname()) != std::string::npos ||
                               i.instrumentId.find(req.instrumentname()) != std::string::npos;
                  if (!match || (!req.exchangeid().empty() && req.exchangeid() != i.exchangeId))
                    continue;
                  rsp.set_total(rsp.total() + 1);
                  if (skipped++ < req.offset() || rsp.infolist_size() >= wanted) continue;
                  auto* info = rsp.add_infolist();
                  info->set_exchangeid(i.exchangeId);
                  info->set_instrumentid(i.instrumentId);
                  info->set_instrumentname(i.name);
                  info->set_productclass(i.productClass);
                }
                return HandlerResult::ok(rsp);
              });
}

}  // namespace velkan::local_gateway
