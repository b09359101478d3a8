#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>

#include "grpc/channel.h"
#include "grpc/grpc_request.h"
#include "grpc/push_stream.h"
#include "grpc/transport_util.h"
#include "local_gateway/local_gateway.h"
#include "test_commands.h"
#include "test_support.h"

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

namespace velkan::gateway::testing {
namespace {

using namespace std::chrono_literals;

local_gateway::HandlerResult outageEcho(const Heartbeat& req, const local_gateway::CallInfo&) {
  HeartbeatRsp rsp;
  rsp.set_seqid(req.seqid());
  return local_gateway::HandlerResult::ok(rsp);
}

// The gateway goes away and comes back on the same port. gRPC's connect back-off grows with
// the outage (1 s up to 120 s); here it is fixed at its longest from the first failed attempt,
// so a short outage stands for one of any length: whatever reaches the returning gateway
// within seconds did not wait for the back-off.
class GatewayOutageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    setTransportSettings({.reconnectBackoff = 120s});
    PushStream::instance()->setTimings({});  // the app's own: a retry every 2 s
    host_ = std::make_shared<FakeHost>();
    host_->onLogout = [] { stopGrpcStream(); };
    startGateway(0);
    host_->endpointAddress = gateway_->endpoint();
    setGatewayHost(host_);
    QObject::connect(connectionStream(), &PushStream::connected, &context_, [this] { ++connections_; });
  }
  void TearDown() override {
    stopGrpcStream();
    setGatewayHost(nullptr);
    setTransportSettings({});
  }
  // The session the host holds is known to the new gateway before it listens.
  void startGateway(int port) {
    gateway_.reset();
    gateway_ = std::make_unique<local_gateway::LocalGateway>(local_gateway::GatewayOptions{.port = port});
    gateway_->handlers().on<Heartbeat>(kEchoSelector, 7001, outageEcho);
    host_->token = gateway_->sessions().issue(10001, "demo");
    ASSERT_TRUE(gateway_->start());
  }
  // One request, waited for to its end: true when it reached the gateway and came back.
  bool requestAnswered() {
    Heartbeat req;
    req.set_seqid(5);
    std::optional<bool> answered;
    grpcRequest(ECHO_REQ_CMD, req, {.context = &context_, .quiet = true})
        .then([&answered](const HeartbeatRsp& rsp) { answered = rsp.seqid() == 5; })
        .fail([&answered](const GatewayError&) { answered = false; });
    EXPECT_TRUE(waitFor([&] { return answered.has_value(); }, 10000));
    return answered.value_or(false);
  }

  std::unique_ptr<local_gateway::LocalGateway> gateway_;
  std::shared_ptr<FakeHost> host_;
  LogCapture log_;
  QObject context_;
  int connections_ = 0;
};

TEST_F(GatewayOutageTest, TheReturningGatewayIsReachedAtOnceNotAfterTheBackOff) {
  ASSERT_TRUE(requestAnswered());
  ASSERT_TRUE(startGrpcStream());
  ASSERT_TRUE(waitFor([&] { return connections_ == 1; })) << log_.dump();

  const int port = gateway_->port();
  gateway_->stop();
  EXPECT_FALSE(requestAnswered()) << "the outage is met by a request";
  // The stream failed twice in a row: the second retry is the one its log puts 2 s off.
  ASSERT_TRUE(waitFor([&] { return log_.count("连接中断，2s 后重连…") >= 1; }, 10000)) << log_.dump();

  startGateway(port);
  QElapsedTimer listening;
  listening.start();
  EXPECT_TRUE(requestAnswered()) << "the first request after the restart reaches the gateway";
  // The stream's next retry, at most 2 s away, connects; the back-off would take over 90 s.
  ASSERT_TRUE(waitFor([&] { return connections_ == 2; }, 20000)) << log_.dump();
  std::printf("push stream back %lld ms after the gateway listened again\n",
              static_cast<long long>(listening.elapsed()));
}

}  // namespace
}  // namespace velkan::gateway::testing
