#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <fstream>
#include <sstream>

#include <grpcpp/grpcpp.h>

#include "grpc/channel.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "test_commands.h"
#include "test_support.h"

namespace velkan::gateway::testing {
namespace {

using goproto::quant::msg::Msg;
using local_gateway::CallInfo;
using local_gateway::Fault;
using local_gateway::HandlerResult;
using local_gateway::LocalGateway;
using spdlog::level::err;
using spdlog::level::info;

struct Outcome {
  bool done = false;
  std::optional<HeartbeatRsp> value;
  std::optional<GatewayError> error;
};

std::shared_ptr<Outcome> track(GatewayCall<HeartbeatRsp> call) {
  auto outcome = std::make_shared<Outcome>();
  call.then([outcome](const HeartbeatRsp& r) { outcome->value = r; })
      .fail([outcome](const GatewayError& e) { outcome->error = e; })
      .finally([outcome] { outcome->done = true; });
  return outcome;
}

// Requires a relay selector / trading target: leaving them out must not compile.
template <typename C>
concept SendableWithoutSelector = requires(C c, Heartbeat r) {
  grpcRequest(c, r);
};
static_assert(SendableWithoutSelector<decltype(ECHO_REQ_CMD)>);
static_assert(!SendableWithoutSelector<decltype(RELAY_ECHO_REQ_CMD)>);
static_assert(!SendableWithoutSelector<decltype(TRADE_ECHO_REQ_CMD)>);
template <typename C>
concept OnceSendableWithoutSelector = requires(C c, Heartbeat r) {
  onceGrpcStreamRequest(c, r);
};
static_assert(OnceSendableWithoutSelector<decltype(ECHO_REQ_CMD)>);
static_assert(!OnceSendableWithoutSelector<decltype(RELAY_ECHO_REQ_CMD)>);

HandlerResult echo(const Heartbeat& req, const CallInfo&) {
  HeartbeatRsp rsp;
  rsp.set_seqid(req.seqid() + 1);
  return HandlerResult::ok(rsp);
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TLS_FIXTURE_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How a call is made to fail: where it goes, what the gateway does, how long it may take.
struct FailingCall {
  const char* name;
  std::string endpoint;  // empty: the gateway's
  Fault fault;
  std::optional<std::chrono::milliseconds> deadline;
};

class GrpcRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    gateway_.handlers().on<Heartbeat>(kEchoSelector, 7001, echo);
    gateway_.handlers().on<Heartbeat>(50, 7101, echo);
    gateway_.handlers().on<Heartbeat>(55, 7101, echo);
    gateway_.handlers().on<Heartbeat>(54, 7201, echo);
    ASSERT_TRUE(gateway_.start());
    host_ = std::make_shared<FakeHost>();
    host_->endpointAddress = gateway_.endpoint();
    setGatewayHost(host_);
    setTransportSettings({});
  }
  void TearDown() override {
    setGatewayHost(nullptr);
    setTransportSettings({});
  }

  std::shared_ptr<Outcome> send(bool quiet = false, std::int64_t seqId = 41) {
    Heartbeat req;
    req.set_seqid(seqId);
    auto outcome = track(grpcRequest(ECHO_REQ_CMD, req, {.context = &context_, .quiet = quiet}));
    EXPECT_TRUE(waitFor([&] { return outcome->done; })) << log_.dump();
    return outcome;
  }
  void login() { host_->token = gateway_.sessions().issue(10001, "demo"); }
  void fault(Fault f) { gateway_.setFault(kEchoSelector, 7001, std::move(f)); }
  void arrange(const FailingCall& c) {
    host_->endpointAddress = c.endpoint.empty() ? gateway_.endpoint() : c.endpoint;
    gateway_.clearFaults();
    fault(c.fault);
    setTransportSettings(c.deadline ? TransportSettings{.unaryDeadline = *c.deadline} : TransportSettings{});
  }

