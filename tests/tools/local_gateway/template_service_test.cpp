// The local gateway's strategy templates: the tag list, the market and own lists with their
// filters and paging, saving, deleting, the review and the line states with who may change
// them, the covers on the web responder and the finished back-tests behind the templates.
// Through the app's own request function.
#include <gtest/gtest.h>

#include <set>

#include "command/admin_commands.h"
#include "command/trade_report_commands.h"
#include "grpc/grpc_request.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/template_service.h"
#include "service_fixture.h"
#include "test_support.h"

namespace velkan::gateway::testing {
namespace {

namespace pb = goproto::quant::strategy_product;
using local_gateway::LocalGateway;
using local_gateway::TemplateService;

// Drives the template service end to end through the gateway's request function, acting as
// whichever user the session token names; kOtherUser is a second user who owns none of the demo
// user's templates. The fixture starts a gateway, signs in as the demo user and wraps the list,
// edit, audit and line-state commands. audit and setStatus hand back the error text, so an empty
// string means the request was accepted. The tests cover the tag list, market paging and filters,
// ownership of edits and deletes, the review and line-state sequence, covers served by the web
// responder and the back-tests that templates point to.
constexpr std::int64_t kOtherUser = 10077;

class TemplateServiceTest : public ServiceFixture {
 protected:
  void SetUp() override {
    startGateway({});
    // A fatal failure while starting leaves no gateway to sign in to, so setup stops there.
    if (HasFatalFailure()) return;
    actAs(gateway_->sessions().demoUserId());
  }
  // Every later reply carries this token, so the service treats that user as the caller.
  void actAs(std::int64_t userId) { host_->token = gateway_->sessions().issue(userId, "u" + std::to_string(userId)); }
  TemplateService& templates() { return gateway_->service<TemplateService>(); }

  // A failed reply yields an empty list.
  std::vector<pb::StrategyTemplateInfo> list(const pb::StrategyTemplateInfoListReq& req) {
    auto rsp = reply(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, req);
    if (!rsp) return {};
    return {rsp->infolist().begin(), rsp->infolist().end()};
  }
  pb::StrategyTemplateInfo saveNew(const std::string& name) {
    pb::StrategyTemplateInfoEditReq req;
    req.set_userid(kOtherUser);  // the owner is the session's user, whatever this says
    req.mutable_info()->set_templatename(name);
    // The task ID lets a test find this template again through the simulatortaskid filter.
    req.mutable_info()->set_simulatortaskid(4242);
    auto rsp = reply(cmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ, req);
    return rsp ? rsp->info() : pb::StrategyTemplateInfo{};
  }
  std::string audit(std::int64_t id, std::int32_t status) {
    pb::StrategyTemplateAuditEditReq req;
    req.mutable_info()->set_strategytemplateid(id);
    req.mutable_info()->set_status(status);
    std::string error;
    reply(cmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD, req, &error);
    return error;
  }
  std::string setStatus(std::int64_t id, std::int32_t status) {
    pb::StrategyTemplateStatusUpdateReq req;
    req.set_strategytemplateid(id);
    req.set_status(status);
    std::string error;
    reply(cmd::STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD, req, &error);
    return error;
  }
};

TEST_F(TemplateServiceTest, ListsTheSixTagsInOrder) {
  auto rsp = reply(cmd::STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD, pb::StrategyTemplateTagListReq{});
  ASSERT_TRUE(rsp);
  std::vector<std::string> names;
  for (const auto& t : rsp->infolist()) names.push_back(t.tagname());
  EXPECT_EQ(names, (std::vector<std::string>{"趋势", "震荡", "套利", "日内", "期权", "低回撤"}));
}

TEST_F(TemplateServiceTest, FiltersAndPagesTheLists) {
  pb::StrategyTemplateInfoListReq market;
  market.set_status(1);
  market.set_wantnum(20);
  // The market is the status 1 list; two pages of 20 must together give every seeded online
  // template exactly once.
  const auto first = list(market);
  market.set_offset(20);
  const auto second = list(market);
  EXPECT_EQ(first.size(), 20u);
  // The second page holds whatever remains after the first 20.
  EXPECT_EQ(second.size(), static_cast<std::size_t>(TemplateService::kSeededOnline - 20));
  std::set<std::int64_t> ids;
  for (const auto* page : {&first, &second})
    for (const auto& t : *page) {
      ids.insert(t.id());
      EXPECT_EQ(t.status(), 1);
      // Every market row is owned by someone other than the demo user and points to a strategy and
      // a simulator task.
      EXPECT_NE(t.userid(), gateway_->sessions().demoUserId());
      EXPECT_GT(t.strategyid(), 0);
      EXPECT_GT(t.simulatortaskid(), 0);
    }
  // The set drops repeated IDs, so its size equals the total only if no ID appears on both pages.
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(TemplateService::kSeededOnline)) << "pages overlap";

