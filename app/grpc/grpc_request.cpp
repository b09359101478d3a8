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
#include "grpc/reachability.h"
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
  grpc::ByteBuffer request;
  grpc::ByteBuffer replyBytes;
  Msg reply;
  bool replyDecoded = false;
  std::shared_ptr<GatewayStub> stub;
};

using Done = std::function<void(const GatewayError*)>;

void fail(const Done& done, const GatewayError& error) { done(&error); }

// What the request function tells about a failure: `quiet` calls nothing; a call the user
// started (a press the user waits on) always says on screen why it failed, once, even when
// quiet.
struct Reporting {
  bool quiet = false;
  bool userStarted = false;
};

// Fails the call; a failure of a call the user started that nothing has shown yet is shown
// in the app's words.
void failShown(const Done& done, const GatewayError& error, Reporting reporting, bool shown = false) {
  if (reporting.userStarted && !shown)
    if (auto host = gatewayHost()) host->showErrorToast(userMessage(error));
  fail(done, error);
}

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

void failMalformed(const Done& done, Reporting reporting, const std::string& what, Msg envelope = {}) {
  if (!reporting.quiet) spdlog::error("网关回复无法解析: {}", what);
  failShown(done, GatewayError::malformed(what, std::move(envelope)), reporting);
}

// An envelope that says neither "suc" nor, in words, why it failed tells nothing: it is no
// answer that can be read, not the gateway's refusal. (An envelope cut short between two fields
// decodes, into one without the text that came last.)
bool saysNothing(const Msg& envelope) { return trimmed(envelope.errmsg()).empty(); }

void failSayingNothing(const Done& done, Reporting reporting, Msg envelope) {
  failMalformed(done, reporting, envelope.GetTypeName() + " without \"suc\" or an error text", std::move(envelope));
}

// The outer envelope reported a failure.
void failGate(const Done& done, Reporting reporting, const Msg& outer) {
  if (!reporting.quiet) spdlog::error("{}{}", kGateErrorPrefix, outer.errmsg());
  failShown(done, GatewayError::gate(outer), reporting);
}

// Reads the reply by the envelope's rules; runs on the UI thread. `sentToken` is the session
// token the call carried; `sendAgain`, when given, sends the call once more.
void readReply(const grpc::Status& status, bool unsent, bool tls, const Msg& outer, bool decoded,
               const std::shared_ptr<google::protobuf::Message>& response, Reporting reporting, bool replyBodyRead,
               const std::string& sentToken, const std::function<void()>& sendAgain,
               const std::function<bool(const google::protobuf::Message&)>& answers, const Done& done) {
  const bool quiet = reporting.quiet;
  if (!status.ok()) {
    if (!quiet) spdlog::error("{}", kNetworkErrorText);
    auto error = GatewayError::transport(status.error_code(), status.error_message(), unsent);
    error.tls = tls;
    return failShown(done, error, reporting);
  }
  if (!decoded) return failMalformed(done, reporting, outer.GetTypeName());

  auto host = gatewayHost();
  if (!quiet && host && host->sessionToken() && outer.code() == kSessionEndedCode) {
    // A refusal of a token that the session renews says nothing of the session: the gateway
    // refused the call before carrying it out, and it goes again with the renewed token.
    using Refusal = GatewayHost::TokenRefusal;
    switch (host->tokenRefusal(sentToken)) {
      case Refusal::RenewedSince:
        if (sendAgain) return sendAgain();
        return failGate(done, reporting, outer);
      case Refusal::Renewing:
        if (!sendAgain) return failGate(done, reporting, outer);
        return host->afterRenewal([host, sentToken, sendAgain, done, reporting, outer] {
          if (host->tokenRefusal(sentToken) == Refusal::RenewedSince) return sendAgain();
          failGate(done, reporting, outer);
        });
      case Refusal::Ignored:
        return failGate(done, reporting, outer);
      case Refusal::EndsSession:
        break;
    }
    // The token never reaches the log.
    spdlog::info("登录验证失败: ");
    auto error = GatewayError::gate(outer);
    host->showAlert(std::string(kSessionEndedText), [host, error, done] {
      host->logout();
      done(&error);
    });
    return;
  }

  if (outer.errmsg() == kSuccessText) {
    goproto::quant::qgate::QGateRsp wrapper;
    if (!wrapper.ParseFromString(outer.body())) return failMalformed(done, reporting, wrapper.GetTypeName());
    const Msg& inner = wrapper.msg();
    if (!quiet) spdlog::info("grpcResponse: {}", inner.cmd());
    if (inner.errmsg() == kSuccessText) {
      if (!response->ParseFromString(inner.body())) {
        if (replyBodyRead) return failMalformed(done, reporting, response->GetTypeName());
        response->Clear();  // nobody reads it, so the envelope's success stands
      }
      // Bytes that decode as the reply but answer something else were not this reply.
      if (answers && !answers(*response))
        return failMalformed(done, reporting, response->GetTypeName() + " that does not answer the request");
      return done(nullptr);
    }
    if (saysNothing(inner)) return failSayingNothing(done, reporting, inner);
    const bool toasted = !quiet && host;
    if (toasted) host->showErrorToast(trimmed(inner.errmsg()));
    return failShown(done, GatewayError::command(inner), reporting, toasted);
  }

  // The gateway's word on a session it no longer knows stands without a text.
  if (saysNothing(outer) && outer.code() != kSessionEndedCode) return failSayingNothing(done, reporting, outer);
  failGate(done, reporting, outer);
}

}  // namespace