  LocalGateway gateway_{{.port = 0}};
  std::shared_ptr<FakeHost> host_;
  LogCapture log_;
  QObject context_;
};

TEST_F(GrpcRequestTest, SuccessWrapsBothEnvelopesAndDecodesTheReply) {
  login();
  auto outcome = send(false, 41);
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(outcome->value->seqid(), 42);

  auto received = gateway_.received();
  ASSERT_EQ(received.size(), 1u);
  const Msg& inner = received[0];
  EXPECT_EQ(inner.cmd(), 7001u);
  EXPECT_EQ(inner.bigcmd(), kEchoSelector);
  EXPECT_EQ(inner.seq(), 0u);
  EXPECT_TRUE(inner.serveraddr().empty());
  EXPECT_EQ(inner.logininfo().token(), *host_->token);
  EXPECT_EQ(inner.logininfo().bundleidentifier(), host_->package);
  EXPECT_EQ(inner.logininfo().guid(), host_->guid);
  EXPECT_EQ(inner.logininfo().clienttype(), goproto::quant::msg::CLIENT_TYPE_WINDOWS);
  EXPECT_EQ(inner.logininfo().platformtype(), goproto::quant::msg::PLATFORM_TYPE_UNKNOW);

  EXPECT_TRUE(log_.contains("grpcRequest ECHO_REQ_CMD\n")) << log_.dump();
  EXPECT_TRUE(log_.has(info, "grpcResponse: 7002")) << log_.dump();
  EXPECT_FALSE(log_.contains(*host_->token)) << "the token must never reach the log";
  EXPECT_TRUE(host_->toasts.empty());
}

// A gateway that is not on loopback is reached over TLS, with the certificate checked. The
// test's gateway listens on loopback, so it is addressed as 0.0.0.0: the same machine, but no
// loopback address, so the app treats it as any remote gateway. Its certificate is trusted
// only where the test hands it to the channel as a root.
TEST_F(GrpcRequestTest, TlsGatewayAnswersOnlyWithATrustedCertificate) {
  const std::string certificate = fixture("gateway_tls_cert.pem");
  ASSERT_FALSE(certificate.empty());
  LocalGateway tls({.port = 0, .tlsCertificate = certificate, .tlsPrivateKey = fixture("gateway_tls_key.pem")});
  tls.handlers().on<Heartbeat>(kEchoSelector, 7001, echo);
  ASSERT_TRUE(tls.start());
  host_->endpointAddress = "0.0.0.0:" + std::to_string(tls.port());

  struct Case {
    const char* name;
    std::string roots;
    bool answers;
  } cases[] = {
      {"certificate trusted", certificate, true},
      {"only the system's roots", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setTransportSettings({.tlsRootCertificates = c.roots});
    log_.clear();
    tls.clearReceived();
    auto outcome = send();
    if (c.answers) {
      ASSERT_TRUE(outcome->value) << (outcome->error ? outcome->error->describe() : "") << log_.dump();
      EXPECT_EQ(outcome->value->seqid(), 42);
      EXPECT_EQ(tls.received().size(), 1u);
    } else {
      ASSERT_TRUE(outcome->error);
      EXPECT_EQ(outcome->error->kind, GatewayError::Kind::Transport) << outcome->error->describe();
      EXPECT_TRUE(log_.has(err, "网络错误，请稍后重试")) << log_.dump();
      EXPECT_TRUE(tls.received().empty());
    }
  }
}

TEST_F(GrpcRequestTest, WithoutSessionNoLoginInfoIsSent) {
  auto outcome = send();
  ASSERT_TRUE(outcome->value);
  ASSERT_EQ(gateway_.received().size(), 1u);
  EXPECT_FALSE(gateway_.received()[0].has_logininfo());
}

TEST_F(GrpcRequestTest, EmptyInnerBodyDecodesToAnEmptyResponse) {
  gateway_.handlers().add(kEchoSelector, 7001, [](const CallInfo&) { return HandlerResult{}; });
  auto outcome = send();
  ASSERT_TRUE(outcome->value);
  EXPECT_EQ(outcome->value->seqid(), 0);
}

// The log line of a reply whose envelope says neither "suc" nor why it failed.
constexpr const char* kNoResultLine = "网关回复无法解析: goproto.quant.msg.Msg without \"suc\" or an error text";

struct FailureCase {
  const char* name;
  Fault fault;
  GatewayError::Kind kind;
  std::optional<LogLine> logLine;  // written unless quiet
  std::optional<std::string> toast;
  std::string envelopeErrMsg;
};

std::vector<FailureCase> failureCases() {
  return {
      {"transport", Fault{.transportFailure = true}, GatewayError::Kind::Transport,
       LogLine{err, "网络错误，请稍后重试"}, std::nullopt, ""},
      {"gate error", Fault{.gateError = "gate down"}, GatewayError::Kind::Gate, LogLine{err, "网关错误：gate down"},
       std::nullopt, "gate down"},
      {"inner text", Fault{.innerError = " \t余额不足\u3000\n"}, GatewayError::Kind::Command, std::nullopt, "余额不足",
       " \t余额不足\u3000\n"},
      {"malformed outer body", Fault{.malformedOuterBody = true}, GatewayError::Kind::Malformed,
       LogLine{err, "网关回复无法解析: goproto.quant.qgate.QGateRsp"}, std::nullopt, ""},
      {"malformed inner body", Fault{.malformedInnerBody = true}, GatewayError::Kind::Malformed,
       LogLine{err, "网关回复无法解析: goproto.quant.qgate.QGateHeartbeatRsp"}, std::nullopt, ""},
      // Neither success nor a refusal's words: what came back cannot be read, whatever the level.
      {"inner empty", Fault{.innerError = ""}, GatewayError::Kind::Malformed, LogLine{err, kNoResultLine},
       std::nullopt, ""},
      {"inner blank", Fault{.innerError = " \u3000\n"}, GatewayError::Kind::Malformed, LogLine{err, kNoResultLine},
       std::nullopt, ""},
      {"gate empty", Fault{.gateError = ""}, GatewayError::Kind::Malformed, LogLine{err, kNoResultLine}, std::nullopt,
       ""},
      {"gate blank", Fault{.gateError = "\t "}, GatewayError::Kind::Malformed, LogLine{err, kNoResultLine},
       std::nullopt, ""},
      {"no envelope in the reply", Fault{.garbleOuter = local_gateway::unreadableBytes}, GatewayError::Kind::Malformed,
       LogLine{err, "网关回复无法解析: goproto.quant.msg.Msg"}, std::nullopt, ""},
      {"the reply cut in half", Fault{.garbleOuter = local_gateway::firstHalf}, GatewayError::Kind::Malformed,
       LogLine{err, "网关回复无法解析: goproto.quant.msg.Msg"}, std::nullopt, ""},
      {"no inner envelope in the reply", Fault{.garbleInner = local_gateway::unreadableBytes},
       GatewayError::Kind::Malformed, LogLine{err, "网关回复无法解析: goproto.quant.qgate.QGateRsp"}, std::nullopt,
       ""},
      // The echo's inner reply is cut after its body, where a field ends: it decodes, without errMsg.
      {"the inner reply cut in half", Fault{.garbleInner = local_gateway::firstHalf}, GatewayError::Kind::Malformed,
       LogLine{err, kNoResultLine}, std::nullopt, ""},
  };
}

TEST_F(GrpcRequestTest, FailureTable) {
  login();
  for (bool quiet : {false, true}) {
    for (const auto& c : failureCases()) {
      SCOPED_TRACE(std::string(c.name) + (quiet ? " (quiet)" : ""));
      fault(c.fault);
      log_.clear();
      host_->toasts.clear();
      auto outcome = send(quiet);
      ASSERT_TRUE(outcome->error);
      EXPECT_FALSE(outcome->value);
      EXPECT_EQ(outcome->error->kind, c.kind);
      if (outcome->error->isEnvelope()) {
        EXPECT_EQ(outcome->error->envelope.errmsg(), c.envelopeErrMsg);
      }
      if (quiet) {
        EXPECT_TRUE(log_.lines().empty()) << log_.dump();
        EXPECT_TRUE(host_->toasts.empty());
      } else {
        if (c.logLine) {
          EXPECT_TRUE(log_.has(c.logLine->level, c.logLine->text)) << log_.dump();
        }
        EXPECT_EQ(host_->toasts, c.toast ? std::vector<std::string>{*c.toast} : std::vector<std::string>{});
      }
      EXPECT_EQ(host_->logouts, 0);
    }
  }
}

// A reply cut short anywhere, the whole of it or its inner envelope inside an intact one, is
// either whole in what the app reads of it or cannot be read; never the gateway's refusal, never
// another answer. A cut between two fields decodes, only into less than was sent. Whatever was
// asked may have been carried out.
TEST_F(GrpcRequestTest, AReplyCutShortIsNeverARefusal) {
  login();
  for (bool inner : {false, true}) {
    auto whole = std::make_shared<std::atomic<std::size_t>>(0);
    for (std::size_t kept = 0; kept == 0 || kept < whole->load(); ++kept) {
      SCOPED_TRACE(std::string(inner ? "inner" : "outer") + " reply cut to " + std::to_string(kept) + " bytes");
      const local_gateway::Garbling cut = [whole, kept](const std::string& encoded) {
        *whole = encoded.size();
        return encoded.substr(0, kept);
      };
      fault(inner ? Fault{.garbleInner = cut} : Fault{.garbleOuter = cut});
      auto outcome = send(true);
      if (outcome->value) {
        EXPECT_EQ(outcome->value->seqid(), 42);
        continue;
      }
      ASSERT_TRUE(outcome->error);
      EXPECT_EQ(outcome->error->kind, GatewayError::Kind::Malformed) << outcome->error->describe();
      EXPECT_TRUE(outcome->error->outcomeUnknown());
      EXPECT_EQ(userMessage(*outcome->error), kMalformedReplyText);
    }
    EXPECT_GT(whole->load(), 10u) << "the reply was never cut";
  }
}

// What the user is told of a failure: the app's own words for every way the gateway cannot be
// reached or read, the gateway's text for its own errors; never the transport's English. A
// call the user started says it on screen once, quiet or not.
TEST_F(GrpcRequestTest, UserStartedCallsSayEveryFailureInTheAppsWords) {
  const std::string certificate = fixture("gateway_tls_cert.pem");
  LocalGateway tls({.port = 0, .tlsCertificate = certificate, .tlsPrivateKey = fixture("gateway_tls_key.pem")});
  tls.handlers().on<Heartbeat>(kEchoSelector, 7001, echo);
  ASSERT_TRUE(tls.start());
  const std::string closedEndpoint = refusingEndpoint();
  ASSERT_FALSE(closedEndpoint.empty());
  struct Case : FailingCall {
    std::string_view words;
  };
  const Case cases[] = {
      {"nobody listens at the address", closedEndpoint, {}, std::nullopt, kUnreachableText},
      // 0.0.0.0 reaches this machine but is no loopback address: reached over TLS, as any remote
      // gateway, where the gateway speaks plaintext.
      {"a plaintext gateway at a TLS address",
       "0.0.0.0:" + std::to_string(gateway_.port()),
       {},
       std::nullopt,
       kTlsMissingText},
      {"a certificate the system does not trust",
       "0.0.0.0:" + std::to_string(tls.port()),
       {},
       std::nullopt,
       kCertificateRefusedText},
      {"no answer in time",
       "",
       {.delay = std::chrono::milliseconds(1500)},
       std::chrono::milliseconds(200),
       kDeadlineText},
      {"the connection fails during the call", "", {.transportFailure = true}, std::nullopt, kNetworkErrorText},
      {"an unreadable reply", "", {.malformedInnerBody = true}, std::nullopt, kMalformedReplyText},
      {"an unreadable envelope", "", {.malformedOuterBody = true}, std::nullopt, kMalformedReplyText},
      {"the gateway's own error", "", {.gateError = " 维护中 "}, std::nullopt, "网关错误：维护中"},
      {"the command's error", "", {.innerError = " \t余额不足\u3000\n"}, std::nullopt, "余额不足"},
      {"the command's empty error", "", {.innerError = ""}, std::nullopt, kMalformedReplyText},
      {"the gateway's empty error", "", {.gateError = ""}, std::nullopt, kMalformedReplyText},
      {"bytes that are no reply", "", {.garbleOuter = local_gateway::unreadableBytes}, std::nullopt,
       kMalformedReplyText},
      {"an address that is no address", "no-port-here", {}, std::nullopt, kNotSentText},
  };
  for (const Case& c : cases) {
    for (bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (quiet ? " (quiet)" : ""));
      arrange(c);
      host_->toasts.clear();
      Heartbeat req;
      auto outcome = track(grpcRequest(ECHO_REQ_CMD, req, {.context = &context_, .quiet = quiet, .userStarted = true}));
      ASSERT_TRUE(waitFor([&] { return outcome->done; })) << log_.dump();
      ASSERT_TRUE(outcome->error);
      EXPECT_EQ(userMessage(*outcome->error), c.words) << outcome->error->describe();
      EXPECT_EQ(host_->toasts, std::vector<std::string>{std::string(c.words)}) << outcome->error->describe();
    }
  }
}

TEST_F(GrpcRequestTest, RejectedTokenAlertsThenLogsOutThenFails) {
  login();
  host_->autoCloseAlerts = false;
  fault({.rejectToken = true});
  Heartbeat req;
  auto outcome = track(grpcRequest(ECHO_REQ_CMD, req, {.context = &context_}));
  ASSERT_TRUE(waitFor([&] { return !host_->alerts.empty(); }));
  EXPECT_EQ(host_->alerts, std::vector<std::string>{"登录验证失败，请重新登录"});
  EXPECT_TRUE(log_.has(info, "登录验证失败: "));
  QTest::qWait(50);
  EXPECT_FALSE(outcome->done) << "the caller waits for the alert";
  EXPECT_EQ(host_->logouts, 0);

  host_->closeAlert();
  EXPECT_EQ(host_->logouts, 1);
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->kind, GatewayError::Kind::Gate);
  EXPECT_EQ(outcome->error->code(), 103u);
}

