/*
 * Builds the trading group's account requests from plain values, each a fresh message holding only
 * the fields its arguments fill, and folds the applications reply into a map keyed by broker ID.
 * The only check is the range of the ID for the applications list, which yields a Refusal instead
 * of a request.
 */
#include "pages/trade/rules/account_requests.h"

#include <limits>

namespace velkan::trade::rules {

admin::GetUserAccountTradingInfoReq tradingAccountsRequest(std::int64_t userId) {
  admin::GetUserAccountTradingInfoReq req;
  req.set_userid(userId);
  return req;
}

goproto::quant::trade_report::InvestorStatReq investorStatRequest(std::int64_t userId, std::string investorId) {
  goproto::quant::trade_report::InvestorStatReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  return req;
}

admin::GetBrokerInfoListReq brokerListRequest() { return {}; }

gateway::rules::Checked<admin::GetAccountOpenApplyListReq> accountOpenApplyListRequest(std::int64_t userId) {
  // Both bounds are tested in 64 bits before the cast, so an ID of 2147483648 is refused rather
  // than wrapping to a negative 32-bit value.
  if (userId < std::numeric_limits<std::int32_t>::min() || userId > std::numeric_limits<std::int32_t>::max()) {
    return gateway::rules::Refusal{"账户编号超出范围，无法查询开户申请"};
  }
  admin::GetAccountOpenApplyListReq req;
  req.set_userid(static_cast<std::int32_t>(userId));
  return req;
}

admin::UpdateAccountOpenApplyReq accountOpenApplyRequest(std::int64_t userId,
                                                         const goproto::quant::db_model::BrokerInfo& broker,
                                                         std::optional<std::string> phone) {
  admin::UpdateAccountOpenApplyReq req;
  req.set_userid(userId);
  // mutable_info creates the nested Info message when it is first reached, so the broker ID and
  // name are set whether or not a phone is given.
  auto& info = *req.mutable_info();
  info.set_brokerid(broker.brokerid());
  info.set_brokername(broker.brokername());
  // A phone is moved in only when present; without one the user phone field stays unset.
  if (phone) info.set_userphone(std::move(*phone));
  return req;
}

std::map<std::string, goproto::quant::db_model::AccountOpenApply> applicationsByBroker(
    const admin::GetAccountOpenApplyListRsp& rsp) {
  std::map<std::string, goproto::quant::db_model::AccountOpenApply> byBroker;
  for (const auto& apply : rsp.infolist()) byBroker[apply.brokerid()] = apply;
  return byBroker;
}

goproto::quant::divozi_relay::UserLoginReq brokerLoginRequest(std::string systemInfo, std::string investorId,
                                                              std::string password, std::int64_t userId) {
  goproto::quant::divozi_relay::UserLoginReq req;
  // mutable_deviceinfo creates the device sub-message so the system info lands inside it;
  // investor, password and user ID sit on the request itself.
  req.mutable_deviceinfo()->set_systeminfo(std::move(systemInfo));
  req.set_investorid(std::move(investorId));
  req.set_password(std::move(password));
  req.set_userid(userId);
  return req;
}

}  // namespace velkan::trade::rules