namespace {

// One call as it is sent, kept to send it again.
struct OutgoingCall {
  UnaryCommand command;
  std::string body;  // the encoded request
  std::shared_ptr<google::protobuf::Message> response;
  Reporting reporting;
  Done done;
};

// Sends the call with the session token of the moment; `again`: this is its second sending.
void sendCall(const std::shared_ptr<const OutgoingCall>& call, bool again) {
  const UnaryCommand& command = call->command;
  const Reporting reporting = call->reporting;
  const Done& done = call->done;
  const auto response = call->response;
  Msg inner;
  inner.set_body(call->body);
  inner.set_bigcmd(command.selector);
  inner.set_cmd(command.number);
  if (!command.serverAddr.empty()) inner.set_serveraddr(command.serverAddr);
  std::string sentToken;
  if (auto host = gatewayHost()) {
    if (auto token = host->sessionToken()) {
      sentToken = *token;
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

  Msg outer;
  outer.set_body(wrapper.SerializeAsString());
  outer.set_bigcmd(kSelectorQGate);
  outer.set_cmd(kUnaryOuterCmd);
  auto exchange = std::make_shared<UnaryExchange>();
  bool ownBuffer = false;
  grpc::SerializationTraits<Msg>::Serialize(outer, &exchange->request, &ownBuffer);

  std::string channelError;
  std::shared_ptr<grpc::Channel> channel;
  const EndpointSetting endpoint = currentEndpoint();
  auto stub = gatewayStub(endpoint, &channelError, &channel);
  if (!stub) {
    // Reported like any transport failure, and still asynchronously.
    postToUi([reporting, done, channelError] {
      if (!reporting.quiet) spdlog::error("{}", kNetworkErrorText);
      failShown(done, GatewayError::rejected(channelError), reporting);
    });
    return;
  }
  const auto parsed = parseEndpoint(endpoint.address);
  const bool tls = parsed && !usesPlaintext(*parsed, endpoint.allowPlaintext);

  // A deadline keeps polls from piling up behind a gateway that stopped answering.
  exchange->context.set_deadline(std::chrono::system_clock::now() +
                                 command.deadline.value_or(transportSettings().unaryDeadline));
  exchange->stub = std::move(stub);
  // What the channel knows tells a call that never left from one that may have arrived; it is
  // read again the moment the call fails, before anything else can connect it.
  const grpc_connectivity_state atStart = channel->GetState(false);
  std::function<void()> sendAgain;
  if (!again) sendAgain = [call] { sendCall(call, true); };
  exchange->stub->UnaryCall(
      &exchange->context, requestMethodPath(), grpc::StubOptions(), &exchange->request, &exchange->replyBytes,
      [exchange, channel, atStart, tls, response, reporting, replyBodyRead = command.replyBodyRead,
       answers = command.answers, sentToken, sendAgain, done](grpc::Status status) {
        const bool unsent = !status.ok() && neverConnected(status, atStart, channel->GetState(false));
        if (status.ok())
          exchange->replyDecoded =
              grpc::SerializationTraits<Msg>::Deserialize(&exchange->replyBytes, &exchange->reply).ok();
        postToUi(
            [exchange, status, unsent, tls, response, reporting, replyBodyRead, answers, sentToken, sendAgain, done] {
              // Whether the gateway answers is known once the reply has been read: one that cannot
              // be read is no answer.
              readReply(status, unsent, tls, exchange->reply, exchange->replyDecoded, response, reporting,
                        replyBodyRead, sentToken, sendAgain, answers, [done](const GatewayError* e) {
                          reachability()->callEnded(e);
                          done(e);
                        });
            });
      });
}

}  // namespace

void sendUnary(const UnaryCommand& command, const google::protobuf::Message& request,
               std::shared_ptr<google::protobuf::Message> response, bool quiet, bool userStarted,
               std::function<void(const GatewayError*)> done) {
  openUiGate();
  const Reporting reporting{quiet, userStarted};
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
  sendCall(std::make_shared<const OutgoingCall>(
               OutgoingCall{command, request.SerializeAsString(), std::move(response), reporting, std::move(done)}),
           /*again*/ false);
}

}  // namespace detail

}  // namespace velkan::gateway