TEST_F(GrpcRequestTest, TwoRejectedCallsEachAlertAndLogOut) {
  login();
  host_->autoCloseAlerts = false;
  fault({.rejectToken = true});
  Heartbeat req;
  auto a = track(grpcRequest(ECHO_REQ_CMD, req, {.context = &context_}));
  auto b = track(grpcRequest(ECHO_REQ_CMD, req, {.context = &context_}));
  ASSERT_TRUE(waitFor([&] { return host_->alerts.size() == 2; }));
  while (!host_->openAlerts.empty()) host_->closeAlert();
  EXPECT_EQ(host_->logouts, 2);
  EXPECT_TRUE(a->done && b->done);
}

TEST_F(GrpcRequestTest, RejectedTokenOnQuietCallOrWithoutSessionIsAnOrdinaryReply) {
  fault({.rejectToken = true});
  auto anonymous = send(false);
  ASSERT_TRUE(anonymous->error);
  EXPECT_EQ(anonymous->error->kind, GatewayError::Kind::Gate);
  EXPECT_TRUE(host_->alerts.empty());

  login();
  auto quiet = send(true);
  ASSERT_TRUE(quiet->error);
  EXPECT_EQ(quiet->error->code(), 103u);
  EXPECT_TRUE(host_->alerts.empty());
  EXPECT_EQ(host_->logouts, 0);
}

