// The trading group's account requests: what the builders put in the messages.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "pages/trade/rules/account_requests.h"
#include "rules_test_support.h"

namespace velkan::trade::rules {
namespace {

// The expected bytes come from encoding the same message with protoc, so this pins the builder's
// wire output byte for byte and not just the field value.
TEST(AccountRequests, AccountOpenApplyListGoldenBytes) {
  // admin.GetAccountOpenApplyListReq { UserID: 2147483647 }, encoded with protoc.
  EXPECT_EQ(gateway::rules::test::hexOf(accountOpenApplyListRequest(2147483647).value()), "08ffffffff07");
}

// Walks both ends of the signed 32-bit range: 2147483647 and -2147483648 build, while one past
// either end and the int64 maximum are refused rather than wrapped into a wrong id.
TEST(AccountRequests, AccountOpenApplyListKeepsTheUserIdWithin32Bits) {
  struct Case {
    std::int64_t userId;
    bool built;
  };
  const Case cases[] = {{2147483647, true},
                        {2147483648LL, false},
                        {-2147483648LL, true},
                        {-2147483649LL, false},
                        {std::numeric_limits<std::int64_t>::max(), false},
                        {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userId);
    const auto req = accountOpenApplyListRequest(c.userId);
    ASSERT_EQ(req.ok(), c.built);
    if (c.built) {
      EXPECT_EQ(req->userid(), c.userId);
    } else {
      // A refused request carries a non-empty warning instead of a value.
      EXPECT_FALSE(req.warning().empty());
    }
  }
}

// Two entries share broker B1, so the map keeps one entry per broker and the later status 2
// replaces the earlier 1.
TEST(AccountRequests, ApplicationsByBrokerLaterWins) {
  goproto::quant::admin::GetAccountOpenApplyListRsp rsp;
  auto* first = rsp.add_infolist();
  first->set_brokerid("B1");
  first->set_status(1);
  auto* other = rsp.add_infolist();
  other->set_brokerid("B2");
  auto* later = rsp.add_infolist();
  later->set_brokerid("B1");
  later->set_status(2);
  const auto byBroker = applicationsByBroker(rsp);
  ASSERT_EQ(byBroker.size(), 2u);
  EXPECT_EQ(byBroker.at("B1").status(), 2);
}

TEST(AccountRequests, BrokerLoginCarriesTheTerminalInformation) {
  // Built with an explicit length of 3 so the embedded zero bytes stay in the string, since the
  // const char* constructor alone would stop at the first NUL; the check shows those bytes reach
  // the request unchanged.
  const std::string systemInfo("\x00\x01\x02", 3);
  const auto req = brokerLoginRequest(systemInfo, "8001", "pw", 12);
  EXPECT_EQ(req.deviceinfo().systeminfo(), systemInfo);
  EXPECT_EQ(req.userid(), 12);
}

}  // namespace
}  // namespace velkan::trade::rules
