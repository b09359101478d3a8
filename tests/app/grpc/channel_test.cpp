#include <gtest/gtest.h>

#include "grpc/channel.h"
#include "grpc/transport_util.h"

namespace velkan::gateway {
namespace {

TEST(Endpoint, ParsesHostAndPort) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, int>> expected;
  };
  const Case cases[] = {
      {"gateway.example.com:82", std::pair{std::string("gateway.example.com"), 82}},
      {"127.0.0.1:50082", std::pair{std::string("127.0.0.1"), 50082}},
      {"[::1]:82", std::pair{std::string("::1"), 82}},
      {"host", std::nullopt},
      {"host:", std::nullopt},
      {":82", std::nullopt},
      {"host:0", std::nullopt},
      {"host:65536", std::nullopt},
      {"host:8x", std::nullopt},
      {"a:1:2", std::nullopt},
      {"[::1]82", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parseEndpoint(c.text);
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->host, c.expected->first);
      EXPECT_EQ(parsed->port, c.expected->second);
    }
  }
  EXPECT_EQ(parseEndpoint("[::1]:82")->target(), "[::1]:82");
}

TEST(Endpoint, Ipv4Literals) {
  EXPECT_TRUE(isIpv4Literal("10.0.0.7"));
  EXPECT_TRUE(isIpv4Literal("255.255.255.255"));
  EXPECT_FALSE(isIpv4Literal("256.1.1.1"));
  EXPECT_FALSE(isIpv4Literal("1.2.3"));
  EXPECT_FALSE(isIpv4Literal("1.2.3.4.5"));
  EXPECT_FALSE(isIpv4Literal("1.2.3."));
  EXPECT_FALSE(isIpv4Literal("a.b.c.d"));
}

// Plaintext would carry tokens and passwords in clear, so only loopback gets it unless the
// endpoint setting explicitly allows it.
TEST(Endpoint, PlaintextOnlyToLoopbackUnlessAllowed) {
  struct Case {
    const char* text;
    bool allow;
    bool plaintext;
  };
  const Case cases[] = {
      {"127.0.0.1:1", false, true},   {"127.10.20.30:1", false, true},
      {"localhost:1", false, true},   {"LocalHost:1", false, true},
      {"[::1]:1", false, true},       {"10.0.0.7:82", false, false},
      {"256.1.1.1:82", false, false}, {"gateway.example.com:82", false, false},
      {"128.0.0.1:82", false, false}, {"10.0.0.7:82", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto e = parseEndpoint(c.text);
    ASSERT_TRUE(e);
    EXPECT_EQ(usesPlaintext(*e, c.allow), c.plaintext);
  }
}

TEST(Endpoint, ChannelIsSharedPerEndpoint) {
  std::string error;
  auto a = gatewayChannel({"127.0.0.1:1234", false}, &error);
  auto b = gatewayChannel({"127.0.0.1:1234", false}, &error);
  auto c = gatewayChannel({"127.0.0.1:1235", false}, &error);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_FALSE(gatewayChannel({"nonsense", false}, &error));
  EXPECT_NE(error.find("nonsense"), std::string::npos);
}

TEST(Endpoint, DefaultPointsAtTheLocalGateway) {
  auto e = parseEndpoint(kDefaultEndpoint);
  ASSERT_TRUE(e);
  EXPECT_TRUE(isLoopbackHost(e->host));
}

}  // namespace
}  // namespace velkan::gateway

namespace velkan::gateway {
namespace {

// The error toast shows the gateway's text without surrounding white space of any kind;
// the caller still gets the text as it came.
TEST(ToastText, TrimsUnicodeWhiteSpaceOnBothEnds) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"ascii", " \t\r\n余额不足 \v\f", "余额不足"},
      {"ideographic space", "\u3000余额不足\u3000", "余额不足"},
      {"no-break and zero-width no-break", "\u00A0\uFEFF余额不足\u00A0", "余额不足"},
      {"general punctuation spaces", "\u2002\u2003\u2009余额不足\u200A\u202F\u205F", "余额不足"},
      {"line and paragraph separators", "\u2028余额不足\u2029\u0085", "余额不足"},
      {"ogham space", "\u1680余额不足", "余额不足"},
      {"inner spaces stay", " 余额 不足\u3000 ", "余额 不足"},
      {"only white space", " \u3000\t", ""},
      {"zero-width space is no white space", "\u200B余额不足", "\u200B余额不足"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detail::trimmed(c.text), c.expected);
  }
}

}  // namespace
}  // namespace velkan::gateway