// The refusal of a token that the session no longer holds (a call made before a new login) says
// nothing of the session that holds another one now: no alert, no logout; the caller has it.
TEST_F(GrpcRequestTest, ARefusalOfAnEarlierSessionsTokenEndsNothing) {
  host_->token = "an-earlier-session";
  Heartbeat req;
  auto outcome = track(grpcRequest(ECHO_REQ_CMD, req, {.context = &context_}));
  login();
  ASSERT_TRUE(waitFor([&] { return outcome->done; }));
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->code(), 103u);
  EXPECT_TRUE(host_->alerts.empty());
  EXPECT_EQ(host_->logouts, 0);
}

TEST_F(GrpcRequestTest, UnknownTokenIsRejectedByTheGateway) {
  host_->token = "not-a-session";
  auto outcome = send();
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->code(), 103u);
  EXPECT_EQ(host_->logouts, 1);
}

TEST_F(GrpcRequestTest, ResultAfterContextIsGoneIsDropped) {
  fault({.delay = std::chrono::milliseconds(300)});
  bool called = false;
  {
    QObject page;
    Heartbeat req;
    grpcRequest(ECHO_REQ_CMD, req, {.context = &page})
        .then([&called] { called = true; })
        .fail([&called](const GatewayError&) { called = true; })
        .finally([&called] { called = true; });
  }
  QTest::qWait(600);
  EXPECT_FALSE(called);
  EXPECT_EQ(gateway_.received().size(), 1u);
}

