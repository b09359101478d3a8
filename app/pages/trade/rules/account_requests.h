#pragma once
// The trading group's requests about accounts: the user's trading accounts and the figures of
// one, the brokers and the account-opening applications, and the broker login.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "utils/message_rules/checked.h"

namespace velkan::trade::rules {

namespace admin = goproto::quant::admin;

admin::GetUserAccountTradingInfoReq tradingAccountsRequest(std::int64_t userId);
goproto::quant::trade_report::InvestorStatReq investorStatRequest(std::int64_t userId, std::string investorId);

admin::GetBrokerInfoListReq brokerListRequest();  // sent empty
// The applications list carries the user's ID in a 32-bit field: an ID outside that
// range is refused, never narrowed.
gateway::rules::Checked<admin::GetAccountOpenApplyListReq> accountOpenApplyListRequest(std::int64_t userId);
// An application for a broker; the phone only when the user typed another one.
admin::UpdateAccountOpenApplyReq accountOpenApplyRequest(std::int64_t userId,
                                                         const goproto::quant::db_model::BrokerInfo& broker,
                                                         std::optional<std::string> phone);
// The user's applications by BrokerID; a later one replaces an earlier one.
std::map<std::string, goproto::quant::db_model::AccountOpenApply> applicationsByBroker(
    const admin::GetAccountOpenApplyListRsp& rsp);

// The terminal information is forwarded as it came, never read.
goproto::quant::divozi_relay::UserLoginReq brokerLoginRequest(std::string systemInfo, std::string investorId,
                                                              std::string password, std::int64_t userId);

}  // namespace velkan::trade::rules
