#pragma once
// A benchmark's stand-in for one app on the local gateway program: the tests' bare client on a
// connection of its own, with a deadline a loaded gateway can meet, that says why a call failed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "local_gateway/raw_client.h"

namespace velkan::bench {

class GatewayClient {
 public:
  GatewayClient(const std::string& endpoint, int id) : client_(endpoint, std::chrono::seconds(60), id + 1) {}

  // The reply, or nullopt with *error set.
  template <typename C>
  std::optional<typename C::Response> call(C c, std::uint32_t selector, const typename C::Request& req,
                                           std::string* error = nullptr, const std::string& serverAddr = {}) {
    local_gateway::Client::Msg inner;
    auto out = client_.call(c, selector, req, token, &inner, serverAddr);
    if (!out && error)
      *error = client_.status.ok() ? client_.outerError + " " + inner.errmsg() : client_.status.error_message();
    return out;
  }

  std::string token;

 private:
  local_gateway::Client client_;
};

}  // namespace velkan::bench
