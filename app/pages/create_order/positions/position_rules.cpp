#include "pages/create_order/positions/position_rules.h"

namespace velkan::create_order::positions {

goproto::quant::admin::GetInvestorPositionV2Req positionsRequest(std::int64_t userId, const std::string& investorId,
                                                                 const goproto::quant::admin::PageInfo& page) {
  goproto::quant::admin::GetInvestorPositionV2Req req;
  req.set_userid(userId);
  req.set_investorid(investorId);
  req.set_offset((page.current() - 1) * page.pagesize());
  req.set_wantnum(page.pagesize());
  return req;
}

std::string directionText(std::int32_t posiDirection) { return posiDirection == 0 ? "多" : "空"; }

std::uint32_t signedColour(double value) { return value >= 0 ? kGainColour : kLossColour; }

goproto::quant::admin::InstrumentCodeInfo instrumentOf(const goproto::quant::db_model::InvestorPositionV2& position) {
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_exchangeid(position.exchangeid());
  code.set_instrumentid(position.instrumentid());
  code.set_instrumentname(position.instrumentname());
  return code;
}

}  // namespace velkan::create_order::positions
