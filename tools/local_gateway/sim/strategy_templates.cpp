// The strategy templates: tags, listing with filters and paging, and the review and line states.
#include "local_gateway/sim/strategy_templates.h"

#include <algorithm>

namespace velkan::local_gateway::sim {
namespace {

namespace sp = goproto::quant::strategy_product;

struct TagSeed {
  std::int64_t id;
  const char* name;
};
constexpr TagSeed kTags[] = {{101, "趋势"}, {102, "震荡"}, {103, "套利"},
                             {104, "日内"}, {105, "期权"}, {106, "低回撤"}};

}  // namespace

StrategyTemplates::StrategyTemplates() = default;

std::vector<StrategyTemplates::Tag> StrategyTemplates::tags() const {
  std::vector<Tag> out;
  for (const TagSeed& seed : kTags) {
    Tag& t = out.emplace_back();
    t.set_id(seed.id);
    t.set_tagname(seed.name);
  }
  return out;
}

StrategyTemplates::Page StrategyTemplates::list(std::int64_t userId, const sp::StrategyTemplateInfoListReq& req) const {
  std::lock_guard lock(mutex_);
  std::vector<const Info*> matched;
  for (auto it = templates_.rbegin(); it != templates_.rend(); ++it) {
    const Info& t = it->second;
    if (t.userid() != userId && t.status() != kTemplateOnline) continue;
    if (!req.label().empty() && t.templatename().find(req.label()) == std::string::npos) continue;
    if (req.tagid() != 0 && std::find(t.templatetagidlist().begin(), t.templatetagidlist().end(), req.tagid()) ==
                                t.templatetagidlist().end())
      continue;
    if (req.status() != 0 && t.status() != req.status()) continue;
    if (req.simulatortaskid() != 0 && t.simulatortaskid() != req.simulatortaskid()) continue;
    if (req.userid() != 0 && t.userid() != req.userid()) continue;
    matched.push_back(&t);
  }
  Page page;
  page.total = static_cast<std::int64_t>(matched.size());
  const std::size_t from = std::min<std::size_t>(matched.size(), static_cast<std::size_t>(std::max(0, req.offset())));
  const std::size_t to =
      req.wantnum() > 0 ? std::min(matched.size(), from + static_cast<std::size_t>(req.wantnum())) : matched.size();
  for (std::size_t i = from; i < to; ++i) page.rows.push_back(*matched[i]);
  return page;
}

StrategyTemplates::Info* StrategyTemplates::owned(std::int64_t userId, std::int64_t templateId) {
  auto it = templates_.find(templateId);
  if (it == templates_.end() || it->second.userid() != userId) return nullptr;
  return &it->second;
}

std::variant<StrategyTemplates::Info, std::string> StrategyTemplates::save(std::int64_t userId,
                                                                           const sp::StrategyTemplateInfoEditReq& req) {
  std::lock_guard lock(mutex_);
  Info info = req.info();
  if (info.id() == 0) {
    // The owner is the session's user, whatever the request says.
    info.set_id(nextId_++);
    info.set_userid(userId);
    info.set_auditstatus(kAuditNone);
    info.set_status(kTemplateOffline);
    templates_[info.id()] = info;
    return info;
  }
  Info* stored = owned(userId, info.id());
  if (!stored) return std::string(template_text::kNoTemplate);
  // What the review and the owner fixed stays; the strategy and back-test are those it was made from.
  info.set_userid(stored->userid());
  info.set_status(stored->status());
  info.set_auditstatus(stored->auditstatus() == kAuditRejected ? kAuditNone : stored->auditstatus());
  info.set_strategyid(stored->strategyid());
  info.set_simulatortaskid(stored->simulatortaskid());
  *stored = info;
  return info;
}

std::optional<std::string> StrategyTemplates::remove(std::int64_t userId, std::int64_t templateId) {
  std::lock_guard lock(mutex_);
  if (!owned(userId, templateId)) return std::string(template_text::kNoTemplate);
  templates_.erase(templateId);
  return std::nullopt;
}

std::optional<std::string> StrategyTemplates::audit(std::int64_t userId, std::int64_t templateId, std::int32_t status) {
  std::lock_guard lock(mutex_);
  Info* t = owned(userId, templateId);
  if (!t) return std::string(template_text::kNoTemplate);
  if (status == sp::STRATEGY_TEMPLATE_STATUS_PENDING) {
    if (t->auditstatus() != kAuditNone && t->auditstatus() != kAuditRejected)
      return std::string(template_text::kCannotSubmit);
    t->set_auditstatus(kAuditPending);
    return std::nullopt;
  }
  if (status == sp::STRATEGY_TEMPLATE_STATUS_DEFAULT) {
    if (t->auditstatus() != kAuditPending) return std::string(template_text::kNotUnderReview);
    t->set_auditstatus(kAuditNone);
    return std::nullopt;
  }
  return std::string(template_text::kUnknownStatus);
}

std::optional<std::string> StrategyTemplates::setStatus(std::int64_t userId, std::int64_t templateId,
                                                        std::int32_t status) {
  std::lock_guard lock(mutex_);
  Info* t = owned(userId, templateId);
  if (!t) return std::string(template_text::kNoTemplate);
  if (status != kTemplateOnline && status != kTemplateOffline) return std::string(template_text::kUnknownStatus);
  if (t->auditstatus() != kAuditApproved) return std::string(template_text::kNotApproved);
  t->set_status(status);
  return std::nullopt;
}

bool StrategyTemplates::review(std::int64_t templateId, bool approve) {
  std::lock_guard lock(mutex_);
  auto it = templates_.find(templateId);
  if (it == templates_.end() || it->second.auditstatus() != kAuditPending) return false;
  it->second.set_auditstatus(approve ? kAuditApproved : kAuditRejected);
  return true;
}

std::optional<StrategyTemplates::Info> StrategyTemplates::find(std::int64_t templateId) const {
  std::lock_guard lock(mutex_);
  auto it = templates_.find(templateId);
  if (it == templates_.end()) return std::nullopt;
  return it->second;
}

std::int64_t StrategyTemplates::add(Info info) {
  std::lock_guard lock(mutex_);
  if (info.id() == 0) info.set_id(nextId_++);
  nextId_ = std::max(nextId_, info.id() + 1);
  templates_[info.id()] = info;
  return info.id();
}

}  // namespace velkan::local_gateway::sim
