#pragma once
// The local gateway spoken to with bare gRPC calls, so that it is checked (tests) and loaded
// (benchmarks) on its own, without the app's request function.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <grpcpp/grpcpp.h>

#include "command/wire.h"
#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"

namespace velkan::local_gateway {

class Client {
 public:
  using Msg = goproto::quant::msg::Msg;

  // `connection` other than 0 gives the client a connection of its own, as each app has, where
  // clients would otherwise share one.
  explicit Client(const std::string& endpoint, std::chrono::seconds deadline = std::chrono::seconds(5),
                  int connection = 0)
      : deadline_(deadline) {
    grpc::ChannelArguments args;
    if (connection != 0) args.SetInt("velkan.raw_client", connection);
    stub_ = goproto::quant::gateway_rpc::GatewayRpc::NewStub(
        grpc::CreateCustomChannel(endpoint, grpc::InsecureChannelCredentials(), args));
  }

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
    outer.set_cmd(gateway::kUnaryOuterCmd);
    outer.set_bigcmd(gateway::kSelectorQGate);
    outer.set_body(wrapper.SerializeAsString());
    Msg reply;
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + deadline_);
    status = stub_->Request(&context, outer, &reply);
    goproto::quant::qgate::QGateRsp rsp;
    if (inner && rsp.ParseFromString(reply.body())) *inner = rsp.msg();
    return reply;
  }
  template <typename C>
  std::optional<typename C::Response> call(C, std::uint32_t selector, const typename C::Request& req,
                                           const std::string& token = {}, Msg* innerOut = nullptr,
                                           const std::string& serverAddr = {}) {
    Msg inner;
    Msg outer = send(selector, C::number, req, &inner, token, serverAddr);
    outerError = outer.errmsg();
    if (innerOut) *innerOut = inner;
    if (outer.errmsg() != gateway::kSuccessText || inner.errmsg() != gateway::kSuccessText) return std::nullopt;
    typename C::Response rsp;
    if (!rsp.ParseFromString(inner.body())) return std::nullopt;
    return rsp;
  }
  // Of the last call: the transport's status, and the outer envelope's error text.
  grpc::Status status;
  std::string outerError;

 private:
  std::chrono::seconds deadline_;
  std::unique_ptr<goproto::quant::gateway_rpc::GatewayRpc::Stub> stub_;
};

}  // namespace velkan::local_gateway