  struct Case {
    const char* what;
    std::function<void(pb::StrategyTemplateInfoListReq&)> set;
    std::function<bool(const pb::StrategyTemplateInfo&)> holds;
  };
  // Each filter is added to status 1. It must keep some rows and drop others, and every row it
  // keeps must satisfy its predicate.
  const Case cases[] = {
      {"label substring", [](auto& r) { r.set_label("趋势"); },
       [](const auto& t) { return t.templatename().find("趋势") != std::string::npos; }},
      {"tag", [](auto& r) { r.set_tagid(106); },
       [](const auto& t) {
         return std::find(t.templatetagidlist().begin(), t.templatetagidlist().end(), 106) !=
                t.templatetagidlist().end();
       }},
      {"owner", [&](auto& r) { r.set_userid(9001); }, [](const auto& t) { return t.userid() == 9001; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pb::StrategyTemplateInfoListReq req;
    req.set_status(1);
    c.set(req);
    const auto rows = list(req);
    EXPECT_FALSE(rows.empty());
    // Getting fewer rows than the whole market shows that the filter narrowed the list.
    EXPECT_LT(rows.size(), first.size() + second.size());
    for (const auto& t : rows) EXPECT_TRUE(c.holds(t)) << t.templatename();
  }

  // The demo user's own list holds its two templates off line; another user sees neither.
  pb::StrategyTemplateInfoListReq own;
  // No status is set here, so the owner filter alone picks the rows.
  own.set_userid(gateway_->sessions().demoUserId());
  const auto mine = list(own);
  ASSERT_EQ(mine.size(), 2u);
  std::set<std::int32_t> audits;
  for (const auto& t : mine) audits.insert(t.auditstatus());
  // One of the two templates is in audit state 0 and the other in state 4.
  EXPECT_EQ(audits, (std::set<std::int32_t>{0, 4}));
  actAs(kOtherUser);
  // The same owner filter sent by another user returns nothing, so a user's own list is shown only
  // to that user.
  EXPECT_TRUE(list(own).empty());
}

TEST_F(TemplateServiceTest, SavesEditsAndDeletesOnlyTheOwnersTemplates) {
  // A new template starts at audit 0 and line state 2. Its owner is the session user, even though
  // the request named kOtherUser.
  const auto made = saveNew("新模板");
  ASSERT_GT(made.id(), 0);
  EXPECT_EQ(made.auditstatus(), 0);
  EXPECT_EQ(made.status(), 2);
  EXPECT_EQ(made.userid(), gateway_->sessions().demoUserId());

  pb::StrategyTemplateInfoListReq byTask;
  byTask.set_simulatortaskid(4242);
  const auto found = list(byTask);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id(), made.id());

  pb::StrategyTemplateInfoEditReq edit;
  *edit.mutable_info() = made;
  edit.mutable_info()->set_templatename("改名");
  edit.mutable_info()->set_auditstatus(4);  // not the client's to decide
  auto edited = reply(cmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ, edit);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->info().templatename(), "改名");
  // The rename is kept, while the audit status sent by the client comes back as 0.
  EXPECT_EQ(edited->info().auditstatus(), 0);

