#include "grpc/gateway_host.h"

#include "grpc/gateway_error.h"

namespace velkan::gateway {

namespace {
std::shared_ptr<GatewayHost>& hostSlot() {
  static std::shared_ptr<GatewayHost> host;
  return host;
}
}  // namespace

void setGatewayHost(std::shared_ptr<GatewayHost> host) { hostSlot() = std::move(host); }
std::shared_ptr<GatewayHost> gatewayHost() { return hostSlot(); }

std::string GatewayError::describe() const {
  switch (kind) {
    case Kind::Transport:
      return "transport error " + std::to_string(status) + (unsent ? " (never connected)" : "") + ": " + text;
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
  return text;
}

namespace {
GatewayError make(GatewayError::Kind kind, std::string text) {
  GatewayError e;
  e.kind = kind;
  e.text = std::move(text);
  return e;
}
}  // namespace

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

GatewayError GatewayError::malformed(std::string what) { return make(Kind::Malformed, std::move(what)); }
GatewayError GatewayError::timeout(std::string what) { return make(Kind::Timeout, std::move(what)); }
GatewayError GatewayError::rejected(std::string why) { return make(Kind::Rejected, std::move(why)); }

}  // namespace velkan::gateway
