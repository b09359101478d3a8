#pragma once
// The fund records' page request.

#include <cstdint>
#include <optional>
#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan::create_order::balance {

// Offset = (current − 1) × pageSize, WantNum = pageSize; InvestorID unset without an account.
goproto::quant::trade_report::GetInvestorBalanceDetailListReq balanceRequest(
    std::int64_t userId, const std::optional<std::string>& investorId, const goproto::quant::admin::PageInfo& page);

}  // namespace velkan::create_order::balance
