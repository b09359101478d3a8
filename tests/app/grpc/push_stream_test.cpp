#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <thread>

#include "command/qgate_commands.h"
#include "goproto/quant/push/push.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"
#include "grpc/channel.h"
#include "grpc/push_stream.h"
#include "local_gateway/local_gateway.h"
#include "tcp_relay.h"
#include "test_commands.h"
#include "test_support.h"

namespace velkan::gateway::testing {
namespace {

using namespace std::chrono_literals;
using goproto::quant::msg::Msg;
using local_gateway::CallInfo;
using local_gateway::Fault;
using local_gateway::HandlerResult;
using local_gateway::LocalGateway;

class PushStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    startGateway(0);
    host_ = std::make_shared<FakeHost>();
    host_->endpointAddress = gateway_->endpoint();
    host_->token = gateway_->sessions().issue(10001, "demo");
    host_->onLogout = [] { stopGrpcStream(); };
    setGatewayHost(host_);
    PushStream::instance()->setTimings(
        {.heartbeat = 200ms, .retryDelay = 300ms, .restartDelay = 50ms, .requestTimeout = 500ms});
    QObject::connect(connectionStream(), &PushStream::connected, &context_, [this] { ++connections_; });
  }
  void TearDown() override {
    stopGrpcStream();
    QTest::qWait(100);  // let the cancelled call report, and be ignored
    setGatewayHost(nullptr);
    PushStream::instance()->setTimings({});
    setTransportSettings({});
  }

  void startGateway(int port) {
    gateway_.reset();
    gateway_ = std::make_unique<LocalGateway>(local_gateway::GatewayOptions{.port = port});
    ASSERT_TRUE(gateway_->start());
  }
  void open() {
    ASSERT_TRUE(startGrpcStream());
    ASSERT_TRUE(waitFor([&] { return connections_ == 1; })) << log_.dump();
  }
  int heartbeatsReceived() const {
    int n = 0;
    for (const auto& m : gateway_->received()) n += m.cmd() == 1011 && m.bigcmd() == 10;
    return n;
  }

  std::unique_ptr<LocalGateway> gateway_;
  std::shared_ptr<FakeHost> host_;
  LogCapture log_;
  QObject context_;
  int connections_ = 0;
};

TEST_F(PushStreamTest, NothingOpensWithoutHostOrSession) {
  setGatewayHost(nullptr);
  EXPECT_FALSE(startGrpcStream());
  setGatewayHost(host_);
  host_->token.reset();
  EXPECT_FALSE(startGrpcStream());
  EXPECT_TRUE(log_.has(spdlog::level::info, "start grpc stream guid: " + host_->guid));
  QTest::qWait(100);
  EXPECT_EQ(gateway_->streamsOpened(), 0);
}

// gRPC aborts the process on metadata it cannot send; such a token is a failed start.
TEST_F(PushStreamTest, UnsendableTokenIsAFailedStartNotACrash) {
  for (std::string token : {std::string("abc\ndef"), std::string("令牌"), std::string("a\0b", 3)}) {
    host_->token = token;
    EXPECT_FALSE(startGrpcStream());
  }
  EXPECT_TRUE(log_.contains("grpc stream not started: token"));
  EXPECT_EQ(gateway_->streamsOpened(), 0);
}

TEST_F(PushStreamTest, OpensWithCallMetadataAndSignalsTheConnection) {
  open();
  auto metadata = gateway_->lastStreamMetadata();
  auto value = [&](const std::string& key) {
    auto it = metadata.find(key);
    return it == metadata.end() ? std::string("<missing>") : it->second;
  };
  EXPECT_EQ(value("token"), *host_->token);
  EXPECT_EQ(value("clienttype"), "3");
  EXPECT_EQ(value("bundleidentifier"), host_->package);
  EXPECT_EQ(value("platformtype"), "PLATFORM_TYPE_UNKNOW");
  EXPECT_EQ(value("guid"), host_->guid);
  EXPECT_EQ(value("version"), host_->version);
  EXPECT_EQ(value("appstore"), "0");
  EXPECT_FALSE(log_.contains(*host_->token));
}

TEST_F(PushStreamTest, HeartbeatGoesOutPeriodicallyAndIsAnswered) {
  open();
  ASSERT_TRUE(waitFor([&] { return heartbeatsReceived() >= 3; })) << log_.dump();
  for (const auto& m : gateway_->received()) {
    EXPECT_FALSE(m.has_logininfo());
    EXPECT_LE(m.seq(), 2147483646u);
  }
  QTest::qWait(100);
  EXPECT_FALSE(log_.contains("heart-beat failed")) << log_.dump();
}

