/*
 * Builds the strategy template request messages and decides which actions a template offers from
 * its audit and release state. The market and own-list requests share pageRequest, which fills the
 * search text, an optional tag and the paging window. Each then adds its own filter: released
 * status for the market, the user's ID for the own list. The action functions return an empty
 * optional when the template's state offers nothing. Their results feed auditRequest and
 * releaseRequest, which turn an action back into a status value.
 */
#include "pages/strategy_template/rules/strategy_template.h"

#include <algorithm>

#include "utils/message_rules/paging.h"

namespace velkan::gateway::rules::strategy_template {

namespace {

constexpr Label kAuditStatus[] = {{0, "待发布"}, {3, "审核中"}, {4, "审核通过"}, {5, "审核不通过"}};
// Status values sent in requests. 3 for a pending audit equals kAuditPending, and releaseRequest
// and marketListRequest use 1 and 2.
constexpr std::int32_t kStatusDefault = 0;
constexpr std::int32_t kStatusRelease = 1;
constexpr std::int32_t kStatusUnrelease = 2;
constexpr std::int32_t kStatusPending = 3;

// The search string is moved into the request. A missing tagId leaves the tag field unset rather
// than sending 0.
pb::StrategyTemplateInfoListReq pageRequest(std::string search, std::optional<std::int64_t> tagId, std::int32_t page,
                                            std::int32_t pageSize) {
  // windowOf maps page and page size to the offset and count set below.
  const Window window = windowOf(page, pageSize);
  pb::StrategyTemplateInfoListReq req;
  req.set_label(std::move(search));
  if (tagId) req.set_tagid(*tagId);
  req.set_offset(window.offset);
  req.set_wantnum(window.wantNum);
  return req;
}

}  // namespace

std::span<const Label> auditStatusLabels() { return kAuditStatus; }

std::optional<AuditAction> auditActionOffered(const pb::StrategyTemplateInfo& info) {
  // An unsaved template (ID 0) is offered no audit action. A saved one offers Apply at audit 0,
  // Withdraw at 3, and nothing at 4, 5 or any other code.
  if (info.id() == 0) return std::nullopt;
  if (info.auditstatus() == kAuditNone) return AuditAction::Apply;
  if (info.auditstatus() == kAuditPending) return AuditAction::Withdraw;
  return std::nullopt;
}

std::string_view auditActionLabel(AuditAction action) { return action == AuditAction::Apply ? "申请发布" : "撤销申请"; }

std::optional<ReleaseAction> releaseActionOffered(const pb::StrategyTemplateInfo& info) {
  // Only an approved template (audit 4) gets a release action. Status 1 means it is online, so it
  // offers Offline; any other status, including 0 and 2, offers Online.
  if (info.auditstatus() != kAuditApproved) return std::nullopt;
  return info.status() == kStatusRelease ? ReleaseAction::Offline : ReleaseAction::Online;
}

std::string_view releaseActionLabel(ReleaseAction action) { return action == ReleaseAction::Online ? "上线" : "下线"; }

pb::StrategyTemplateInfoListReq marketListRequest(std::string search, std::optional<std::int64_t> tagId,
                                                  std::int32_t page, std::int32_t pageSize) {
  pb::StrategyTemplateInfoListReq req = pageRequest(std::move(search), tagId, page, pageSize);
  req.set_status(kStatusRelease);
  return req;
}

pb::StrategyTemplateInfoListReq ownListRequest(std::string search, std::optional<std::int64_t> tagId, std::int32_t page,
                                               std::int32_t pageSize, std::int64_t userId) {
  pb::StrategyTemplateInfoListReq req = pageRequest(std::move(search), tagId, page, pageSize);
  req.set_userid(userId);
  return req;
}

pb::StrategyTemplateInfoListReq templateOfTaskRequest(std::int64_t taskId) {
  pb::StrategyTemplateInfoListReq req;
  req.set_simulatortaskid(taskId);
  return req;
}

// The returned pointer points into rsp and is valid only while rsp lives. The first matching entry
// wins, and taskId 0 never gets a pointer.
const pb::StrategyTemplateInfo* templateOfTask(const pb::StrategyTemplateInfoListRsp& rsp, std::int64_t taskId) {
  if (taskId == 0) return nullptr;
  for (const auto& info : rsp.infolist())
    if (info.simulatortaskid() == taskId) return &info;
  return nullptr;
}

bool answersTemplateOfTask(const pb::StrategyTemplateInfoListRsp& rsp, std::int64_t taskId) {
  // Example: taskId 7 with a reply listing only templates of tasks 3 and 5 gives false. An empty
  // list or taskId 0 gives true.
  return taskId == 0 || rsp.infolist().empty() || templateOfTask(rsp, taskId) != nullptr;
}

pb::StrategyTemplateTagListReq tagListRequest() { return {}; }

std::map<std::int64_t, std::string> tagNames(const pb::StrategyTemplateTagListRsp& rsp) {
  std::map<std::int64_t, std::string> names;
  // A repeated ID keeps the last name, and the map orders tags by ID.
  for (const auto& tag : rsp.infolist()) names[tag.id()] = tag.tagname();
  return names;
}

// Leaves id at 0, so saveRequest treats the result as new and attaches the user's ID.
pb::StrategyTemplateInfo templateFromTask(const goproto::quant::db_model::SimulatorTaskInfoV2& task) {
  pb::StrategyTemplateInfo info;
  info.set_templatename(task.strategylabel());
  info.set_strategyid(task.strategyid());
  info.set_simulatortaskid(task.id());
  return info;
}

// Example: tags [2, 5] toggled with 5 become [2], and toggled with 9 become [2, 5, 9]. Only the
// first occurrence of a duplicate is removed.
void toggleTag(pb::StrategyTemplateInfo& info, std::int64_t tagId) {
  auto& tags = *info.mutable_templatetagidlist();
  auto found = std::find(tags.begin(), tags.end(), tagId);
  if (found == tags.end()) {
    tags.Add(tagId);
  } else {
    tags.erase(found);
  }
}

pb::StrategyTemplateInfoEditReq saveRequest(std::int64_t userId, const pb::StrategyTemplateInfo& info) {
  pb::StrategyTemplateInfoEditReq req;
  // Only a new template (id 0) carries the user's ID; an edit sends the template alone.
  if (info.id() == 0) req.set_userid(userId);
  *req.mutable_info() = info;
  return req;
}

pb::StrategyTemplateAuditEditReq auditRequest(std::int64_t userId, std::int64_t templateId, AuditAction action) {
  pb::StrategyTemplateAuditEditReq req;
  auto& audit = *req.mutable_info();
  audit.set_userid(userId);
  audit.set_strategytemplateid(templateId);
  // Apply asks for status 3 (pending); Withdraw resets it to 0.
  audit.set_status(action == AuditAction::Apply ? kStatusPending : kStatusDefault);
  return req;
}

pb::StrategyTemplateStatusUpdateReq releaseRequest(std::int64_t templateId, ReleaseAction action) {
  pb::StrategyTemplateStatusUpdateReq req;
  req.set_strategytemplateid(templateId);
  // Online sends 1, Offline sends 2.
  req.set_status(action == ReleaseAction::Online ? kStatusRelease : kStatusUnrelease);
  return req;
}

pb::StrategyTemplateInfoDeleteReq deleteRequest(std::int64_t templateId) {
  pb::StrategyTemplateInfoDeleteReq req;
  req.set_strategytemplateid(templateId);
  return req;
}

std::string shareLinkTail(const pb::StrategyTemplateInfo& info) {
  // Example: a template with ID 42 gives "app-share.html?id=42". An unsaved one gives id=0.
  return "app-share.html?id=" + std::to_string(info.id());
}

}  // namespace velkan::gateway::rules::strategy_template
