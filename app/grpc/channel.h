#pragma once
// Channels to the gateway: one per endpoint and security, shared by all calls while it works.
// A channel that failed to connect is replaced by a fresh one at the next call, so every call
// after an outage tries the gateway at once instead of waiting out gRPC's growing connect
// back-off (up to two minutes).

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <grpcpp/generic/generic_stub.h>

#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "grpc/gateway_host.h"

namespace velkan::gateway {

struct Endpoint {
  std::string host;  // without brackets
  int port = 0;
  std::string target() const;  // host:port, IPv6 in brackets
};

// "host:port" or "[v6]:port"; nullopt when the text is not of that form.
std::optional<Endpoint> parseEndpoint(std::string_view text);
// True for a dotted IPv4 literal: four decimal parts from 0 to 255.
bool isIpv4Literal(std::string_view host);
// 127.0.0.0/8, ::1 and localhost: the only hosts that get plaintext by default.
bool isLoopbackHost(std::string_view host);
bool usesPlaintext(const Endpoint& endpoint, bool allowPlaintext);

// What a channel carries. The push stream has a channel of its own with keep-alive pings: a
// connection whose peer vanished without a reset would otherwise keep it open and deaf.
enum class ChannelUse { Requests, Stream };

// The shared channel for an endpoint setting; nullptr with *error set when it is unusable.
std::shared_ptr<grpc::Channel> gatewayChannel(const EndpointSetting& setting, std::string* error,
                                              ChannelUse use = ChannelUse::Requests);

// The shared client of unary calls on that channel (thread-safe, so one serves every call);
// `channel`, when given, receives the channel it calls on. It hands back the reply's bytes as they
// came: gRPC's own client passes a reply that does not decode on as a message with whatever part
// of it did, and the caller could not tell it from an envelope that was sent so.
using GatewayStub = grpc::GenericStub;
std::shared_ptr<GatewayStub> gatewayStub(const EndpointSetting& setting, std::string* error,
                                         std::shared_ptr<grpc::Channel>* channel = nullptr);
// The unary method's path, for the client above.
const std::string& requestMethodPath();

// The endpoint of the installed host, else the default.
EndpointSetting currentEndpoint();

// Transport limits; the defaults suit the app, tests shorten them.
struct TransportSettings {
  std::chrono::milliseconds unaryDeadline{30000};
  // Keep-alive pings of the push stream's channel: one after this much quiet, and the
  // connection counts as dead when its answer takes longer than the time-out.
  std::chrono::milliseconds streamKeepAlive{20000};
  std::chrono::milliseconds streamKeepAliveTimeout{10000};
  // PEM certificates trusted for TLS instead of the system's; empty: the system's (tests
  // trust a certificate of their own).
  std::string tlsRootCertificates = {};
  // gRPC's connect back-off fixed at this (its first and its longest wait); none: gRPC's own,
  // 1 s growing to 120 s. Tests set the longest to stand for an outage of any length.
  std::optional<std::chrono::milliseconds> reconnectBackoff = std::nullopt;
};
TransportSettings transportSettings();
void setTransportSettings(const TransportSettings& settings);

// Largest reply the client accepts (back-test results can be large).
inline constexpr int kMaxReceiveBytes = 64 * 1024 * 1024;

}  // namespace velkan::gateway