TEST_F(PushStreamTest, UnansweredHeartbeatTimesOut) {
  gateway_->setFault(10, 1011, Fault{.noReply = true});
  open();
  ASSERT_TRUE(waitFor([&] { return log_.contains("heart-beat failed: no reply"); }, 3000)) << log_.dump();
}

// A gateway that keeps the connection but answers nothing on it hears no heart-beat, and sends
// no notification either: the stream is opened again, as after its end, and what listens for
// (re)connections hears of it. Once the gateway answers, the new stream stays.
TEST_F(PushStreamTest, AStreamWhoseHeartbeatsGoUnansweredIsOpenedAgain) {
  open();
  ASSERT_TRUE(waitFor([&] { return heartbeatsReceived() >= 1; })) << log_.dump();
  const int opened = gateway_->streamsOpened();
  gateway_->setFault(10, 1011, Fault{.noReply = true});
  ASSERT_TRUE(waitFor([&] { return gateway_->streamsOpened() > opened; }, 5000)) << log_.dump();
  EXPECT_TRUE(waitFor([&] { return connections_ == 2; })) << log_.dump();
  EXPECT_EQ(gateway_->openStreams(), 1);

  gateway_->clearFaults();
  // Heart-beats sent before the gateway answered again may still time out meanwhile; after that
  // every heart-beat is answered and the stream stays.
  int beats = heartbeatsReceived();
  ASSERT_TRUE(waitFor([&] { return heartbeatsReceived() >= beats + 8; }, 10000)) << log_.dump();
  const int settled = gateway_->streamsOpened();
  beats = heartbeatsReceived();
  ASSERT_TRUE(waitFor([&] { return heartbeatsReceived() >= beats + 8; }, 10000)) << log_.dump();
  EXPECT_EQ(gateway_->streamsOpened(), settled) << log_.dump();

  goproto::quant::push::Notification n;
  n.set_title("成交通知");
  gateway_->pushNotification(n);
  EXPECT_TRUE(waitFor([&] { return !host_->notifications.empty(); })) << "the app hears pushes again";
}

TEST_F(PushStreamTest, StreamRequestsAreMatchedBySeq) {
  open();
  std::map<std::int64_t, std::int64_t> answers;
  for (std::int64_t id : {1, 2, 3, 4, 5}) {
    Heartbeat req;
    req.set_seqid(id);
    grpcStreamRequest(cmd::GATE_BIZ_HEARTBEAT_REQ_CMD, req, &context_).then([&answers, id](const HeartbeatRsp& r) {
      answers[id] = r.seqid();
    });
  }
  ASSERT_TRUE(waitFor([&] { return answers.size() == 5; })) << log_.dump();
  for (auto [id, answer] : answers) EXPECT_EQ(answer, id);
}

TEST_F(PushStreamTest, StreamRequestFailures) {
  struct Case {
    const char* name;
    Fault fault;
    GatewayError::Kind kind;
  };
  const Case cases[] = {
      {"inner error", Fault{.innerError = "no"}, GatewayError::Kind::Command},
      {"no reply", Fault{.noReply = true}, GatewayError::Kind::Timeout},
      {"other command", Fault{.wrongReplyCmd = true}, GatewayError::Kind::Timeout},
      {"malformed body", Fault{.malformedInnerBody = true}, GatewayError::Kind::Malformed},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gateway_->setFault(10, 1011, c.fault);
    std::optional<GatewayError> error;
    grpcStreamRequest(cmd::GATE_BIZ_HEARTBEAT_REQ_CMD, Heartbeat(), &context_).fail([&error](const GatewayError& e) {
      error = e;
    });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }, 3000));
    EXPECT_EQ(error->kind, c.kind);
  }
}

TEST_F(PushStreamTest, GateErrorsAndUndecodableMessagesAreDroppedAndTheStreamStays) {
  open();
  Msg gateError;
  gateError.set_cmd(5115);
  gateError.set_errmsg("oops");
  gateway_->push(gateError);
  Msg garbage;
  garbage.set_cmd(1004);
  garbage.set_errmsg("suc");
  garbage.set_body(std::string("\x0a\x7f\x01", 3));
  gateway_->push(garbage);
  Msg bare;
  bare.set_errmsg("suc");
  bare.set_body("anything");
  gateway_->push(bare);
  ASSERT_TRUE(waitFor([&] { return log_.has(spdlog::level::err, "gate error: oops"); }));
  ASSERT_TRUE(waitFor([&] { return log_.contains("undecodable reply dropped"); }));
  QTest::qWait(200);
  EXPECT_EQ(gateway_->streamsOpened(), 1);
  EXPECT_TRUE(host_->notifications.empty());
}

