#pragma once
// The one error type of gateway calls.

#include <cstdint>
#include <string>
#include <string_view>

#include "goproto/quant/msg/msg.pb.h"

namespace velkan::gateway {

struct GatewayError {
  enum class Kind {
    Transport,  // no connection, a gRPC error status, a failed TLS handshake, a deadline
    Gate,       // the outer envelope reported a failure (envelope holds it)
    Command,    // the inner envelope reported a failure (envelope holds it)
    Malformed,  // a reply that cannot be read: bytes that do not decode, an envelope that says nothing
    Timeout,    // a stream request that got no reply in time
    Rejected,   // the call could not be made (bad endpoint, stream not usable)
  };

  Kind kind = Kind::Transport;
  int status = 0;                     // grpc::StatusCode for Transport
  std::string text;                   // transport message or a short description; envelope errors use errMsg
  // The envelope at which reading stopped: Gate, Command, and Malformed when an envelope decoded
  // but said neither "suc" nor, in words, why it failed.
  goproto::quant::msg::Msg envelope;
  // Transport only: the call never had a connection to the gateway (it was refused, or never
  // came up), so nothing of the request left this machine.
  bool unsent = false;
  // Transport only: the call went over TLS (the gateway is not on this machine).
  bool tls = false;

  bool isEnvelope() const { return kind == Kind::Gate || kind == Kind::Command; }
  // The request may have been carried out all the same: the connection failed once it was sent,
  // or the answer did not decode or came too late. Not when it never had a connection.
  bool outcomeUnknown() const {
    return (kind == Kind::Transport && !unsent) || kind == Kind::Malformed || kind == Kind::Timeout;
  }
  std::uint32_t code() const { return envelope.code(); }
  // A summary for logs, with the transport's own details: never includes reply payloads.
  // Screens show userMessage instead.
  std::string describe() const;

  static GatewayError transport(int status, std::string message, bool unsent = false);
  static GatewayError gate(goproto::quant::msg::Msg outer);
  static GatewayError command(goproto::quant::msg::Msg inner);
  static GatewayError malformed(std::string what, goproto::quant::msg::Msg envelope = {});
  static GatewayError timeout(std::string what);
  static GatewayError rejected(std::string why);
};

// What the app tells the user about a failure, in its own words: why the gateway could not be
// reached or read, or the gateway's own error text. Whatever a screen shows about a failed
// call comes from here; the transport's texts stay in the log.
std::string userMessage(const GatewayError& error);

// The words of userMessage, and what a list or chart shows in place of rows that could not be
// loaded (an empty list says "暂无数据"; a failed load must not look like one).
inline constexpr std::string_view kUnreachableText = "无法连接网关，请检查网络或网关地址";
inline constexpr std::string_view kDeadlineText = "网关响应超时，请稍后重试";
inline constexpr std::string_view kCertificateRefusedText = "网关证书未通过验证，已拒绝连接";
inline constexpr std::string_view kTlsMissingText = "网关未提供加密连接（TLS），非本机网关不以明文连接";
inline constexpr std::string_view kNetworkErrorText = "网络错误，请稍后重试";
inline constexpr std::string_view kMalformedReplyText = "网关回复无法解析，请稍后重试";
inline constexpr std::string_view kNoReplyText = "网关未回复，请稍后重试";
inline constexpr std::string_view kNotSentText = "请求未能发出，请检查网关地址设置";
inline constexpr std::string_view kGateErrorPrefix = "网关错误：";
inline constexpr std::string_view kSessionEndedText = "登录验证失败，请重新登录";
inline constexpr std::string_view kLoadFailedText = "数据加载失败";

}  // namespace velkan::gateway