TEST_F(GrpcRequestTest, HungGatewayHitsTheDeadline) {
  setTransportSettings({.unaryDeadline = std::chrono::milliseconds(200)});
  fault({.delay = std::chrono::milliseconds(1500)});
  auto outcome = send();
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->kind, GatewayError::Kind::Transport);
  EXPECT_EQ(outcome->error->status, int(grpc::StatusCode::DEADLINE_EXCEEDED));
  EXPECT_TRUE(log_.has(err, "网络错误，请稍后重试"));
}

TEST_F(GrpcRequestTest, UnreachableGatewayIsATransportFailure) {
  gateway_.stop();
  auto outcome = send();
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->kind, GatewayError::Kind::Transport);
  EXPECT_TRUE(log_.has(err, "网络错误，请稍后重试"));
}

// Whether a failed call may have been carried out all the same. A connection that was refused,
// or that never came up (a TLS handshake that failed), carried nothing; a call that reached the
// gateway may have been handled, whatever went wrong afterwards.
TEST_F(GrpcRequestTest, AFailureTellsWhetherTheRequestMayHaveArrived) {
  const std::string closedEndpoint = refusingEndpoint();
  ASSERT_FALSE(closedEndpoint.empty());
  struct Case : FailingCall {
    bool mayHaveArrived;
  };
  const Case cases[] = {
      {"the connection is refused", closedEndpoint, {}, std::nullopt, false},
      {"the TLS handshake fails", "127.1:" + std::to_string(gateway_.port()), {}, std::nullopt, false},
      {"the gateway fails the call", "", {.transportFailure = true}, std::nullopt, true},
      {"the gateway fails the call after handling it", "", {.transportFailureAfterHandling = true}, std::nullopt, true},
      {"the answer comes too late",
       "",
       {.delay = std::chrono::milliseconds(1500)},
       std::chrono::milliseconds(200),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arrange(c);
    auto outcome = send(true);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->kind, GatewayError::Kind::Transport) << outcome->error->describe();
    EXPECT_EQ(outcome->error->outcomeUnknown(), c.mayHaveArrived) << outcome->error->describe();
  }
}

