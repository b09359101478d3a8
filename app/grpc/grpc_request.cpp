#include "grpc/grpc_request.h"

#include <chrono>

#include <grpcpp/grpcpp.h>
#include <spdlog/spdlog.h>

#include "command/wire.h"
#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"
#include "grpc/channel.h"
#include "grpc/gateway_host.h"
#include "grpc/request_scope.h"
#include "grpc/transport_util.h"

namespace velkan::gateway {

using goproto::quant::msg::Msg;

std::optional<RelaySelector> RelaySelector::fromValue(std::int64_t value) {
  if (!isRelaySelector(value)) return std::nullopt;
  return RelaySelector(static_cast<std::uint32_t>(value));
}

namespace detail {

namespace {

struct UnaryExchange {
  grpc::ClientContext context;
  Msg request;
  Msg reply;
  std::shared_ptr<GatewayStub> stub;
};

using Done = std::function<void(const GatewayError*)>;

void fail(const Done& done, const GatewayError& error) { done(&error); }

// A failed call that never left: its channel had no connection when the call started, and
// still had none when it failed, the attempt to make one having been refused or still being
// under way. A call that began on a working connection, or whose channel had one by the end,
// may have reached the gateway.
bool neverConnected(const grpc::Status& status, grpc_connectivity_state atStart, grpc_connectivity_state atEnd) {
  const auto code = status.error_code();
  if (code != grpc::StatusCode::UNAVAILABLE && code != grpc::StatusCode::DEADLINE_EXCEEDED) return false;
  if (atStart == GRPC_CHANNEL_READY) return false;
  return atEnd == GRPC_CHANNEL_TRANSIENT_FAILURE || atEnd == GRPC_CHANNEL_CONNECTING;
}

void failMalformed(const Done& done, bool quiet, const std::string& what) {
  if (!quiet) spdlog::error("网关回复无法解析: {}", what);
  fail(done, GatewayError::malformed(what));
}

// Reads the reply by the envelope's rules; runs on the UI thread.
void readReply(const grpc::Status& status, bool unsent, const Msg& outer,
               const std::shared_ptr<google::protobuf::Message>& response, bool quiet, bool replyBodyRead,
               const Done& done) {
  if (!status.ok()) {
    if (!quiet) spdlog::error("网络错误，请稍后重试");
    return fail(done, GatewayError::transport(status.error_code(), status.error_message(), unsent));
  }

  auto host = gatewayHost();
  if (!quiet && host && host->sessionToken() && outer.code() == kSessionEndedCode) {
    // The token never reaches the log.
    spdlog::info("登录验证失败: ");
    auto error = GatewayError::gate(outer);
    host->showAlert("登录验证失败，请重新登录", [host, error, done] {
      host->logout();
      done(&error);
    });
    return;
  }

  if (outer.errmsg() == kSuccessText) {
    goproto::quant::qgate::QGateRsp wrapper;
    if (!wrapper.ParseFromString(outer.body())) return failMalformed(done, quiet, wrapper.GetTypeName());
    const Msg& inner = wrapper.msg();
    if (!quiet) spdlog::info("grpcResponse: {}", inner.cmd());
    if (inner.errmsg() == kSuccessText) {
      if (!response->ParseFromString(inner.body())) {
        if (replyBodyRead) return failMalformed(done, quiet, response->GetTypeName());
        response->Clear();  // nobody reads it, so the envelope's success stands
      }
      return done(nullptr);
    }
    if (!inner.errmsg().empty()) {
      if (!quiet && host) host->showErrorToast(trimmed(inner.errmsg()));
      return fail(done, GatewayError::command(inner));
    }
    if (!quiet) spdlog::error("未知请求错误");
    return fail(done, GatewayError::command(inner));
  }

  if (!quiet) spdlog::error("网关错误：{}", outer.errmsg());
  fail(done, GatewayError::gate(outer));
}

}  // namespace

void sendUnary(const UnaryCommand& command, const google::protobuf::Message& request,
               std::shared_ptr<google::protobuf::Message> response, bool quiet,
               std::function<void(const GatewayError*)> done) {
  openUiGate();
  // A poll's run lasts until its requests are answered: this one settles after its caller has it.
  if (auto settled = joinRequestScope()) {
    done = [done = std::move(done), settled = std::move(settled)](const GatewayError* e) {
      struct Settle {
        const std::function<void()>& settled;
        ~Settle() { settled(); }
      } settle{settled};
      done(e);
    };
  }
  if (!quiet) {
    spdlog::info("grpcRequest {}\n{}", command.name, requestLogText(request));
    if (!command.serverAddr.empty()) spdlog::info("serverAddr: {}", command.serverAddr);
  }

  Msg inner;
  inner.set_body(request.SerializeAsString());
  inner.set_bigcmd(command.selector);
  inner.set_cmd(command.number);
  if (!command.serverAddr.empty()) inner.set_serveraddr(command.serverAddr);
  if (auto host = gatewayHost()) {
    if (auto token = host->sessionToken()) {
      auto* login = inner.mutable_logininfo();
      login->set_token(*token);
      login->set_bundleidentifier(host->packageName());
      login->set_guid(host->deviceId());
      login->set_clienttype(goproto::quant::msg::CLIENT_TYPE_WINDOWS);
      login->set_platformtype(goproto::quant::msg::PLATFORM_TYPE_UNKNOW);
    }
  }
  goproto::quant::qgate::QGateReq wrapper;
  *wrapper.mutable_msg() = std::move(inner);

  auto exchange = std::make_shared<UnaryExchange>();
  exchange->request.set_body(wrapper.SerializeAsString());
  exchange->request.set_bigcmd(kSelectorQGate);
  exchange->request.set_cmd(kUnaryOuterCmd);

  std::string channelError;
  std::shared_ptr<grpc::Channel> channel;
  auto stub = gatewayStub(currentEndpoint(), &channelError, &channel);
  if (!stub) {
    // Reported like any transport failure, and still asynchronously.
    postToUi([quiet, done, channelError] {
      if (!quiet) spdlog::error("网络错误，请稍后重试");
      fail(done, GatewayError::rejected(channelError));
    });
    return;
  }

  // A deadline keeps polls from piling up behind a gateway that stopped answering.
  exchange->context.set_deadline(std::chrono::system_clock::now() +
                                 command.deadline.value_or(transportSettings().unaryDeadline));
  exchange->stub = std::move(stub);
  // What the channel knows tells a call that never left from one that may have arrived; it is
  // read again the moment the call fails, before anything else can connect it.
  const grpc_connectivity_state atStart = channel->GetState(false);
  exchange->stub->async()->Request(
      &exchange->context, &exchange->request, &exchange->reply,
      [exchange, channel, atStart, response, quiet, replyBodyRead = command.replyBodyRead, done](grpc::Status status) {
        const bool unsent = !status.ok() && neverConnected(status, atStart, channel->GetState(false));
        postToUi([exchange, status, unsent, response, quiet, replyBodyRead, done] {
          readReply(status, unsent, exchange->reply, response, quiet, replyBodyRead, done);
        });
      });
}

}  // namespace detail

}  // namespace velkan::gateway
