// Whether the gateway answers, as the calls find out: calls that cannot reach it, or whose answers
// cannot be read, mark it away, and the first readable answer after that marks its return, once.
#include <gtest/gtest.h>

#include <QObject>

#include "grpc/grpc_request.h"
#include "grpc/reachability.h"
#include "local_gateway/local_gateway.h"
#include "test_commands.h"
#include "test_support.h"

namespace velkan::gateway::testing {
namespace {

using local_gateway::CallInfo;
using local_gateway::Fault;
using local_gateway::HandlerResult;

TEST(Reachability, TheFirstAnswerAfterCallsThatCouldNotReachTheGatewayIsItsReturn) {
  ensureApp();
  local_gateway::LocalGateway gateway({.port = 0});
  gateway.handlers().on<Heartbeat>(kEchoSelector, 7001,
                                   [](const Heartbeat&, const CallInfo&) { return HandlerResult::ok(HeartbeatRsp()); });
  ASSERT_TRUE(gateway.start());
  auto host = std::make_shared<FakeHost>();
  setGatewayHost(host);
  const std::string refusing = refusingEndpoint();
  ASSERT_FALSE(refusing.empty());
  QObject context;
  const auto call = [&](const std::string& endpoint, Fault fault) {
    host->endpointAddress = endpoint;
    gateway.clearFaults();
    gateway.setFault(kEchoSelector, 7001, fault);
    bool done = false;
    grpcRequest(ECHO_REQ_CMD, Heartbeat(),
                {.context = &context, .quiet = true, .deadline = std::chrono::milliseconds(300)})
        .finally([&] { done = true; });
    EXPECT_TRUE(waitFor([&] { return done; }));
  };
  // Whatever an earlier test left: the gateway answers now.
  call(gateway.endpoint(), {});
  int returns = 0;
  QObject::connect(reachability(), &Reachability::returned, &context, [&] { ++returns; });

  struct Step {
    const char* what;
    bool reachable;  // false: the refusing address
    Fault fault;
    bool away;
    int returns;  // so far
  };
  const Step steps[] = {
      {"an answer while the gateway answers", true, {}, false, 0},
      {"a refused connection", false, {}, true, 0},
      {"another one", false, {}, true, 0},
      {"the first answer after them", true, {}, false, 1},
      {"the next answer", true, {}, false, 1},
      {"a refusal worded by the gateway is an answer", true, {.innerError = std::string("拒绝")}, false, 1},
      {"a gate's refusal is an answer", true, {.gateError = std::string("网关繁忙")}, false, 1},
      {"an answer that comes too late", true, {.delay = std::chrono::milliseconds(1500)}, true, 1},
      {"a call the gateway fails", true, {.transportFailure = true}, true, 1},
      {"a refusal worded by the gateway after them", true, {.innerError = std::string("拒绝")}, false, 2},
      {"an answer that cannot be read", true, {.malformedInnerBody = true}, true, 2},
      {"an envelope that cannot be read", true, {.malformedOuterBody = true}, true, 2},
      {"the first readable answer after them", true, {}, false, 3},
      // Answers that say neither success nor why it failed, or whose bytes are no envelope, or
      // whose envelope is cut short, each mark the gateway away as much as a missing answer.
      {"bytes that are no reply", true, {.garbleOuter = local_gateway::unreadableBytes}, true, 3},
      {"a readable answer after them", true, {}, false, 4},
      {"a reply cut in half", true, {.garbleOuter = local_gateway::firstHalf}, true, 4},
      {"a readable answer after it", true, {}, false, 5},
      {"an inner reply cut in half", true, {.garbleInner = local_gateway::firstHalf}, true, 5},
      {"a readable answer after that", true, {}, false, 6},
      {"a reply without an error text", true, {.gateError = std::string()}, true, 6},
      {"and an inner one", true, {.innerError = std::string(" ")}, true, 6},
      {"the readable answer after those", true, {}, false, 7},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    call(s.reachable ? gateway.endpoint() : refusing, s.fault);
    EXPECT_EQ(reachability()->away(), s.away);
    EXPECT_EQ(returns, s.returns);
  }
  setGatewayHost(nullptr);
}

}  // namespace
}  // namespace velkan::gateway::testing
