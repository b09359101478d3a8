#pragma once
// The one error type of gateway calls.

#include <cstdint>
#include <string>

#include "goproto/quant/msg/msg.pb.h"

namespace velkan::gateway {

struct GatewayError {
  enum class Kind {
    Transport,  // no connection, a gRPC error status, a failed TLS handshake, a deadline
    Gate,       // the outer envelope reported a failure (envelope holds it)
    Command,    // the inner envelope reported a failure (envelope holds it)
    Malformed,  // a reply body that does not decode
    Timeout,    // a stream request that got no reply in time
    Rejected,   // the call could not be made (bad endpoint, stream not usable)
  };

  Kind kind = Kind::Transport;
  int status = 0;                     // grpc::StatusCode for Transport
  std::string text;                   // transport message or a short description; envelope errors use errMsg
  goproto::quant::msg::Msg envelope;  // the envelope at which reading stopped (Gate, Command)
  // Transport only: the call never had a connection to the gateway (it was refused, or never
  // came up), so nothing of the request left this machine.
  bool unsent = false;

  bool isEnvelope() const { return kind == Kind::Gate || kind == Kind::Command; }
  // The request may have been carried out all the same: the connection failed once it was sent,
  // or the answer did not decode or came too late. Not when it never had a connection.
  bool outcomeUnknown() const {
    return (kind == Kind::Transport && !unsent) || kind == Kind::Malformed || kind == Kind::Timeout;
  }
  std::uint32_t code() const { return envelope.code(); }
  // A human-readable summary for logs: never includes reply payloads.
  std::string describe() const;

  static GatewayError transport(int status, std::string message, bool unsent = false);
  static GatewayError gate(goproto::quant::msg::Msg outer);
  static GatewayError command(goproto::quant::msg::Msg inner);
  static GatewayError malformed(std::string what);
  static GatewayError timeout(std::string what);
  static GatewayError rejected(std::string why);
};

}  // namespace velkan::gateway