TEST_F(PushStreamTest, NotificationsReachTheHost) {
  open();
  auto pushNotification = [&](const std::string& title, const std::string& errMsg) {
    goproto::quant::push::Notification n;
    n.set_title(title);
    n.set_content("rb2505 买入 1 手已成交");
    Msg outer;
    outer.set_cmd(5115);
    outer.set_errmsg(errMsg);
    outer.set_body(n.SerializeAsString());
    gateway_->push(outer);
  };
  goproto::quant::push::Notification first;
  first.set_title("成交通知");
  gateway_->pushNotification(first);
  pushNotification("第二条", "");
  pushNotification("不应显示", "failed");
  Msg broken;
  broken.set_cmd(5115);
  broken.set_body(std::string("\x0a\x7f\x01", 3));
  gateway_->push(broken);
  pushNotification("最后一条", "suc");
  ASSERT_TRUE(waitFor([&] { return host_->notifications.size() == 3; })) << log_.dump();
  EXPECT_EQ(host_->notifications, (std::vector<std::string>{"成交通知", "第二条", "最后一条"}));
  EXPECT_TRUE(log_.contains("undecodable notification dropped"));
  EXPECT_EQ(gateway_->streamsOpened(), 1);
}

TEST_F(PushStreamTest, RejectedTokenAlertsWithTheGatewayTextAndEndsTheSession) {
  host_->autoCloseAlerts = false;
  open();
  Msg rejected;
  rejected.set_code(103);
  rejected.set_errmsg("账号已在别处登录");
  gateway_->push(rejected);
  ASSERT_TRUE(waitFor([&] { return !host_->alerts.empty(); }));
  EXPECT_EQ(host_->alerts.front(), "账号已在别处登录");
  EXPECT_TRUE(log_.has(spdlog::level::info, "登录验证失败: "));

  // The gateway drops the call while the alert is open: no reconnection.
  gateway_->closeStreams();
  QTest::qWait(500);
  EXPECT_EQ(gateway_->streamsOpened(), 1);
  EXPECT_FALSE(log_.contains("后重连"));

  host_->closeAlert();
  EXPECT_EQ(host_->logouts, 1);
  EXPECT_TRUE(log_.has(spdlog::level::info, "stop grpc stream"));
}

TEST_F(PushStreamTest, FirstMessageWithRejectedTokenStillSignalsTheConnection) {
  host_->token = "unknown-token";
  ASSERT_TRUE(startGrpcStream());
  ASSERT_TRUE(waitFor([&] { return host_->logouts == 1; })) << log_.dump();
  EXPECT_EQ(connections_, 1);
  EXPECT_EQ(host_->alerts.size(), 1u);
}

// Any end of a stream that has worked (stayed open for a heart-beat interval) leaves the app
// deaf to notifications, so it reconnects at once.
TEST_F(PushStreamTest, ReconnectsAfterTheGatewayEndsOrCancelsTheStream) {
  open();
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "normal end");
    int before = connections_;
    int heartbeats = heartbeatsReceived();
    ASSERT_TRUE(waitFor([&] { return heartbeatsReceived() > heartbeats; })) << log_.dump();
    log_.clear();
    cancel ? gateway_->cancelStreams() : gateway_->closeStreams();
    ASSERT_TRUE(waitFor([&] { return connections_ == before + 1; })) << log_.dump();
    EXPECT_TRUE(log_.has(spdlog::level::info, "连接中断，0s 后重连…")) << log_.dump();
    EXPECT_TRUE(log_.contains("grpc stream ended: "));
    EXPECT_EQ(gateway_->openStreams(), 1);
  }
  // The heart-beat runs on the new stream.
  int heartbeats = heartbeatsReceived();
  ASSERT_TRUE(waitFor([&] { return heartbeatsReceived() > heartbeats; }));
}

// A gateway that takes the call, answers once and hangs up: each such stream is a failure, so
// the retries wait the retry delay instead of following each other every 50 ms, and what listens
// for (re)connections (a chart reloads its bars) hears of it once.
TEST_F(PushStreamTest, StreamsThatEndAfterTheirFirstMessageBackOffAndSignalOnce) {
  // A heart-beat interval no such stream lives through, however slow the machine.
  PushStream::instance()->setTimings(
      {.heartbeat = 10000ms, .retryDelay = 1000ms, .restartDelay = 50ms, .requestTimeout = 500ms});
  gateway_->setStreamsEndAfterFirstMessage(true);
  ASSERT_TRUE(startGrpcStream());
  ASSERT_TRUE(waitFor([&] { return gateway_->streamsOpened() >= 4; }, 15000)) << log_.dump();
  EXPECT_EQ(log_.count("连接中断，0s 后重连…"), 1) << log_.dump();
  EXPECT_GE(log_.count("连接中断，1s 后重连…"), 2) << log_.dump();
  EXPECT_EQ(connections_, 1);
}