TEST_F(GrpcRequestTest, InvalidEndpointFailsCleanly) {
  host_->endpointAddress = "no-port-here";
  auto outcome = send();
  ASSERT_TRUE(outcome->error);
  EXPECT_EQ(outcome->error->kind, GatewayError::Kind::Rejected);
}

// "127.1" reaches the same loopback server but is no dotted IPv4 literal, so the channel
// uses TLS and the handshake with the plaintext gateway fails in transport, unless the
// endpoint setting explicitly allows plaintext. (The system resolver, chosen for this test
// binary, reads "127.1" as 127.0.0.1.)
TEST_F(GrpcRequestTest, OtherHostsUseTlsUnlessPlaintextIsAllowed) {
  host_->endpointAddress = "127.1:" + std::to_string(gateway_.port());
  auto tls = send();
  ASSERT_TRUE(tls->error);
  EXPECT_EQ(tls->error->kind, GatewayError::Kind::Transport);
  EXPECT_TRUE(gateway_.received().empty());

  host_->allowPlaintext = true;
  auto plain = send();
  EXPECT_TRUE(plain->value) << (plain->error ? plain->error->describe() : "");
}

TEST_F(GrpcRequestTest, RelayAndTradingSelectorsReachTheGateway) {
  EXPECT_TRUE(RelaySelector::fromValue(50));
  EXPECT_TRUE(RelaySelector::fromValue(55));
  EXPECT_FALSE(RelaySelector::fromValue(54));
  EXPECT_FALSE(RelaySelector::fromValue(0));

  Heartbeat req;
  auto relay = track(grpcRequest(RELAY_ECHO_REQ_CMD, req, *RelaySelector::fromValue(55), {.context = &context_}));
  auto trade = track(grpcRequest(TRADE_ECHO_REQ_CMD, req, TradingTarget{54, "10.1.2.3:7001"}, {.context = &context_}));
  ASSERT_TRUE(waitFor([&] { return relay->done && trade->done; }));
  EXPECT_TRUE(relay->value);
  EXPECT_TRUE(trade->value);
  auto received = gateway_.received();
  ASSERT_EQ(received.size(), 2u);
  std::map<std::uint32_t, Msg> byCmd;
  for (const auto& m : received) byCmd[m.cmd()] = m;
  EXPECT_EQ(byCmd[7101].bigcmd(), 55u);
  EXPECT_EQ(byCmd[7201].bigcmd(), 54u);
  EXPECT_EQ(byCmd[7201].serveraddr(), "10.1.2.3:7001");
  EXPECT_TRUE(log_.has(info, "serverAddr: 10.1.2.3:7001"));
}

