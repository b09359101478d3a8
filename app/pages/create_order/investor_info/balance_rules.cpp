/*
 * Builds the paged fund-records request for a user and an optional account.
 */
#include "pages/create_order/investor_info/balance_rules.h"

namespace velkan::create_order::balance {

goproto::quant::trade_report::GetInvestorBalanceDetailListReq balanceRequest(
    std::int64_t userId, const std::optional<std::string>& investorId, const goproto::quant::admin::PageInfo& page) {
  goproto::quant::trade_report::GetInvestorBalanceDetailListReq req;
  req.set_userid(userId);
  if (investorId) req.set_investorid(*investorId);
  // Pages count from 1: page 3 with a size of 20 gives an offset of 40 and a WantNum of 20.
  req.set_offset((page.current() - 1) * page.pagesize());
  req.set_wantnum(page.pagesize());
  return req;
}

}  // namespace velkan::create_order::balance
