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
      return "transport error " + std::to_string(status) + ": " + text;
    case Kind::Gate:
      return "gate error (code " + std::to_string(envelope.code()) + "): " + envelope.errmsg();
    case Kind::Command:
      return "command error (cmd " + std::to_string(envelope.cmd()) + ", code " +
             std::to_string(envelope.code()) + "): " + envelope.errmsg();
    case Kind::Malformed:
      return "malformed reply: " + text;
    case Kind::Timeout:
      return "no reply: " + text;
    case Kind::Rejected:
      return "not sent: " + text;
  }
  return text;
}

GatewayError GatewayError::transport(int status, std::string message) {
  GatewayError e;
  e.kind = Kind::Transport;
  e.status = status;
  e.text = std::move(message);
  return e;
}

GatewayError GatewayError::gate(goproto::quant::msg::Msg outer) {
  GatewayError e;
  e.kind = Kind::Gate;
  e.text = outer.errmsg();
  e.envelope = std::move(outer);
  return e;
}

GatewayError GatewayError::command(goproto::quant::msg::Msg inner) {
  GatewayError e;
  e.kind = Kind::Command;
  e.text = inner.errmsg();
  e.envelope = std::move(inner);
  return e;
}

GatewayError GatewayError::malformed(std::string what) {
  GatewayError e;
  e.kind = Kind::Malformed;
  e.text = std::move(what);
  return e;
}

GatewayError GatewayError::timeout(std::string what) {
  GatewayError e;
  e.kind = Kind::Timeout;
  e.text = std::move(what);
  return e;
}

GatewayError GatewayError::rejected(std::string why) {
  GatewayError e;
  e.kind = Kind::Rejected;
  e.text = std::move(why);
  return e;
}

}  // namespace velkan::gateway
