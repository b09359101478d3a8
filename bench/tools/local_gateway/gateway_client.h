#pragma once
// A benchmark's stand-in for one app on the local gateway program: bare gateway envelopes on a
// gRPC channel of its own.

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "command/wire.h"
#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"

namespace velkan::bench {

// One app's connection: a channel of its own, as each app has.
class GatewayClient {
 public:
  explicit GatewayClient(const std::string& endpoint, int id) {
    grpc::ChannelArguments args;
    args.SetInt("velkan.bench_client", id);  // a connection of its own, as each app has
    stub_ = goproto::quant::gateway_rpc::GatewayRpc::NewStub(
        grpc::CreateCustomChannel(endpoint, grpc::InsecureChannelCredentials(), args));
  }

  // The reply, or nullopt with *error set.
  template <typename C>
  std::optional<typename C::Response> call(C, std::uint32_t selector, const typename C::Request& req,
                                           std::string* error = nullptr, const std::string& serverAddr = {}) {
    goproto::quant::msg::Msg inner;
    inner.set_cmd(C::number);
    inner.set_bigcmd(selector);
    inner.set_body(req.SerializeAsString());
    if (!serverAddr.empty()) inner.set_serveraddr(serverAddr);
    if (!token.empty()) inner.mutable_logininfo()->set_token(token);
    goproto::quant::qgate::QGateReq wrapper;
    *wrapper.mutable_msg() = inner;
    goproto::quant::msg::Msg outer;
    outer.set_cmd(gateway::kUnaryOuterCmd);
    outer.set_bigcmd(gateway::kSelectorQGate);
    outer.set_body(wrapper.SerializeAsString());
    goproto::quant::msg::Msg reply;
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(60));
    const auto status = stub_->Request(&context, outer, &reply);
    goproto::quant::qgate::QGateRsp rsp;
    typename C::Response out;
    if (status.ok() && reply.errmsg() == gateway::kSuccessText && rsp.ParseFromString(reply.body()) &&
        rsp.msg().errmsg() == gateway::kSuccessText && out.ParseFromString(rsp.msg().body()))
      return out;
    if (error) *error = status.ok() ? reply.errmsg() + " " + rsp.msg().errmsg() : status.error_message();
    return std::nullopt;
  }

  std::string token;

 private:
  std::unique_ptr<goproto::quant::gateway_rpc::GatewayRpc::Stub> stub_;
};

}  // namespace velkan::bench
