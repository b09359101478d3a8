#pragma once
// Requests of the administration service for trading accounts, account opening,
// business logs and running strategies, with the operations' labels and checks.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "utils/message_rules/labels.h"
#include "utils/message_rules/checked.h"

namespace velkan::gateway::rules::admin {

namespace pb = goproto::quant::admin;

pb::GetUserAccountTradingInfoReq tradingAccountsRequest(std::int64_t userId);
pb::GetBrokerInfoListReq brokerListRequest();  // sent empty
// The applications list carries the user's ID in a 32-bit field: an ID outside that
// range is refused, never narrowed.
Checked<pb::GetAccountOpenApplyListReq> accountOpenApplyListRequest(std::int64_t userId);
// An application for a broker; the phone only when the user typed another one.
pb::UpdateAccountOpenApplyReq accountOpenApplyRequest(std::int64_t userId, const goproto::quant::db_model::BrokerInfo& broker,
                                                      std::optional<std::string> phone);
// The user's applications by BrokerID; a later one replaces an earlier one.
std::map<std::string, goproto::quant::db_model::AccountOpenApply> applicationsByBroker(
    const pb::GetAccountOpenApplyListRsp& rsp);

pb::GetAppBizLogReq bizLogRequest(std::string investorId, std::int64_t logDate);
// One business log entry; the first of a pair carries the title "交易下单".
pb::CommitAppBizLogReq commitBizLogRequest(std::int64_t userId, std::string investorId, std::string summary, bool withTitle);
inline constexpr std::string_view kBizLogTitle = "交易下单";

inline constexpr std::int32_t kStrategyListLimit = 200;
// Instrument and investor are sent only when given and not empty.
pb::GetAiStrategyInfoListReq strategyListRequest(std::int64_t userId, std::optional<std::string> instrumentId,
                                                 std::optional<std::string> investorId);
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
