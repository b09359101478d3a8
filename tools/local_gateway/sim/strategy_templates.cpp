// The strategy templates: tags, listing with filters and paging, and the review and line states.
#include "local_gateway/sim/strategy_templates.h"

#include <algorithm>

#include "local_gateway/sim/kept_state.pb.h"

namespace velkan::local_gateway::sim {
namespace {

namespace sp = goproto::quant::strategy_product;

// One entry of the fixed tag table, an ID with its name; the table is never changed, so nothing
// guards it.
struct TagSeed {
  std::int64_t id;
  const char* name;
};
constexpr TagSeed kTags[] = {{101, "趋势"}, {102, "震荡"}, {103, "套利"},
                             {104, "日内"}, {105, "期权"}, {106, "低回撤"}};

}  // namespace

// Restores the kept templates and the seeded IDs. The counter only rises: it becomes the larger of
// its starting value and the kept counter, so a new ID does not collide with one handed out before
// a restart.
StrategyTemplates::StrategyTemplates(KeptStore& kept) : kept_(kept) {
  const auto& state = kept_.state();
  templates_.insert(state.templates().begin(), state.templates().end());
  seeded_.assign(state.seeded_templates().begin(), state.seeded_templates().end());
  nextId_ = std::max(nextId_, state.next_template_id());
}

// Builds one kept::State change holding each changed template as it will stand, the removed ID
// when it is not 0, the seeds' IDs and the current counter, and hands it to the store in a single
// keep. Callers change memory only after this returns true.
bool StrategyTemplates::keep(const std::vector<const Info*>& changed, std::int64_t removed,
                             const std::vector<std::int64_t>& seeds) {
  kept::State change;
  for (const Info* info : changed) (*change.mutable_templates())[info->id()] = *info;
  if (removed != 0) change.add_removed_templates(removed);
  for (const auto id : seeds) change.add_seeded_templates(id);
  change.set_next_template_id(nextId_);
  return kept_.keep(change);
}

// Keeps first, then assigns. When keeping fails, `stored` is left exactly as it was and the
// refusal is returned.
std::optional<Refusal> StrategyTemplates::replace(Info& stored, const Info& next) {
  if (!keep({&next})) return notKeptRefusal();
  stored = next;
  return std::nullopt;
}

// Builds a fresh vector from the constant table on each call, in table order, without taking the
// mutex.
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
  // Walks the map from the highest ID down. Since IDs only rise, this gives newest first.
  for (auto it = templates_.rbegin(); it != templates_.rend(); ++it) {
    const Info& t = it->second;
    // The caller's own templates show in any state; another user's show only while on line.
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
  // A negative offset counts as 0. Example: with 7 matches, offset 5 and wantnum 5, the page runs
  // from 5 to min(7, 10) = 7, giving two rows. Offset 9 gives from = 7 and an empty page, while
  // total still reports 7.
  const std::size_t from = std::min<std::size_t>(matched.size(), static_cast<std::size_t>(std::max(0, req.offset())));
  const std::size_t to =
      req.wantnum() > 0 ? std::min(matched.size(), from + static_cast<std::size_t>(req.wantnum())) : matched.size();
  for (std::size_t i = from; i < to; ++i) page.rows.push_back(*matched[i]);
  return page;
}

// Returns nullptr for an unknown template or another user's template. The caller must already hold
// the mutex.
StrategyTemplates::Info* StrategyTemplates::owned(std::int64_t userId, std::int64_t templateId) {
  auto it = templates_.find(templateId);
  if (it == templates_.end() || it->second.userid() != userId) return nullptr;
  return &it->second;
}

std::variant<StrategyTemplates::Info, Refusal> StrategyTemplates::save(std::int64_t userId,
                                                                       const sp::StrategyTemplateInfoEditReq& req) {
  KeptAccess lock(mutex_, kept_);
  Info info = req.info();
  // A new template's ID comes from the counter. If it cannot be kept, the counter steps back so
  // the ID is handed out again.
  if (info.id() == 0) {
    // The owner is the session's user, whatever the request says.
    info.set_id(nextId_++);
    info.set_userid(userId);
    info.set_auditstatus(kAuditNone);
    info.set_status(kTemplateOffline);
    if (!keep({&info})) {
      --nextId_;
      return notKeptRefusal();
    }
    templates_[info.id()] = info;
    if (!lock.release()) return notKeptRefusal();
    return info;
  }
  // Only the caller's own template can be edited; anyone else's is reported as not existing.
  Info* stored = owned(userId, info.id());
  if (!stored) return Refusal{std::string(template_text::kNoTemplate)};
  // What the review and the owner fixed stays; the strategy and back-test are those it was made from.
  info.set_userid(stored->userid());
  info.set_status(stored->status());
  // Example: a stored AuditStatus of 5 is saved as 0, so the template can be submitted again; 3 or
  // 4 stays as it is.
  info.set_auditstatus(stored->auditstatus() == kAuditRejected ? kAuditNone : stored->auditstatus());
  info.set_strategyid(stored->strategyid());
  info.set_simulatortaskid(stored->simulatortaskid());
  if (auto refused = replace(*stored, info)) return *refused;
  if (!lock.release()) return notKeptRefusal();
  return info;
}

std::optional<Refusal> StrategyTemplates::remove(std::int64_t userId, std::int64_t templateId) {
  KeptAccess lock(mutex_, kept_);
  if (!owned(userId, templateId)) return Refusal{std::string(template_text::kNoTemplate)};
  if (!keep({}, templateId)) return notKeptRefusal();
  templates_.erase(templateId);
  if (!lock.release()) return notKeptRefusal();
  return std::nullopt;
}

// Only two moves are allowed. Submitting (PENDING) needs state 0 or 5 and sets 3; withdrawing
// (DEFAULT) needs state 3 and sets 0. Any other requested status, or a move from the wrong state,
// is refused before anything is kept.
std::optional<Refusal> StrategyTemplates::audit(std::int64_t userId, std::int64_t templateId, std::int32_t status) {
  KeptAccess lock(mutex_, kept_);
  Info* t = owned(userId, templateId);
  if (!t) return Refusal{std::string(template_text::kNoTemplate)};
  Info next = *t;
  if (status == sp::STRATEGY_TEMPLATE_STATUS_PENDING) {
    if (t->auditstatus() != kAuditNone && t->auditstatus() != kAuditRejected)
      return Refusal{std::string(template_text::kCannotSubmit)};
    next.set_auditstatus(kAuditPending);
  } else if (status == sp::STRATEGY_TEMPLATE_STATUS_DEFAULT) {
    if (t->auditstatus() != kAuditPending) return Refusal{std::string(template_text::kNotUnderReview)};
    next.set_auditstatus(kAuditNone);
  } else {
    return Refusal{std::string(template_text::kUnknownStatus)};
  }
  if (auto refused = replace(*t, next)) return refused;
  if (!lock.release()) return notKeptRefusal();
  return std::nullopt;
}

// The status value is checked before approval, so an unknown status is refused even for an
// unapproved template.
std::optional<Refusal> StrategyTemplates::setStatus(std::int64_t userId, std::int64_t templateId, std::int32_t status) {
  KeptAccess lock(mutex_, kept_);
  Info* t = owned(userId, templateId);
  if (!t) return Refusal{std::string(template_text::kNoTemplate)};
  if (status != kTemplateOnline && status != kTemplateOffline)
    return Refusal{std::string(template_text::kUnknownStatus)};
  if (t->auditstatus() != kAuditApproved) return Refusal{std::string(template_text::kNotApproved)};
  Info next = *t;
  next.set_status(status);
  if (auto refused = replace(*t, next)) return refused;
  if (!lock.release()) return notKeptRefusal();
  return std::nullopt;
}

// True only when the template was pending and replace returned nullopt. Because `&&`
// short-circuits, release is reached only after the verdict was kept.
bool StrategyTemplates::review(std::int64_t templateId, bool approve) {
  KeptAccess lock(mutex_, kept_);
  auto it = templates_.find(templateId);
  if (it == templates_.end() || it->second.auditstatus() != kAuditPending) return false;
  Info next = it->second;
  next.set_auditstatus(approve ? kAuditApproved : kAuditRejected);
  return !replace(it->second, next) && lock.release();
}

// Returns a copy taken under the lock, with no owner check.
std::optional<StrategyTemplates::Info> StrategyTemplates::find(std::int64_t templateId) const {
  std::lock_guard lock(mutex_);
  auto it = templates_.find(templateId);
  if (it == templates_.end()) return std::nullopt;
  return it->second;
}

// A given ID pushes the counter past it: ID 6000 with counter 5001 leaves the counter at 6001. On
// a failed keep the counter goes back to its value before the call.
std::int64_t StrategyTemplates::add(Info info) {
  KeptAccess lock(mutex_, kept_);
  const std::int64_t before = nextId_;
  if (info.id() == 0) info.set_id(nextId_++);
  nextId_ = std::max(nextId_, info.id() + 1);
  if (!keep({&info})) {
    nextId_ = before;
    return 0;
  }
  templates_[info.id()] = info;
  return lock.release() ? info.id() : 0;
}

// Gives consecutive IDs in input order and keeps all templates and their IDs as seeds in a single
// change. On failure the counter is restored and nothing is stored. On success `seeded_` is
// replaced, not appended to.
std::vector<std::int64_t> StrategyTemplates::seed(std::vector<Info> infos) {
  KeptAccess lock(mutex_, kept_);
  const std::int64_t before = nextId_;
  std::vector<std::int64_t> ids;
  std::vector<const Info*> changed;
  for (auto& info : infos) {
    info.set_id(nextId_++);
    ids.push_back(info.id());
    changed.push_back(&info);
  }
  if (!keep(changed, 0, ids)) {
    nextId_ = before;
    return {};
  }
  for (auto& info : infos) templates_[info.id()] = std::move(info);
  seeded_ = ids;
  return lock.release() ? ids : std::vector<std::int64_t>{};
}

// Returns a copy, so the caller's vector is unaffected by a later seed.
std::vector<std::int64_t> StrategyTemplates::seeded() const {
  std::lock_guard lock(mutex_);
  return seeded_;
}

}  // namespace velkan::local_gateway::sim