  pb::StrategyTemplateInfoDeleteReq del;
  del.set_strategytemplateid(made.id());
  // As another user, both the edit and the delete are refused with an error.
  actAs(kOtherUser);
  std::string error;
  EXPECT_FALSE(reply(cmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ, edit, &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(reply(cmd::STRATEGY_TEMPLATE_INFO_DELETE_REQ, del, &error));
  EXPECT_FALSE(error.empty());
  actAs(gateway_->sessions().demoUserId());
  EXPECT_TRUE(reply(cmd::STRATEGY_TEMPLATE_INFO_DELETE_REQ, del));
  // After the owner's delete, find no longer returns the template.
  EXPECT_FALSE(templates().find(made.id()));
}

TEST_F(TemplateServiceTest, MovesThroughReviewAndLineStates) {
  const std::int64_t id = saveNew("待审").id();
  // Reads the stored pair straight from the service; (-1, -1) means the template is gone.
  const auto state = [&] {
    auto t = templates().find(id);
    return t ? std::pair(t->auditstatus(), t->status()) : std::pair(-1, -1);
  };
  // Each step: what is done, whether it is refused, and the (AuditStatus, Status) after it.
  struct Step {
    const char* what;
    std::function<std::string()> act;
    bool refused;
    std::pair<std::int32_t, std::int32_t> after;
  };
  // Judging by the steps, audit 0 is the starting and withdrawn state, 3 is under review, 5
  // rejected and 4 approved, and line state 1 is on line and 2 off line. Going on line needs
  // approval, and a second submit or a second verdict is refused.
  const Step steps[] = {
      {"on line before approval", [&] { return setStatus(id, 1); }, true, {0, 2}},
      {"withdraw what is not under review", [&] { return audit(id, 0); }, true, {0, 2}},
      {"submit", [&] { return audit(id, 3); }, false, {3, 2}},
      {"submit twice", [&] { return audit(id, 3); }, true, {3, 2}},
      {"withdraw", [&] { return audit(id, 0); }, false, {0, 2}},
      {"submit again", [&] { return audit(id, 3); }, false, {3, 2}},
      {"rejected", [&] { return std::string(templates().review(id, false) ? "" : "no"); }, false, {5, 2}},
      {"resubmit after rejection", [&] { return audit(id, 3); }, false, {3, 2}},
      {"approved", [&] { return std::string(templates().review(id, true) ? "" : "no"); }, false, {4, 2}},
      {"a second verdict", [&] { return std::string(templates().review(id, false) ? "" : "no"); }, true, {4, 2}},
      {"on line", [&] { return setStatus(id, 1); }, false, {4, 1}},
      {"an unknown line state", [&] { return setStatus(id, 7); }, true, {4, 1}},
      {"off line", [&] { return setStatus(id, 2); }, false, {4, 2}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // A non-empty error marks a refusal. The pair is checked after every step, so a refused step
    // must leave the state unchanged.
    EXPECT_EQ(!s.act().empty(), s.refused);
    EXPECT_EQ(state(), s.after);
  }
  // The last step left the template off line; putting it back on line lets another user find it in
  // the market by its label.
  EXPECT_EQ(setStatus(id, 1), "");
  pb::StrategyTemplateInfoListReq market;
  market.set_status(1);
  market.set_label("待审");
  actAs(kOtherUser);
  EXPECT_EQ(list(market).size(), 1u) << "an approved template on line is in everybody's market";
  EXPECT_FALSE(setStatus(id, 2).empty()) << "only the owner takes it off line";
}

TEST_F(TemplateServiceTest, ServesCoversAndTheFinishedBackTestsBehindTemplates) {
  pb::StrategyTemplateInfoListReq market;
  market.set_status(1);
  const auto rows = list(market);
  ASSERT_FALSE(rows.empty());
  int withCover = 0, without = 0;
  for (const auto& t : rows) (t.imglist_size() > 0 ? withCover : without)++;
  EXPECT_GT(withCover, 0);
  EXPECT_GT(without, 0) << "a template without pictures shows the tinted cover";

  // Takes the first row's picture, or else the cover the service builds for a template without
  // pictures.
  const std::string url = rows.front().imglist_size() ? rows.front().imglist(0) : templates().coverUrl(0);
  // The URL must begin with the running responder's /templates/ address; the part from /templates/
  // on is then asked of the responder directly.
  ASSERT_EQ(url.rfind(gateway_->http().url("/templates/"), 0), 0u) << url << ": not on the running responder";
  const std::string path = url.substr(url.find("/templates/"));
  const auto cover = gateway_->http().answer({.method = "GET", .path = path, .query = {}, .headers = {}});
  ASSERT_EQ(cover.status, 200);
  // More than 24 bytes are needed so the PNG header's width and height fields can be read.
  ASSERT_GT(cover.body.size(), 24u);
  // Bytes 1 to 3 of a PNG signature spell PNG.
  EXPECT_EQ(cover.body.substr(1, 3), "PNG");
  // Reads four bytes as a big-endian unsigned integer; in a PNG the IHDR width sits at offset 16
  // and the height at offset 20.
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(cover.body[at + i]);
    return v;
  };
  EXPECT_EQ(be32(16), 2 * be32(20)) << "covers are twice as wide as high";

  goproto::quant::trade_report::GetSimulatorTestResultReq result;
  // The back-test behind a market template owned by another user is read here as the demo user.
  result.set_taskid(rows.front().simulatortaskid());
  auto test = reply(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, result);
  ASSERT_TRUE(test) << "every user reads the back-test behind a template";
  // The test expects task status 2 and a non-empty order list URL from the back-test behind a
  // template.
  EXPECT_EQ(test->taskstatus(), 2);
  EXPECT_FALSE(test->orderlisturl().empty());
}

}  // namespace
}  // namespace velkan::gateway::testing
