// The strategy template rules: audit labels (the last row a code the map lacks), the actions a
// template offers, and its requests. Golden hex was produced with
//   protoc --encode=<type> -I app/gateway_proto <file.proto> < fixture | xxd -p
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "pages/strategy_template/rules/strategy_template.h"
#include "rules_test_support.h"

namespace velkan::gateway::rules {
namespace {

using test::expectLabels;
using test::hexOf;

// Each pair gives a code and its expected label, with nullopt standing for a code the label map
// must not name.
TEST(TemplateLabels, AuditStates) {
  expectLabels(strategy_template::auditStatusLabels(),
               {{0, "待发布"}, {3, "审核中"}, {4, "审核通过"}, {5, "审核不通过"}, {1, std::nullopt}});
}

TEST(Replies, TemplateActionsOffered) {
  using strategy_template::AuditAction;
  using strategy_template::ReleaseAction;
  // One row per template state: the ID, audit and release status set on the info, and the actions
  // expected, where nullopt means the action is not offered.
  struct Case {
    std::int64_t id;
    std::int32_t audit;
    std::int32_t status;
    std::optional<AuditAction> auditAction;
    std::optional<ReleaseAction> releaseAction;
  };
  // Traced rows: ID 0 gets no action even at audit 0, while ID 1 at audit 0 gets Apply; audit 3
  // gets Withdraw; audit 4 gets Offline only at status 1 and Online at status 2 or 0; audits 5 and
  // 9 get neither action.
  const Case cases[] = {
      {0, 0, 0, std::nullopt, std::nullopt},          {1, 0, 0, AuditAction::Apply, std::nullopt},
      {1, 3, 0, AuditAction::Withdraw, std::nullopt}, {1, 4, 1, std::nullopt, ReleaseAction::Offline},
      {1, 4, 2, std::nullopt, ReleaseAction::Online}, {1, 4, 0, std::nullopt, ReleaseAction::Online},
      {1, 5, 1, std::nullopt, std::nullopt},          {1, 9, 1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    goproto::quant::strategy_product::StrategyTemplateInfo info;
    info.set_id(c.id);
    info.set_auditstatus(c.audit);
    info.set_status(c.status);
    // The streamed audit and status values tell which row failed, since the loop has no trace of
    // its own.
    EXPECT_EQ(strategy_template::auditActionOffered(info), c.auditAction) << c.audit;
    EXPECT_EQ(strategy_template::releaseActionOffered(info), c.releaseAction) << c.audit << "/" << c.status;
  }
}

TEST(Requests, TemplateRequests) {
  goproto::quant::db_model::SimulatorTaskInfoV2 task;
  task.set_id(40);
  task.set_strategyid(12);
  task.set_strategylabel("双均线");
  // The template built from a task takes the task's strategy label as its name, and its strategy
  // ID and task ID.
  auto info = strategy_template::templateFromTask(task);
  EXPECT_EQ(info.templatename(), "双均线");
  EXPECT_EQ(info.strategyid(), 12);
  EXPECT_EQ(info.simulatortaskid(), 40);

  // While the template's ID is 0 the save request carries the user ID 5; once the ID is 3 the user
  // ID is left at 0.
  EXPECT_EQ(strategy_template::saveRequest(5, info).userid(), 5);
  info.set_id(3);
  EXPECT_EQ(strategy_template::saveRequest(5, info).userid(), 0);

  // toggleTag adds an absent tag and removes a present one, so toggling 8, 9 and then 8 again
  // leaves only 9.
  strategy_template::toggleTag(info, 8);
  strategy_template::toggleTag(info, 9);
  strategy_template::toggleTag(info, 8);
  ASSERT_EQ(info.templatetagidlist_size(), 1);
  EXPECT_EQ(info.templatetagidlist(0), 9);

  // Apply sets status 3 and Withdraw sets 0, while release Online sets 1 and Offline sets 2.
  EXPECT_EQ(strategy_template::auditRequest(5, 3, strategy_template::AuditAction::Apply).info().status(), 3);
  EXPECT_EQ(strategy_template::auditRequest(5, 3, strategy_template::AuditAction::Withdraw).info().status(), 0);
  EXPECT_EQ(strategy_template::releaseRequest(3, strategy_template::ReleaseAction::Online).status(), 1);
  EXPECT_EQ(strategy_template::releaseRequest(3, strategy_template::ReleaseAction::Offline).status(), 2);
  EXPECT_EQ(strategy_template::shareLinkTail(info), "app-share.html?id=3");
  // The tag list request sets no field, so it encodes to zero bytes.
  EXPECT_EQ(strategy_template::tagListRequest().ByteSizeLong(), 0u);
}

// The template taken as the one made from a back-test is that task's, wherever the reply holds it;
// templates of other back-tests alone answer another request.
TEST(Replies, TheTemplateOfTheBackTestAskedAbout) {
  namespace pb = strategy_template::pb;
  // Only the ID and task ID are set, the two fields that templateOfTask and answersTemplateOfTask
  // are checked against.
  const auto made = [](std::int64_t id, std::int64_t task) {
    pb::StrategyTemplateInfo t;
    t.set_id(id);
    t.set_simulatortaskid(task);
    return t;
  };
  struct Case {
    const char* what;
    std::int64_t task;
    std::vector<pb::StrategyTemplateInfo> answered;
    std::optional<std::int64_t> taken;  // the ID of the template taken
    bool answers;
  };
  // For task 88, the task's template is found even behind another task's. A reply holding only
  // other tasks' templates takes none and is not an answer. Task 0 takes none yet accepts the
  // reply.
  const Case cases[] = {
      {"none made", 88, {}, std::nullopt, true},
      {"the task's", 88, {made(3, 88)}, 3, true},
      {"another task's first", 88, {made(4, 90), made(3, 88)}, 3, true},
      {"another task's alone", 88, {made(4, 90)}, std::nullopt, false},
      {"no task asked about", 0, {made(4, 90)}, std::nullopt, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    pb::StrategyTemplateInfoListRsp rsp;
    for (const auto& t : k.answered) *rsp.add_infolist() = t;
    const auto* taken = strategy_template::templateOfTask(rsp, k.task);
    // A null pointer maps to nullopt so it compares with the expected ID.
    EXPECT_EQ(taken ? std::make_optional(taken->id()) : std::nullopt, k.taken);
    EXPECT_EQ(strategy_template::answersTemplateOfTask(rsp, k.task), k.answers);
  }
}

TEST(Requests, TemplateListPagesAndGoldenBytes) {
  // strategy_product.StrategyTemplateInfoListReq { SimulatorTaskID: 88 }
  EXPECT_EQ(hexOf(strategy_template::templateOfTaskRequest(88)), "3858");
  // With tag 5 and offset 12 the request asks for status 1 and leaves the user ID at 0.
  const auto templates = strategy_template::marketListRequest("", 5, 2, 12);
  EXPECT_EQ(templates.offset(), 12);
  EXPECT_EQ(templates.status(), 1);
  EXPECT_EQ(templates.tagid(), 5);
  EXPECT_EQ(templates.userid(), 0);
}

}  // namespace
}  // namespace velkan::gateway::rules
