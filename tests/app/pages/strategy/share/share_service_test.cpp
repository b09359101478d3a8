// The local gateway's sharing: which imports it refuses, and what an import makes.
#include <variant>

#include "share_fixture.h"

namespace velkan::strategy_test {
namespace {

// Turns the share and import commands into calls that wait for the local gateway's reply.
class ShareGateway : public ShareFixture {
 protected:
  // The share the gateway issues for the strategy.
  spb::StrategyShareInfo share(int shareType, const std::string& password = {}, std::int64_t expire = 3600) {
    spb::StrategyShareReq req;
    auto& info = *req.mutable_info();
    info.set_strategyid(strategy_.id());
    info.set_sharetype(shareType);
    info.set_expiretime(expire);
    info.set_password(password);
    std::optional<spb::StrategyShareInfo> out;
    gateway::grpcRequest(gateway::cmd::STRATEGY_SHARE_REQ_CMD, req, {.quiet = true})
        .then([&](const spb::StrategyShareRsp& r) { out = r.info(); });
    // When no reply comes, this expectation fails and a default share info is returned.
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 10000));
    return out.value_or(spb::StrategyShareInfo{});
  }
  // The imported strategy's ID, or the gateway's error text.
  std::variant<std::int64_t, std::string> import(const spb::StrategyShareInfo& info) {
    spb::StrategyImportReq req;
    *req.mutable_info() = info;
    std::optional<std::variant<std::int64_t, std::string>> out;
    // The result is the new strategy id on success or the gateway's errmsg on failure, and "no
    // reply" when neither arrives within 10 s.
    gateway::grpcRequest(gateway::cmd::STRATEGY_IMPORT_REQ_CMD, req, {.quiet = true})
        .then([&](const spb::StrategyImportRsp& r) { out = r.strategyid(); })
        .fail([&](const gateway::GatewayError& e) { out = e.envelope.errmsg(); });
    EXPECT_TRUE(waitUntil([&] { return out.has_value(); }, 10000));
    return out.value_or(std::string("no reply"));
  }
};

TEST_F(ShareGateway, RefusesImportsItCannotVouchFor) {
  // The three shares are a code share, a file share with the password "pw", and a file share
  // without a password.
  const auto byCode = share(1);
  EXPECT_EQ(byCode.sharecode().size(), 8u);
  EXPECT_FALSE(byCode.content().empty());
  const auto byFile = share(2, "pw");
  EXPECT_TRUE(byFile.sharecode().empty()) << "a file share cannot be opened by a code, past its password";
  EXPECT_TRUE(byFile.password().empty()) << "the password stays on the gateway";
  const auto open = share(2);

  // An import by code alone: share type 1 and the code, with no content.
  const auto code = [](std::string c) {
    spb::StrategyShareInfo i;
    i.set_sharetype(1);
    i.set_sharecode(std::move(c));
    return i;
  };
  const auto withPassword = [](spb::StrategyShareInfo i, std::string p) {
    i.set_password(std::move(p));
    return i;
  };
  // The tampered file has one byte appended to its content and everything else kept, so the
  // refusal can only come from a check of the content.
  spb::StrategyShareInfo tampered = byFile;
  tampered.set_content(tampered.content() + "x");
  struct Case {
    const char* name;
    spb::StrategyShareInfo info;
    std::string error;  // empty: imported
  };
  // Password matching is case-sensitive ("PW" against "pw"). A password-less file share accepts
  // any typed password. The changed file is refused with the invalid-code text even with its right
  // password.
  const Case cases[] = {
      {"the code issued", code(byCode.sharecode()), ""},
      {"an unknown code", code("ZZZZ9999"), "分享码无效"},
      {"the file with its password", withPassword(byFile, "pw"), ""},
      {"the file with a wrong password", withPassword(byFile, "PW"), "导入密码错误"},
      {"the file without its password", byFile, "导入密码错误"},
      {"a changed file", withPassword(tampered, "pw"), "分享码无效"},
      {"a file share without a password, any typed", withPassword(open, "anything"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = import(c.info);
    // An empty error means an import, which must yield a positive id.
    if (c.error.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::int64_t>(got)) << std::get<std::string>(got);
      EXPECT_GT(std::get<std::int64_t>(got), 0);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(got));
      EXPECT_EQ(std::get<std::string>(got), c.error);
    }
  }
}

TEST_F(ShareGateway, SharesExpireByTheGatewaysClock) {
  const auto hour = share(1, {}, 3600);
  const auto day = share(1, {}, 86400);
  // The gateway's own clock moves on 3601 s, one second past the hour share's 3600 s and well
  // within the day share's 86400 s.
  shares().passTime(3601);
  spb::StrategyShareInfo asked;
  asked.set_sharetype(1);
  asked.set_sharecode(hour.sharecode());
  EXPECT_EQ(std::get<std::string>(import(asked)), "分享已过期");
  asked.set_sharecode(day.sharecode());
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(import(asked)));
}

TEST_F(ShareGateway, AnEncryptedShareImportsWithoutItsScript) {
  // The seeded Python strategy with a visible script.
  goproto::quant::admin::GetAiStrategyInfoListReq req;
  std::optional<goproto::quant::admin::GetAiStrategyInfoListRsp> list;
  gateway::grpcRequest(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, req).then([&](const auto& r) { list = r; });
  ASSERT_TRUE(waitUntil([&] { return list.has_value(); }, 10000));
  // The seeded Python strategy is picked by mode and label, and the assertion fails if it is
  // absent.
  for (const auto& row : list->infolist())
    if (row.strategymode() == spb::Python && row.strategylabel() == "Python趋势跟踪") strategy_ = row;
  ASSERT_EQ(strategy_.strategylabel(), "Python趋势跟踪");

  spb::StrategyShareReq shareReq;
  shareReq.mutable_info()->set_strategyid(strategy_.id());
  shareReq.mutable_info()->set_sharetype(1);
  // The share is requested as encrypted, and the reply must confirm it.
  shareReq.mutable_info()->set_isencrypt(true);
  shareReq.mutable_info()->set_expiretime(3600);
  std::optional<spb::StrategyShareInfo> issued;
  gateway::grpcRequest(gateway::cmd::STRATEGY_SHARE_REQ_CMD, shareReq, {.quiet = true})
      .then([&](const spb::StrategyShareRsp& r) { issued = r.info(); });
  ASSERT_TRUE(waitUntil([&] { return issued.has_value(); }, 10000));
  EXPECT_TRUE(issued->isencrypt());
  const auto id = import(*issued);
  ASSERT_TRUE(std::holds_alternative<std::int64_t>(id));

  spb::StrategyReq load;
  load.set_id(std::get<std::int64_t>(id));
  std::optional<spb::StrategyRsp> copy;
  gateway::grpcRequest(gateway::cmd::USER_STRATEGY_REQ_CMD, load).then([&](const spb::StrategyRsp& r) { copy = r; });
  ASSERT_TRUE(waitUntil([&] { return copy.has_value(); }, 10000));
  // The imported copy is marked encrypted and holds no script code.
  EXPECT_TRUE(copy->mainconfig().isencrypted());
  EXPECT_TRUE(copy->mainconfig().scriptcode().empty());
}

}  // namespace
}  // namespace velkan::strategy_test
