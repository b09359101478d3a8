#pragma once
// Requests of the administration service for business logs and running strategies, with the
// operations' labels and checks (the trading accounts' and account opening's live with the
// trading pages).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "utils/message_rules/checked.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::admin {

namespace pb = goproto::quant::admin;

pb::GetAppBizLogReq bizLogRequest(std::string investorId, std::int64_t logDate);
// One business log entry; the first of a pair carries the title "交易下单".
pb::CommitAppBizLogReq commitBizLogRequest(std::int64_t userId, std::string investorId, std::string summary,
                                           bool withTitle);
inline constexpr std::string_view kBizLogTitle = "交易下单";

inline constexpr std::int32_t kStrategyListLimit = 200;
// Instrument and investor are sent only when given and not empty. A page of WantNum 200 from
// `offset` (sent only above 0): the list is asked page after page until the last
// (fetch/all_pages.h).
pb::GetAiStrategyInfoListReq strategyListRequest(std::int64_t userId, std::optional<std::string> instrumentId,
                                                 std::optional<std::string> investorId, std::int32_t offset = 0);
pb::GetAiStrategyDetailInfoReq strategyDetailRequest(std::int64_t strategyId);

// AiStrategyOperateType values and their labels.
enum class StrategyOperation : std::int64_t {
  JustStop = 0,
  CloseAndStop = 1,
  CloseKeepRun = 2,
  Run = 100,
  Delete = 200,
};
std::span<const Label> strategyOperationLabels();
// What the detail page offers: Run for a strategy that is not running, the three
// stop and close operations for a running one.
std::vector<StrategyOperation> operationsOffered(std::int32_t tradingStatus);
pb::AiStrategyOperateReq strategyOperateRequest(std::int64_t userId, std::span<const std::int64_t> strategyIds,
                                                StrategyOperation operation);
// The batch delete is refused while a chosen strategy runs or holds a position.
std::optional<Refusal> checkBatchDelete(std::span<const goproto::quant::db_model::AiStrategyInfo> chosen);
inline constexpr std::string_view kOperationDone = "操作成功";

pb::GetSimulatorLogReq runLogRequest(std::int64_t userId, std::int64_t strategyId, std::optional<std::int64_t> taskId);

}  // namespace velkan::gateway::rules::admin
