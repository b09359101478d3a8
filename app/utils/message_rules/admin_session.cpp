/*
 * Builds administration requests for the token check, the version check, the log upload report and
 * the chart settings, and decides whether an upgrade is offered and which tail of the log file is
 * uploaded.
 */
#include "utils/message_rules/admin_session.h"

namespace velkan::gateway::rules::admin {

pb::TokenAuthReq tokenAuthRequest(std::string token) {
  pb::TokenAuthReq req;
  req.set_token(std::move(token));
  return req;
}

pb::AppUpgradeGetLastVersionReq upgradeRequest(std::optional<std::int64_t> userId, std::string version) {
  pb::AppUpgradeGetLastVersionReq req;
  if (userId) req.set_userid(*userId);
  req.set_version(std::move(version));
  req.set_platform(std::string(kUpgradePlatform));
  req.set_channel(std::string(kUpgradeChannel));
  return req;
}

// A reply without Info reads as ID 0, so it offers nothing.
bool offersUpgrade(const pb::AppUpgradeGetLastVersionRsp& rsp) { return rsp.info().id() > 0; }

std::optional<LogSlice> logUploadSlice(std::uint64_t fileSize) {
  if (fileSize == 0) return std::nullopt;
  // A 25,000,000-byte log gives offset 15,000,000 and length 10,000,000; a 4,000-byte log gives
  // offset 0 and its whole length.
  const std::uint64_t length = fileSize < kLogUploadMaxBytes ? fileSize : kLogUploadMaxBytes;
  return LogSlice{fileSize - length, length};
}

pb::AppLogsUploadReq logsUploadRequest(std::int64_t userId, std::string_view ossUrl) {
  pb::AppLogsUploadReq req;
  req.set_userid(userId);
  // The address text goes into LogContent; the log itself is not part of this request.
  req.set_logcontent(std::string(ossUrl));
  return req;
}

pb::GetTradingIndicatorReq tradingIndicatorRequest(std::int64_t userId) {
  pb::GetTradingIndicatorReq req;
  req.set_userid(userId);
  return req;
}

pb::TradingIndicatorEditReq tradingIndicatorEditRequest(std::int64_t userId,
                                                        const goproto::quant::indicator::Indicators& config) {
  pb::TradingIndicatorEditReq req;
  req.set_userid(userId);
  *req.mutable_info() = config;
  return req;
}

pb::KLineFormulaListReq formulaListRequest(FormulaList list, std::int64_t userId, std::int32_t offset) {
  pb::KLineFormulaListReq req;
  // System lists ignore userId; user lists send no Status.
  if (list == FormulaList::System) {
    req.set_indicatortype(goproto::quant::indicator::SYSTEM);
    req.set_status(1);
  } else {
    req.set_userid(userId);
    req.set_indicatortype(goproto::quant::indicator::USER);
  }
  // Offset is set as given; WantNum is always kFormulaListLimit.
  req.set_offset(offset);
  req.set_wantnum(kFormulaListLimit);
  return req;
}

pb::KLineFormulaEditReq formulaEditRequest(const goproto::quant::indicator::KLineFormulaInfo& formula) {
  pb::KLineFormulaEditReq req;
  *req.mutable_info() = formula;
  return req;
}

}  // namespace velkan::gateway::rules::admin
