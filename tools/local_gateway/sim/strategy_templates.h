#pragma once
// The strategy templates of the local gateway: the six tags, the templates with their review
// state (AuditStatus 0 not submitted, 3 under review, 4 approved, 5 rejected) and whether they
// are on line (Status 1) or off (2). Users edit, submit, withdraw, put on line and delete only
// their own; the review itself is a test control. Every change is kept (KeptStore) before it is
// answered; one that cannot be kept is refused and not made. Thread-safe; no Qt.
//
//   sim::StrategyTemplates templates(kept);
//   auto page = templates.list(userId, listReq);          // 390007
//   auto saved = templates.save(userId, editReq);         // 390009
//   templates.review(id, /*approve*/ true);               // the reviewer's verdict

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "goproto/quant/strategy_product/strategy_product.pb.h"
#include "local_gateway/sim/kept_store.h"

namespace velkan::local_gateway::sim {

namespace template_text {
inline constexpr std::string_view kNoTemplate = "策略模板不存在";
inline constexpr std::string_view kNotApproved = "策略模板未通过审核，不能上线";
inline constexpr std::string_view kCannotSubmit = "策略模板当前状态不能提交审核";
inline constexpr std::string_view kNotUnderReview = "策略模板不在审核中";
inline constexpr std::string_view kUnknownStatus = "不支持的状态";
}  // namespace template_text

// Review states and line states of a template.
inline constexpr std::int32_t kAuditNone = 0;
inline constexpr std::int32_t kAuditPending = 3;
inline constexpr std::int32_t kAuditApproved = 4;
inline constexpr std::int32_t kAuditRejected = 5;
inline constexpr std::int32_t kTemplateOnline = 1;
inline constexpr std::int32_t kTemplateOffline = 2;

class StrategyTemplates {
 public:
  using Info = goproto::quant::strategy_product::StrategyTemplateInfo;
  using Tag = goproto::quant::strategy_product::StrategyTemplateTagInfo;

  // Takes the templates `kept` holds.
  explicit StrategyTemplates(KeptStore& kept);

  std::vector<Tag> tags() const;

  struct Page {
    std::vector<Info> rows;
    std::int64_t total = 0;
  };
  // Newest first. `Label` is a substring of the name; `TagID`, `Status`, `SimulatorTaskID` and
  // `UserID` filter when not 0; `Offset` and `WantNum` cut the page (WantNum 0: the rest). Another
  // user's template is seen only while it is on line.
  Page list(std::int64_t userId, const goproto::quant::strategy_product::StrategyTemplateInfoListReq& req) const;

  // A new template (Info.ID 0) gets an ID, AuditStatus 0 and Status 2 and belongs to the caller;
  // an edit keeps the review and line states, except that a rejected template returns to 0 so
  // it can be submitted again. The stored template, or the refusal.
  std::variant<Info, Refusal> save(std::int64_t userId,
                                   const goproto::quant::strategy_product::StrategyTemplateInfoEditReq& req);
  // The refusal, or nullopt when done.
  std::optional<Refusal> remove(std::int64_t userId, std::int64_t templateId);
  // 3 submits (from 0 or 5), 0 withdraws (from 3).
  std::optional<Refusal> audit(std::int64_t userId, std::int64_t templateId, std::int32_t status);
  // 1 on line, 2 off line; only an approved template.
  std::optional<Refusal> setStatus(std::int64_t userId, std::int64_t templateId, std::int32_t status);

  // Test controls and seeding.
  // The reviewer's verdict on a template under review: approved (4) or rejected (5). False when
  // the template is unknown or not under review, or the verdict could not be kept.
  bool review(std::int64_t templateId, bool approve);
  std::optional<Info> find(std::int64_t templateId) const;
  // Stores a template as given, with a new ID when its ID is 0; its owner is Info.UserID. The ID;
  // 0 when it could not be kept.
  std::int64_t add(Info info);
  // The templates the gateway starts with, stored with new IDs in one change, once: their IDs in
  // the order given; none when they could not be kept.
  std::vector<std::int64_t> seed(std::vector<Info> infos);
  // The IDs `seed` gave, in its order; none before it was kept.
  std::vector<std::int64_t> seeded() const;

 private:
  Info* owned(std::int64_t userId, std::int64_t templateId);
  // Keeps `changed` as they stand (and the removal of `removed`, the seeds' IDs) with the ID counter.
  bool keep(const std::vector<const Info*>& changed, std::int64_t removed = 0,
            const std::vector<std::int64_t>& seeds = {});
  // Changes the stored template to `next` once that is kept.
  std::optional<Refusal> replace(Info& stored, const Info& next);

  KeptStore& kept_;
  std::vector<std::int64_t> seeded_;
  mutable std::mutex mutex_;
  std::map<std::int64_t, Info> templates_;
  std::int64_t nextId_ = 5001;
};

}  // namespace velkan::local_gateway::sim
