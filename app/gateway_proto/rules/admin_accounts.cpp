/*
 * Builds the request messages the app sends to the administration service and reads a few of its
 * replies, each function filling one protobuf message from plain arguments, with by-value strings
 * moved in. Two places check before building: the applications list request refuses a user ID its
 * 32-bit field cannot hold, and checkBatchDelete refuses deleting strategies that run or hold a
 * position; both report through Refusal. The operation codes sent are the StrategyOperation
 * values, and kOperations pairs those same codes with their labels.
 */
#include "rules/admin_accounts.h"

#include <limits>

namespace velkan::gateway::rules::admin {

namespace {
// Codes match the StrategyOperation values one to one, so labelOf finds the label of any operation
// cast to int64.
constexpr Label kOperations[] = {{0, "关闭, 仍持仓"}, {1, "平仓, 并关闭"}, {2, "平仓, 继续运行"}, {100, "运行"}, {200, "删除"}};
}

pb::GetUserAccountTradingInfoReq tradingAccountsRequest(std::int64_t userId) {
  pb::GetUserAccountTradingInfoReq req;
  req.set_userid(userId);
  return req;
}

pb::GetBrokerInfoListReq brokerListRequest() { return {}; }

Checked<pb::GetAccountOpenApplyListReq> accountOpenApplyListRequest(std::int64_t userId) {
  // e.g. 3000000000 exceeds 2147483647 and is refused, so the cast below never changes the value.
  if (userId < std::numeric_limits<std::int32_t>::min() || userId > std::numeric_limits<std::int32_t>::max()) {
    return Refusal{"账户编号超出范围，无法查询开户申请"};
  }
  pb::GetAccountOpenApplyListReq req;
  req.set_userid(static_cast<std::int32_t>(userId));
  return req;
}

pb::UpdateAccountOpenApplyReq accountOpenApplyRequest(std::int64_t userId, const goproto::quant::db_model::BrokerInfo& broker,
                                                      std::optional<std::string> phone) {
  pb::UpdateAccountOpenApplyReq req;
  req.set_userid(userId);
  auto& info = *req.mutable_info();
  info.set_brokerid(broker.brokerid());
  info.set_brokername(broker.brokername());
  if (phone) info.set_userphone(std::move(*phone));
  return req;
}

std::map<std::string, goproto::quant::db_model::AccountOpenApply> applicationsByBroker(
    const pb::GetAccountOpenApplyListRsp& rsp) {
  std::map<std::string, goproto::quant::db_model::AccountOpenApply> byBroker;
  // Assignment through operator[] means a later application for the same BrokerID overwrites an
  // earlier one, in reply order.
  for (const auto& apply : rsp.infolist()) byBroker[apply.brokerid()] = apply;
  return byBroker;
}

pb::GetAppBizLogReq bizLogRequest(std::string investorId, std::int64_t logDate) {
  pb::GetAppBizLogReq req;
  req.set_investorid(std::move(investorId));
  req.set_logdate(logDate);
  return req;
}

pb::CommitAppBizLogReq commitBizLogRequest(std::int64_t userId, std::string investorId, std::string summary, bool withTitle) {
  pb::CommitAppBizLogReq req;
  req.set_userid(userId);
  req.set_investorid(std::move(investorId));
  if (withTitle) req.set_title(std::string(kBizLogTitle));
  req.set_summary(std::move(summary));
  req.set_logtype(1);
  return req;
}

pb::GetAiStrategyInfoListReq strategyListRequest(std::int64_t userId, std::optional<std::string> instrumentId,
                                                 std::optional<std::string> investorId) {
  pb::GetAiStrategyInfoListReq req;
  req.set_userid(userId);
  req.set_wantnum(kStrategyListLimit);
  // Each optional is set whenever it holds a value, an empty string included.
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

std::vector<StrategyOperation> operationsOffered(std::int32_t tradingStatus) {
  // Only status 1 counts as running; any other status, e.g. 0, offers Run alone. Delete is never
  // offered here.
  if (tradingStatus != 1) return {StrategyOperation::Run};
  return {StrategyOperation::JustStop, StrategyOperation::CloseAndStop, StrategyOperation::CloseKeepRun};
}

pb::AiStrategyOperateReq strategyOperateRequest(std::int64_t userId, std::span<const std::int64_t> strategyIds,
                                                StrategyOperation operation) {
  pb::AiStrategyOperateReq req;
  req.set_userid(userId);
  req.mutable_strategyidlist()->Add(strategyIds.begin(), strategyIds.end());
  // The enum's underlying value is the wire code, e.g. CloseKeepRun sends 2.
  req.set_operatetype(static_cast<std::int64_t>(operation));
  return req;
}

std::optional<Refusal> checkBatchDelete(std::span<const goproto::quant::db_model::AiStrategyInfo> chosen) {
  for (const auto& strategy : chosen) {
    // The first offending strategy decides, and running is checked before position, so a running
    // strategy that also holds a position gets the running warning; an empty choice passes.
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
