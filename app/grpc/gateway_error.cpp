/*
 * Builds two texts from a gateway failure. describe writes a log line from the kind, status, flags
 * and envelope fields. userMessage picks one of the fixed user texts, or the envelope's own
 * trimmed error text. The static constructors set kind and text through make and fill only the
 * fields that their kind uses. A TLS failure is recognised only by words in gRPC's status text, so
 * that check comes before the status codes are looked at.
 */
#include "grpc/gateway_error.h"

#include <algorithm>
#include <cctype>

#include <grpcpp/support/status.h>

#include "command/wire.h"
#include "grpc/transport_util.h"

namespace velkan::gateway {

std::string GatewayError::describe() const {
  switch (kind) {
    case Kind::Transport:
      // Example: transport(14, "refused", true) with tls set gives "transport error 14 (never
      // connected) (TLS): refused".
      return "transport error " + std::to_string(status) + (unsent ? " (never connected)" : "") +
             (tls ? " (TLS)" : "") + ": " + text;
    case Kind::Gate:
      return "gate error (code " + std::to_string(envelope.code()) + "): " + envelope.errmsg();
    case Kind::Command:
      return "command error (cmd " + std::to_string(envelope.cmd()) + ", code " + std::to_string(envelope.code()) +
             "): " + envelope.errmsg();
    case Kind::Malformed:
      return "malformed reply: " + text;
    case Kind::Timeout:
      return "no reply: " + text;
    case Kind::Rejected:
      return "not sent: " + text;
  }
  // Reached only for a kind value outside the enumerators.
  return text;
}

namespace {

GatewayError make(GatewayError::Kind kind, std::string text) {
  GatewayError e;
  e.kind = kind;
  e.text = std::move(text);
  return e;
}

bool mentions(const std::string& text, std::string_view word) {
  // Case-insensitive substring search; bytes pass through unsigned char so that non-ASCII bytes
  // never reach tolower as negative values.
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

// gRPC says what went wrong with a TLS connection only in its English status text.
bool handshakeFailed(const GatewayError& e) {
  return e.tls && (mentions(e.text, "handshake") || mentions(e.text, "ssl") || mentions(e.text, "certificate"));
}

std::string transportMessage(const GatewayError& e) {
  const auto code = static_cast<grpc::StatusCode>(e.status);
  if (handshakeFailed(e)) {
    // A certificate that fails the checks, or a peer that answered the TLS greeting with
    // something else: a gateway serving plaintext at an address that is reached over TLS.
    if (mentions(e.text, "certificate")) return std::string(kCertificateRefusedText);
    return std::string(kTlsMissingText);
  }
  // A deadline on a call that never connected reads as unreachable, not as slow; UNAVAILABLE after
  // a connection falls through to the general network text.
  if (code == grpc::StatusCode::DEADLINE_EXCEEDED) return std::string(e.unsent ? kUnreachableText : kDeadlineText);
  if (code == grpc::StatusCode::UNAVAILABLE && e.unsent) return std::string(kUnreachableText);
  return std::string(kNetworkErrorText);
}

std::string envelopeMessage(const GatewayError& e) {
  // A Gate refusal with kSessionEndedCode gets the fixed session text, even when its errmsg is
  // empty.
  if (e.kind == GatewayError::Kind::Gate && e.code() == kSessionEndedCode) return std::string(kSessionEndedText);
  const std::string text = detail::trimmed(e.envelope.errmsg());
  // An envelope that does not say why it failed is no answer that can be read.
  if (text.empty()) return std::string(kMalformedReplyText);
  // Only Gate texts get the prefix; Command texts are shown as the gateway wrote them, trimmed.
  if (e.kind == GatewayError::Kind::Gate) return std::string(kGateErrorPrefix) + text;
  return text;
}

}  // namespace

std::string userMessage(const GatewayError& e) {
  switch (e.kind) {
    case GatewayError::Kind::Transport:
      return transportMessage(e);
    case GatewayError::Kind::Gate:
    case GatewayError::Kind::Command:
      return envelopeMessage(e);
    case GatewayError::Kind::Malformed:
      return std::string(kMalformedReplyText);
    case GatewayError::Kind::Timeout:
      return std::string(kNoReplyText);
    case GatewayError::Kind::Rejected:
      return std::string(kNotSentText);
  }
  return std::string(kNetworkErrorText);
}

GatewayError GatewayError::transport(int status, std::string message, bool unsent) {
  GatewayError e = make(Kind::Transport, std::move(message));
  e.status = status;
  e.unsent = unsent;
  return e;
}

GatewayError GatewayError::gate(goproto::quant::msg::Msg outer) {
  GatewayError e = make(Kind::Gate, outer.errmsg());
  e.envelope = std::move(outer);
  return e;
}

GatewayError GatewayError::command(goproto::quant::msg::Msg inner) {
  GatewayError e = make(Kind::Command, inner.errmsg());
  e.envelope = std::move(inner);
  return e;
}

// When no envelope decoded, the default empty one stays, and code() then reads 0.
GatewayError GatewayError::malformed(std::string what, goproto::quant::msg::Msg envelope) {
  GatewayError e = make(Kind::Malformed, std::move(what));
  e.envelope = std::move(envelope);
  return e;
}
GatewayError GatewayError::timeout(std::string what) { return make(Kind::Timeout, std::move(what)); }
GatewayError GatewayError::rejected(std::string why) { return make(Kind::Rejected, std::move(why)); }

}  // namespace velkan::gateway
