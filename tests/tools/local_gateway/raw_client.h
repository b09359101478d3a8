/*
 * Talks to the local gateway with raw gRPC. The request is serialized into an inner Msg, which is
 * wrapped in a QGateReq inside an outer Msg with a fixed cmd and bigcmd, then sent through the
 * stub's Request call. The reply body is parsed as a QGateRsp to recover the inner reply.
 */
#pragma once
// The local gateway spoken to with bare gRPC calls, so that it is checked on its own, without the
// app's request function.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <grpcpp/grpcpp.h>

#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"

namespace velkan::local_gateway {

class Client {
 public:
  using Msg = goproto::quant::msg::Msg;

  // Opens a channel to endpoint without TLS.
  explicit Client(const std::string& endpoint)
      : stub_(goproto::quant::gateway_rpc::GatewayRpc::NewStub(
            grpc::CreateChannel(endpoint, grpc::InsecureChannelCredentials()))) {}

  // Returns the outer reply; *inner gets the inner reply when there is one.
  Msg send(std::uint32_t selector, std::uint32_t cmd, const google::protobuf::Message& req, Msg* inner,
           const std::string& token = {}, const std::string& serverAddr = {}) {
    Msg in;
    in.set_cmd(cmd);
    in.set_bigcmd(selector);
    in.set_body(req.SerializeAsString());
    if (!serverAddr.empty()) in.set_serveraddr(serverAddr);
    if (!token.empty()) in.mutable_logininfo()->set_token(token);
    goproto::quant::qgate::QGateReq wrapper;
    *wrapper.mutable_msg() = in;
    Msg outer;
    outer.set_cmd(1001);
    outer.set_bigcmd(10);
    outer.set_body(wrapper.SerializeAsString());
    Msg reply;
    grpc::ClientContext context;
    // Each call gives up after five seconds.
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(5));
    // The call's gRPC status is kept in the public status member for the caller to inspect.
    status = stub_->Request(&context, outer, &reply);
    goproto::quant::qgate::QGateRsp rsp;
    // When the body does not parse, *inner is left unchanged.
    if (inner && rsp.ParseFromString(reply.body())) *inner = rsp.msg();
    return reply;
  }
  template <typename C>
  std::optional<typename C::Response> call(C, std::uint32_t selector, const typename C::Request& req,
                                           const std::string& token = {}, Msg* innerOut = nullptr,
                                           const std::string& serverAddr = {}) {
    Msg inner;
    Msg outer = send(selector, C::number, req, &inner, token, serverAddr);
    if (innerOut) *innerOut = inner;
    // Success needs both the outer and the inner errmsg to be "suc". Otherwise, or when the inner
    // body does not parse as C::Response, the result is nullopt.
    if (outer.errmsg() != "suc" || inner.errmsg() != "suc") return std::nullopt;
    typename C::Response rsp;
    if (!rsp.ParseFromString(inner.body())) return std::nullopt;
    return rsp;
  }
  grpc::Status status;

 private:
  std::unique_ptr<goproto::quant::gateway_rpc::GatewayRpc::Stub> stub_;
};

}  // namespace velkan::local_gateway
