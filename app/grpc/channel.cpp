#include "grpc/channel.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <mutex>
#include <tuple>

#include <grpcpp/grpcpp.h>

namespace velkan::gateway {

namespace {

bool parseNumber(std::string_view text, int max, int* out) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value > max) return false;
  *out = value;
  return true;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

std::mutex& settingsMutex() {
  static std::mutex m;
  return m;
}
TransportSettings& settingsStore() {
  static TransportSettings s;
  return s;
}

}  // namespace

std::string Endpoint::target() const {
  bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<Endpoint> parseEndpoint(std::string_view text) {
  Endpoint e;
  std::string_view portText;
  if (!text.empty() && text.front() == '[') {
    auto close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return std::nullopt;
    e.host = std::string(text.substr(1, close - 1));
    portText = text.substr(close + 2);
  } else {
    auto colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
    e.host = std::string(text.substr(0, colon));
    portText = text.substr(colon + 1);
  }
  if (e.host.empty() || !parseNumber(portText, 65535, &e.port) || e.port == 0) return std::nullopt;
  return e;
}

bool isIpv4Literal(std::string_view host) {
  int parts = 0;
  while (true) {
    auto dot = host.find('.');
    auto part = host.substr(0, dot);
    int value = 0;
    if (part.size() > 3 || !parseNumber(part, 255, &value)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4;
}

bool isLoopbackHost(std::string_view host) {
  if (equalsIgnoreCase(host, "localhost") || host == "::1") return true;
  return isIpv4Literal(host) && host.substr(0, 4) == "127.";
}

bool usesPlaintext(const Endpoint& endpoint, bool allowPlaintext) {
  return allowPlaintext || isLoopbackHost(endpoint.host);
}

namespace {

struct Connection {
  std::shared_ptr<grpc::Channel> channel;
  std::shared_ptr<GatewayStub> stub;
};

int clampedMs(std::chrono::milliseconds ms) {
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(ms.count(), 1, INT_MAX));
}

std::optional<Connection> connection(const EndpointSetting& setting, std::string* error, ChannelUse use) {
  auto endpoint = parseEndpoint(setting.address);
  if (!endpoint) {
    if (error) *error = "invalid gateway endpoint \"" + setting.address + "\"";
    return std::nullopt;
  }
  const bool plaintext = usesPlaintext(*endpoint, setting.allowPlaintext);
  const TransportSettings transport = transportSettings();
  const bool stream = use == ChannelUse::Stream;
  const int keepAlive = stream ? clampedMs(transport.streamKeepAlive) : INT_MAX;
  const int keepAliveTimeout = stream ? clampedMs(transport.streamKeepAliveTimeout) : 20 * 1000;
  const std::string roots = plaintext ? std::string() : transport.tlsRootCertificates;

  const int backoff = transport.reconnectBackoff ? clampedMs(*transport.reconnectBackoff) : 0;

  // A channel is far cheaper to reuse than to build per call; an idle one drops its
  // connection after 300 s by itself, so keeping it around holds no connection open.
  static std::mutex mutex;
  static std::map<std::tuple<std::string, bool, std::string, bool, int, int, int>, Connection> connections;
  std::lock_guard lock(mutex);
  auto key = std::make_tuple(endpoint->target(), plaintext, roots, stream, keepAlive, keepAliveTimeout, backoff);
  if (auto it = connections.find(key); it != connections.end()) {
    // A channel whose last connection attempt failed waits out a back-off that grows with
    // the length of the outage before it tries again, and fails every call meanwhile. A new
    // channel tries at once: the gateway is reached as soon as it listens again. Calls still
    // running on the old one keep it alive until they end.
    if (it->second.channel->GetState(false) != GRPC_CHANNEL_TRANSIENT_FAILURE) return it->second;
    connections.erase(it);
  }

  grpc::ChannelArguments args;
  args.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, 300 * 1000);
  args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, keepAlive);
  args.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, keepAliveTimeout);
  args.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, stream ? 1 : 0);
  // The pings must go on while the stream has nothing to send; they are what finds a
  // connection whose peer is gone.
  if (stream) args.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
  // Connections of their own: gRPC otherwise shares them (and their back-off) between
  // channels of the same settings, and the replacement would inherit the failed one's wait.
  args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
  if (backoff > 0) {
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, backoff);
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, backoff);
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, backoff);
  }
  args.SetMaxReceiveMessageSize(kMaxReceiveBytes);
  grpc::SslCredentialsOptions tls;
  tls.pem_root_certs = roots;
  auto credentials = plaintext ? grpc::InsecureChannelCredentials() : grpc::SslCredentials(tls);
  Connection c;
  c.channel = grpc::CreateCustomChannel(endpoint->target(), credentials, args);
  c.stub = std::make_shared<GatewayStub>(c.channel);
  connections.emplace(key, c);
  return c;
}

}  // namespace

std::shared_ptr<grpc::Channel> gatewayChannel(const EndpointSetting& setting, std::string* error, ChannelUse use) {
  auto c = connection(setting, error, use);
  return c ? c->channel : nullptr;
}

std::shared_ptr<GatewayStub> gatewayStub(const EndpointSetting& setting, std::string* error,
                                         std::shared_ptr<grpc::Channel>* channel) {
  auto c = connection(setting, error, ChannelUse::Requests);
  if (channel) *channel = c ? c->channel : nullptr;
  return c ? c->stub : nullptr;
}

const std::string& requestMethodPath() {
  static const std::string path =
      "/" + std::string(goproto::quant::gateway_rpc::GatewayRpc::service_full_name()) + "/Request";
  return path;
}

EndpointSetting currentEndpoint() {
  if (auto host = gatewayHost()) return host->endpoint();
  return EndpointSetting{kDefaultEndpoint, false};
}

TransportSettings transportSettings() {
  std::lock_guard lock(settingsMutex());
  return settingsStore();
}

void setTransportSettings(const TransportSettings& settings) {
  std::lock_guard lock(settingsMutex());
  settingsStore() = settings;
}

}  // namespace velkan::gateway