TEST_F(GrpcRequestTest, LargeRepliesAboveTheDefaultLimitArrive) {
  gateway_.handlers().add(kEchoSelector, 7001, [](const CallInfo&) {
    HandlerResult result;
    // An unknown field the reply type skips: only its size matters here.
    std::string big(6 * 1024 * 1024, 'x');
    goproto::quant::msg::Msg carrier;
    carrier.set_body(big);
    result.body = carrier.SerializeAsString();
    return result;
  });
  auto outcome = send(true);
  EXPECT_TRUE(outcome->value) << (outcome->error ? outcome->error->describe() : "");
}

}  // namespace
}  // namespace velkan::gateway::testing

#include "command/account_commands.h"
#include "command/divozi_relay_commands.h"

namespace velkan::gateway::testing {
namespace {

// The SMS code reply has no type of its own and its body is never read: whatever the
// gateway puts there, the envelope's "suc" makes the call a success.
TEST_F(GrpcRequestTest, UnreadReplyBodyThatDoesNotDecodeIsNoFailure) {
  gateway_.setFault(kSelectorAccount, 4403, Fault{.malformedInnerBody = true});
  goproto::quant::account::VerifyCodeSendReq req;
  req.set_phone("13800000000");
  bool succeeded = false, failed = false;
  grpcRequest(cmd::VERIFY_CODE_SEND_REQ_CMD, req, {.context = &context_})
      .then([&] { succeeded = true; })
      .fail([&](const GatewayError&) { failed = true; });
  ASSERT_TRUE(waitFor([&] { return succeeded || failed; })) << log_.dump();
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(host_->toasts.empty());
  EXPECT_FALSE(log_.contains("网关回复无法解析")) << log_.dump();
}

// The log file leaves the machine with the log upload: no password, code, token or bank
// number may ever be written to it.
TEST_F(GrpcRequestTest, LogNeverHoldsSecrets) {
  goproto::quant::account::AccountLoginReq login;
  login.set_username("demo");
  login.set_password("demo123");
  login.set_verifycode("8K3Q");
  std::optional<goproto::quant::account::AccountLoginRsp> session;
  grpcRequest(cmd::ACCOUNT_LOGIN_REQ_CMD, login, {.context = &context_})
      .then([&](const goproto::quant::account::AccountLoginRsp& rsp) { session = rsp; });
  ASSERT_TRUE(waitFor([&] { return session.has_value(); })) << log_.dump();
  ASSERT_FALSE(session->token().empty());
  host_->token = session->token();

  goproto::quant::divozi_relay::BankToFuturesReq transfer;
  transfer.set_futurepassword("fut-secret-1");
  transfer.set_bankpassword("bank-secret-2");
  transfer.mutable_info()->set_bankaccount("6222020200112233445");
  transfer.set_tradeamount(1000);
  bool done = false;
  grpcRequest(cmd::BANK_TO_FUTURES_REQ_CMD, transfer, *RelaySelector::fromValue(50), {.context = &context_})
      .finally([&] { done = true; });
  ASSERT_TRUE(waitFor([&] { return done; }));

  EXPECT_TRUE(log_.contains("grpcRequest ACCOUNT_LOGIN_REQ_CMD\n")) << log_.dump();
  EXPECT_TRUE(log_.contains("demo")) << "the user name stays readable";
  EXPECT_TRUE(log_.contains("grpcRequest BANK_TO_FUTURES_REQ_CMD\n")) << log_.dump();
  for (const std::string& secret :
       {std::string("demo123"), std::string("8K3Q"), session->token(), std::string("fut-secret-1"),
        std::string("bank-secret-2"), std::string("6222020200112233445")}) {
    EXPECT_FALSE(log_.contains(secret)) << secret << " leaked into:\n" << log_.dump();
  }
}

}  // namespace
}  // namespace velkan::gateway::testing