// A connection whose peer vanished without a reset (a dropped NAT entry, a link gone somewhere
// on the way) brings nothing and fails nothing; only the stream's keep-alive pings, or its
// heart-beat going unanswered, find it dead. The gateway answers pings whatever its handlers do,
// so the test stalls the connection itself, with a relay in between.
TEST_F(PushStreamTest, HalfOpenConnectionIsFoundByTheKeepAliveAndReplaced) {
  setTransportSettings({.streamKeepAlive = 200ms, .streamKeepAliveTimeout = 500ms});
  TcpRelay relay(static_cast<quint16>(gateway_->port()));
  ASSERT_TRUE(relay.listen());
  host_->endpointAddress = relay.endpoint();
  open();
  relay.stall();
  ASSERT_TRUE(waitFor([&] { return connections_ == 2; }, 20000)) << log_.dump();
  // Whichever finds it first, the keep-alive or the unanswered heart-beat, the stream is replaced.
  EXPECT_TRUE(log_.contains("grpc stream ended: UNAVAILABLE") || log_.contains("heart-beat unanswered"))
      << log_.dump();
  EXPECT_GE(relay.accepted(), 2) << "the new stream came on a new connection";

  goproto::quant::push::Notification n;
  n.set_title("成交通知");
  gateway_->pushNotification(n);
  ASSERT_TRUE(waitFor([&] { return !host_->notifications.empty(); })) << "the app hears pushes again";
}

// Requests are written from the UI thread while gRPC ends the call on its own threads; a
// write starting just as the call ends must be dropped, never reach a freed call.
TEST_F(PushStreamTest, WritesRacingTheEndOfTheCallAreSafe) {
  open();
  for (int round = 0; round < 20; ++round) {
    int before = gateway_->streamsOpened();
    gateway_->closeStreams();
    for (int i = 0; i < 200; ++i) grpcStreamRequest(cmd::GATE_BIZ_HEARTBEAT_REQ_CMD, Heartbeat(), &context_);
    ASSERT_TRUE(waitFor([&] { return gateway_->streamsOpened() == before + 1 && gateway_->openStreams() == 1; }))
        << "round " << round;
  }
  EXPECT_EQ(gateway_->openStreams(), 1);
}

TEST_F(PushStreamTest, ConsecutiveFailuresWaitTheRetryDelayAndAWorkingStreamResetsIt) {
  PushStream::instance()->setTimings(
      {.heartbeat = 200ms, .retryDelay = 2000ms, .restartDelay = 50ms, .requestTimeout = 500ms});
  open();
  int port = gateway_->port();
  gateway_->stop();
  ASSERT_TRUE(waitFor([&] { return log_.count("连接中断，0s 后重连…") == 1; })) << log_.dump();
  ASSERT_TRUE(waitFor([&] { return log_.count("连接中断，2s 后重连…") >= 1; }, 3000)) << log_.dump();
  EXPECT_EQ(log_.count("连接中断，0s 后重连…"), 1);

  startGateway(port);
  host_->token = gateway_->sessions().issue(10001, "demo");
  ASSERT_TRUE(waitFor([&] { return connections_ == 2; }, 5000)) << log_.dump();
  ASSERT_TRUE(waitFor([&] { return heartbeatsReceived() > 0; })) << "the new stream works";
  gateway_->closeStreams();
  ASSERT_TRUE(waitFor([&] { return log_.count("连接中断，0s 后重连…") == 2; })) << log_.dump();
}

TEST_F(PushStreamTest, LogoutDuringTheReconnectWaitOpensNothing) {
  open();
  int port = gateway_->port();
  gateway_->stop();
  ASSERT_TRUE(waitFor([&] { return log_.contains("连接中断，0s"); })) << log_.dump();
  ASSERT_TRUE(waitFor([&] { return log_.count("连接中断，0s 后重连…") == 2; })) << log_.dump();
  // Now in the 300 ms wait before the next attempt.
  host_->logout();
  startGateway(port);
  QTest::qWait(800);
  EXPECT_EQ(gateway_->streamsOpened(), 0);
  EXPECT_FALSE(PushStream::instance()->isOpen());
}

