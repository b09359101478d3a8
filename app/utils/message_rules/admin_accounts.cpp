/*
 * Builds the administration requests for business logs and strategies, and decides which strategy
 * operations a page offers and whether a batch delete may go ahead. Each builder fills a fresh
 * request from its arguments, and optional arguments become fields only when given.
 */
#include "utils/message_rules/admin_accounts.h"

namespace velkan::gateway::rules::admin {

namespace {
// Codes match StrategyOperation's values, so labelOf(strategyOperationLabels(), value) finds each
// operation's text.
constexpr Label kOperations[] = {
    {0, "关闭, 仍持仓"}, {1, "平仓, 并关闭"}, {2, "平仓, 继续运行"}, {100, "运行"}, {200, "删除"}};
}

pb::GetAppBizLogReq bizLogRequest(std::string investorId, std::int64_t logDate) {
  pb::GetAppBizLogReq req;
  req.set_investorid(std::move(investorId));
  req.set_logdate(logDate);
  return req;
}

pb::CommitAppBizLogReq commitBizLogRequest(std::int64_t userId, std::string investorId, std::string summary,
                                           bool withTitle) {
  pb::CommitAppBizLogReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  if (withTitle) req.set_title(std::string(kBizLogTitle));
  req.set_summary(std::move(summary));
  // LogType is fixed at 1 for every entry, with or without the title.
  req.set_logtype(1);
  return req;
}

pb::GetAiStrategyInfoListReq strategyListRequest(std::int64_t userId, std::optional<std::string> instrumentId,
                                                 std::optional<std::string> investorId, std::int32_t offset) {
  pb::GetAiStrategyInfoListReq req;
  req.set_userid(userId);
  // Offset is set as given and WantNum is always kStrategyListLimit; instrument and investor are
  // set whenever present.
  req.set_offset(offset);
  req.set_wantnum(kStrategyListLimit);
  if (instrumentId) req.set_instrumentid(std::move(*instrumentId));
  if (investorId) req.set_investorid(std::move(*investorId));
  return req;
}

pb::GetAiStrategyDetailInfoReq strategyDetailRequest(std::int64_t strategyId) {
  pb::GetAiStrategyDetailInfoReq req;
  req.set_strategyid(strategyId);
  return req;
}

std::span<const Label> strategyOperationLabels() { return kOperations; }

// Any status but 1 counts as not running, so status 0 or 2 both get only Run.
std::vector<StrategyOperation> operationsOffered(std::int32_t tradingStatus) {
  if (tradingStatus != 1) return {StrategyOperation::Run};
  return {StrategyOperation::JustStop, StrategyOperation::CloseAndStop, StrategyOperation::CloseKeepRun};
}

pb::AiStrategyOperateReq strategyOperateRequest(std::int64_t userId, std::span<const std::int64_t> strategyIds,
                                                StrategyOperation operation) {
  pb::AiStrategyOperateReq req;
  req.set_userid(userId);
  // IDs are appended in the span's order, duplicates included.
  req.mutable_strategyidlist()->Add(strategyIds.begin(), strategyIds.end());
  // The enum's value is the code sent: Delete sends 200.
  req.set_operatetype(static_cast<std::int64_t>(operation));
  return req;
}

// The first chosen strategy that fails decides the warning, and the running check comes before the
// position check, so a running strategy with a position gets the running warning; an empty choice
// passes.
std::optional<Refusal> checkBatchDelete(std::span<const goproto::quant::db_model::AiStrategyInfo> chosen) {
  for (const auto& strategy : chosen) {
    if (strategy.tradingstatus() == 1) return Refusal{"策略正在运行，请先关闭"};
    if (strategy.position() > 0) return Refusal{"策略存在持仓，请先平仓"};
  }
  return std::nullopt;
}

pb::GetSimulatorLogReq runLogRequest(std::int64_t userId, std::int64_t strategyId, std::optional<std::int64_t> taskId) {
  pb::GetSimulatorLogReq req;
  req.set_userid(userId);
  req.set_strategyid(strategyId);
  if (taskId) req.set_taskid(*taskId);
  return req;
}

}  // namespace velkan::gateway::rules::admin
