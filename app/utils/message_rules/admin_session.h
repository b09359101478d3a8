#pragma once
// Requests of the administration service for the session token, the version check, the
// log upload report and the chart settings kept on the server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "goproto/quant/admin/admin.pb.h"

namespace velkan::gateway::rules::admin {

namespace pb = goproto::quant::admin;

pb::TokenAuthReq tokenAuthRequest(std::string token);

inline constexpr std::string_view kUpgradePlatform = "windows";
inline constexpr std::string_view kUpgradeChannel = "default";
// Platform "windows" and Channel "default"; the user's ID only while someone is logged in.
pb::AppUpgradeGetLastVersionReq upgradeRequest(std::optional<std::int64_t> userId, std::string version);
// An Info with an ID above 0 offers a newer release; no Info or ID 0 means up to date.
bool offersUpgrade(const pb::AppUpgradeGetLastVersionRsp& rsp);

// The log upload sends at most the last 10,000,000 bytes of the log, nothing when empty.
inline constexpr std::uint64_t kLogUploadMaxBytes = 10'000'000;
struct LogSlice {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};
std::optional<LogSlice> logUploadSlice(std::uint64_t fileSize);
// The report of an uploaded log: the address the upload stored it under, as bytes.
pb::AppLogsUploadReq logsUploadRequest(std::int64_t userId, std::string_view ossUrl);

pb::GetTradingIndicatorReq tradingIndicatorRequest(std::int64_t userId);
pb::TradingIndicatorEditReq tradingIndicatorEditRequest(std::int64_t userId,
                                                        const goproto::quant::indicator::Indicators& config);

enum class FormulaList { System, User };
inline constexpr std::int32_t kFormulaListLimit = 100;
// System formulas: IndicatorType SYSTEM with Status 1; the user's: IndicatorType USER
// with the user's ID. A page of WantNum 100 from `offset` (sent only above 0): the lists are
// asked page after page until the last (fetch/all_pages.h).
pb::KLineFormulaListReq formulaListRequest(FormulaList list, std::int64_t userId = 0, std::int32_t offset = 0);
pb::KLineFormulaEditReq formulaEditRequest(const goproto::quant::indicator::KLineFormulaInfo& formula);

}  // namespace velkan::gateway::rules::admin
