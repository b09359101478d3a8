#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "grpc/grpc_request.h"
#include "grpc/push_stream.h"
#include "local_gateway/local_gateway.h"
#include "test_commands.h"
#include "test_support.h"

namespace velkan::gateway::testing {
namespace {

using local_gateway::CallInfo;
using local_gateway::Fault;
using local_gateway::HandlerResult;

// Replies and stream events that arrive while or after the application object is destroyed
// are dropped, not posted to a dead object.
TEST(TransportShutdown, LateRepliesAfterTheApplicationIsGoneAreDropped) {
  local_gateway::LocalGateway gateway({.port = 0});
  gateway.handlers().on<Heartbeat>(kEchoSelector, 7001,
                                   [](const Heartbeat&, const CallInfo&) { return HandlerResult::ok(HeartbeatRsp()); });
  gateway.setFault(kEchoSelector, 7001, Fault{.delay = std::chrono::milliseconds(300)});
  ASSERT_TRUE(gateway.start());
  auto host = std::make_shared<FakeHost>();
  host->endpointAddress = gateway.endpoint();
  host->token = gateway.sessions().issue(10001, "demo");
  {
    int argc = 1;
    char name[] = "shutdown_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    setGatewayHost(host);
    bool delivered = false;
    grpcRequest(ECHO_REQ_CMD, Heartbeat()).finally([&delivered] { delivered = true; });
    ASSERT_TRUE(startGrpcStream());
    ASSERT_TRUE(QTest::qWaitFor([&] { return gateway.openStreams() == 1; }, 5000));
    EXPECT_FALSE(delivered);
  }
  // The stream ends and the delayed reply arrives with no application left.
  gateway.closeStreams();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  setGatewayHost(nullptr);
  SUCCEED();
}

}  // namespace
}  // namespace velkan::gateway::testing
