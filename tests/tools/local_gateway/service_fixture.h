#pragma once
// The local gateway on a free port, spoken to through the app's own request function by way of a
// fake transport host; and one request sent and waited for.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "test_support.h"

namespace velkan::gateway::testing {

template <typename Rsp>
struct CallResult {
  std::optional<Rsp> value;
  std::optional<GatewayError> error;
};

// Sends one request of command `c` and waits until it ends, whichever way.
template <typename C>
CallResult<typename C::Response> call(C c, const typename C::Request& req) {
  auto out = std::make_shared<CallResult<typename C::Response>>();
  bool done = false;
  grpcRequest(c, req, {.quiet = true})
      .then([out](const typename C::Response& r) { out->value = r; })
      .fail([out](const GatewayError& e) { out->error = e; })
      .finally([&done] { done = true; });
  EXPECT_TRUE(waitFor([&] { return done; }, 20000));
  return *out;
}

// The same, for tests that only need the reply: nullopt on an error, whose text goes to `error`.
template <typename C>
std::optional<typename C::Response> reply(C c, const typename C::Request& req, std::string* error = nullptr) {
  auto result = call(c, req);
  if (result.error && error) *error = result.error->envelope.errmsg();
  return std::move(result.value);
}

class ServiceFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    setGatewayHost(nullptr);
    gateway_.reset();
  }
  // A fresh gateway with these options on a free port (the one before is dropped), which the
  // app's requests go to from now on, without a session.
  void startGateway(local_gateway::GatewayOptions options) {
    ensureApp();
    setGatewayHost(nullptr);
    gateway_.reset();
    options.port = 0;
    gateway_ = std::make_unique<local_gateway::LocalGateway>(std::move(options));
    ASSERT_TRUE(gateway_->start());
    host_ = std::make_shared<FakeHost>();
    host_->endpointAddress = gateway_->endpoint();
    setGatewayHost(host_);
  }

  std::unique_ptr<local_gateway::LocalGateway> gateway_;
  std::shared_ptr<FakeHost> host_;
};

}  // namespace velkan::gateway::testing