TEST_F(PushStreamTest, StopClosesTheCallAndDoesNotReconnect) {
  open();
  stopGrpcStream();
  EXPECT_TRUE(log_.has(spdlog::level::info, "stop grpc stream"));
  ASSERT_TRUE(waitFor([&] { return gateway_->openStreams() == 0; }));
  int heartbeats = heartbeatsReceived();
  QTest::qWait(600);
  EXPECT_EQ(gateway_->streamsOpened(), 1);
  EXPECT_EQ(heartbeatsReceived(), heartbeats);
  EXPECT_FALSE(log_.contains("后重连"));
}

TEST_F(PushStreamTest, RestartReplacesTheOpenCall) {
  open();
  ASSERT_TRUE(startGrpcStream());
  ASSERT_TRUE(waitFor([&] { return connections_ == 2; }));
  ASSERT_TRUE(waitFor([&] { return gateway_->openStreams() == 1; }));
  QTest::qWait(300);
  EXPECT_EQ(gateway_->streamsOpened(), 2);
}

// A gateway that floods the stream with notifications faster than anyone reads them: the host
// is handed a few and a count of the rest, and nothing goes unaccounted.
TEST_F(PushStreamTest, AFloodOfNotificationsIsHandedOnAsAFewAndACount) {
  open();
  constexpr std::size_t kSent = 20000;
  std::thread flood([&] {
    goproto::quant::push::Notification n;
    for (std::size_t i = 0; i < kSent; ++i) {
      n.set_title("通知 " + std::to_string(i));
      gateway_->pushNotification(n);
    }
  });
  flood.join();
  ASSERT_TRUE(waitFor([&] { return host_->notifications.size() + host_->held == kSent; }, 60000))
      << host_->notifications.size() << " shown, " << host_->held << " counted\n" << log_.dump();
  EXPECT_GE(host_->notifications.size(), 1u);
  EXPECT_LE(host_->notifications.size(), kSent / 100) << "shown one by one";
  EXPECT_EQ(gateway_->streamsOpened(), 1);
}

// A gateway, or a relay before it, that sends notifications again (as it replays what it sent
// before a cut): the host hears of each notification once, shown or counted, whether the copy
// came through or the inbox let it go in a flood.
TEST_F(PushStreamTest, ANotificationSentAgainIsHandedOnOrCountedOnce) {
  open();
  const auto notification = [](std::int64_t id, const std::string& title) {
    goproto::quant::push::Notification n;
    n.set_id(id);
    n.set_title(title);
    return n;
  };
  const auto shown = [&](const std::string& title) {
    return std::count(host_->notifications.begin(), host_->notifications.end(), title);
  };
  const auto heard = [&] { return host_->notifications.size() + host_->held; };

  // A few, each sent twice: shown once each, within what is shown one by one.
  for (int copy = 0; copy < 2; ++copy)
    for (std::int64_t id : {101, 102}) gateway_->pushNotification(notification(id, "成交通知 " + std::to_string(id)));
  gateway_->pushNotification(notification(103, "成交通知 103"));
  ASSERT_TRUE(waitFor([&] { return heard() >= 3; })) << log_.dump();
  EXPECT_EQ(host_->notifications, (std::vector<std::string>{"成交通知 101", "成交通知 102", "成交通知 103"}));
  EXPECT_EQ(host_->held, 0u);

  // A flood past the inbox's bounds, sent twice over.
  constexpr std::int64_t kDistinct = 5000;
  std::thread flood([&] {
    for (int copy = 0; copy < 2; ++copy)
      for (std::int64_t id = 1001; id < 1001 + kDistinct; ++id)
        gateway_->pushNotification(notification(id, "通知 " + std::to_string(id)));
  });
  flood.join();
  // Once one pushed after the flood is shown, the flood has been handled and its count is due.
  int sentinels = 0;
  for (;;) {
    const std::string title = "哨兵 " + std::to_string(sentinels);
    gateway_->pushNotification(notification(900000 + sentinels++, title));
    if (waitFor([&] { return shown(title) == 1; }, 3000)) break;
    ASSERT_LT(sentinels, 20) << "nothing is shown after the flood";
  }
  const std::size_t expected = 3 + kDistinct + std::size_t(sentinels);
  EXPECT_TRUE(waitFor([&] { return heard() == expected; }, 10000))
      << host_->notifications.size() << " shown, " << host_->held << " counted, of " << expected << " distinct";
  for (std::int64_t id = 1001; id < 1001 + kDistinct; ++id) ASSERT_LE(shown("通知 " + std::to_string(id)), 1) << id;
}

}  // namespace
}  // namespace velkan::gateway::testing
