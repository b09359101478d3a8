#pragma once
// Rules of the strategy template messages: audit captions, the actions a template
// offers, the requests with their fixed values, and a template made from a back-test.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/strategy_product/strategy_product.pb.h"
#include "utils/message_rules/labels.h"

namespace velkan::gateway::rules::strategy_template {

namespace pb = goproto::quant::strategy_product;

// AuditStatus captions: 0 待发布, 3 审核中, 4 审核通过, 5 审核不通过.
std::span<const Label> auditStatusLabels();
inline constexpr std::int32_t kAuditNone = 0;
inline constexpr std::int32_t kAuditPending = 3;
inline constexpr std::int32_t kAuditApproved = 4;
inline constexpr std::int32_t kAuditRejected = 5;

// The publish dialog's action for a saved template: apply (not applied yet) or
// withdraw (pending); nothing in other states.
enum class AuditAction { Apply, Withdraw };
std::optional<AuditAction> auditActionOffered(const pb::StrategyTemplateInfo& info);
std::string_view auditActionLabel(AuditAction action);  // 申请发布 / 撤销申请

// The user's list offers taking an approved online template offline, and putting an
// approved one online otherwise; nothing for templates not approved.
enum class ReleaseAction { Online, Offline };
std::optional<ReleaseAction> releaseActionOffered(const pb::StrategyTemplateInfo& info);
std::string_view releaseActionLabel(ReleaseAction action);  // 上线 / 下线

// Template pages: the market asks for online templates, the own list by user.
pb::StrategyTemplateInfoListReq marketListRequest(std::string search, std::optional<std::int64_t> tagId,
                                                  std::int32_t page, std::int32_t pageSize);
pb::StrategyTemplateInfoListReq ownListRequest(std::string search, std::optional<std::int64_t> tagId, std::int32_t page,
                                               std::int32_t pageSize, std::int64_t userId);
// The template made from one back-test: the task ID alone.
pb::StrategyTemplateInfoListReq templateOfTaskRequest(std::int64_t taskId);
// The template of that reply made from task `taskId` (its SimulatorTaskID); none when the reply has
// none, or when no task was asked about.
const pb::StrategyTemplateInfo* templateOfTask(const pb::StrategyTemplateInfoListRsp& rsp, std::int64_t taskId);
// Whether the reply answers the request about task `taskId`: no template, or the one of that task.
// Templates of other back-tests alone were not asked for (another reply's bytes read as this one).
bool answersTemplateOfTask(const pb::StrategyTemplateInfoListRsp& rsp, std::int64_t taskId);
pb::StrategyTemplateTagListReq tagListRequest();  // sent empty
std::map<std::int64_t, std::string> tagNames(const pb::StrategyTemplateTagListRsp& rsp);

// A new template from a deep back-test task: its strategy label, strategy and task.
pb::StrategyTemplateInfo templateFromTask(const goproto::quant::db_model::SimulatorTaskInfoV2& task);
// Selecting a tag adds its ID, selecting it again removes it.
void toggleTag(pb::StrategyTemplateInfo& info, std::int64_t tagId);
// The whole template; the user's ID only for a new one.
pb::StrategyTemplateInfoEditReq saveRequest(std::int64_t userId, const pb::StrategyTemplateInfo& info);
inline constexpr std::string_view kCreatedText = "模板创建成功，可在“我的策略模板”进行管理";
pb::StrategyTemplateAuditEditReq auditRequest(std::int64_t userId, std::int64_t templateId, AuditAction action);
pb::StrategyTemplateStatusUpdateReq releaseRequest(std::int64_t templateId, ReleaseAction action);
pb::StrategyTemplateInfoDeleteReq deleteRequest(std::int64_t templateId);
inline constexpr std::string_view kDeleteQuestion = "确认删除该策略模板";

// The share link's tail for a template.
std::string shareLinkTail(const pb::StrategyTemplateInfo& info);

}  // namespace velkan::gateway::rules::strategy_template
