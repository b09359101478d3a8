/*
 * Runs the local gateway as a gRPC server on loopback, with a gateway object that builds the
 * simulation, sends inner commands to handlers and applies test faults. A unary Request is taken
 * as raw bytes: RpcService::request passes them to handleUnary, which unwraps the QGateReq,
 * records the inner message, takes its fault, finds the session by token and lets wrap build the
 * outer reply around answer(). A Router call gets a self-owned StreamReactor that sends a first
 * message, feeds each read to handleStream and queues its writes. Faults, received messages, the
 * open-stream set and the stopped flag share mutex_, and stop() sets that flag before it cancels
 * streams and shuts the server down.
 */
#include "local_gateway/local_gateway.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <iostream>
#include <thread>

#include <grpcpp/grpcpp.h>
#include <grpcpp/security/server_credentials.h>

#include <QCoreApplication>

#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "goproto/quant/qgate/qgate.pb.h"
#include "local_gateway/data_folder_lock.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/book_market.h"
#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/kept_store.h"
#include "local_gateway/sim/simulator_tasks.h"
#include "local_gateway/sim/strategy_store.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {

using goproto::quant::msg::Msg;

using gateway::kSelectorQGate;
using gateway::kSessionEndedCode;
using gateway::kStreamOuterCmd;
using gateway::kSuccessText;
using gateway::kUnaryOuterCmd;

namespace {
// A length-delimited field that claims more bytes than follow: no message decodes it.
const std::string kMalformed("\x0a\x7f\x01", 3);

// Whether something listens on 127.0.0.1:port already, to say why the server could not.
bool loopbackPortInUse(int port) {
  // Probes by binding a throwaway socket. Only EADDRINUSE counts as busy, so a failed socket() or
  // any other bind error reports the port free.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  // SO_REUSEADDR lets a port held only by lingering closed connections bind, so it is not reported
  // busy.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // errno is read straight after the failed bind, before close() can change it.
  const bool inUse = !bound && errno == EADDRINUSE;
  ::close(fd);
  return inUse;
}

std::string portInUse(int port) {
  return "cannot listen on 127.0.0.1:" + std::to_string(port) +
         ": the port is already in use by another program (another local gateway?)";
}

// With a data folder: checks the ports and takes the folder's lock before anything in it is
// read. When either fails, the gateway is built on no folder at all (nothing read, nothing
// written) and *error is why it will not start.
std::unique_ptr<DataFolderLock> claimDataFolder(GatewayOptions& options, std::string* error) {
  if (options.dataDir.empty()) return nullptr;
  std::unique_ptr<DataFolderLock> lock;
  // Port 0 is not probed because the system picks a free one. Checks run in order (gRPC port, web
  // port, then the lock), and the first failure sets *error, so no lock is taken.
  if (options.port != 0 && loopbackPortInUse(options.port)) {
    *error = portInUse(options.port);
  } else if (options.httpPort != 0 && loopbackPortInUse(options.httpPort)) {
    *error = "cannot serve web requests on 127.0.0.1:" + std::to_string(options.httpPort) +
             ": the port is already in use by another program";
  } else {
    lock = DataFolderLock::take(options.dataDir, error);
  }
  // Clearing dataDir makes every later member build without a folder. *error is never null here
  // because the constructor passes &startError_.
  if (!lock) options.dataDir.clear();
  return lock;
}

// Outer replies carry command cmd + 1 under the QGate selector, the same +1 rule answer() uses for
// inner replies.
Msg gateReply(std::uint32_t cmd) {
  Msg reply;
  reply.set_cmd(cmd + 1);
  reply.set_bigcmd(kSelectorQGate);
  return reply;
}

// Field 1 of a message holding `bytes` as they are, decodable or not: a QGateRsp around an inner
// reply that a relay garbled.
std::string firstFieldHolding(const std::string& bytes) {
  // Tag byte 0x0a is protobuf field 1, length-delimited, followed by the length as a base-128
  // varint. Example: 300 bytes gives 0xac (44 | 0x80), then 0x02 (300 >> 7), then the bytes.
  std::string out(1, '\x0a');
  for (std::size_t n = bytes.size();; n >>= 7) {
    if (n < 0x80) {
      out += static_cast<char>(n);
      break;
    }
    out += static_cast<char>((n & 0x7f) | 0x80);
  }
  return out + bytes;
}

grpc::ByteBuffer bufferOf(const std::string& bytes) {
  grpc::Slice slice(bytes);
  return grpc::ByteBuffer(&slice, 1);
}

std::string bytesOf(const grpc::ByteBuffer& buffer) {
  std::vector<grpc::Slice> slices;
  std::string bytes;
  // A buffer that cannot be dumped yields an empty string, which request() then tries to parse.
  if (!buffer.Dump(&slices).ok()) return bytes;
  for (const grpc::Slice& s : slices) bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
  return bytes;
}
}  // namespace

// The encoded reply is ignored, so every call gets the same bytes.
std::string unreadableBytes(const std::string&) { return std::string(48, '\xff'); }

// Integer halving: a 7-byte reply keeps 3 bytes, and a 1-byte reply becomes empty.
std::string firstHalf(const std::string& encoded) { return encoded.substr(0, encoded.size() / 2); }

// ---- the push stream, one reactor per Router call

class StreamReactor : public grpc::ServerBidiReactor<Msg, Msg> {
 public:
  // Metadata is copied into owned strings so the gateway can hand it out after the call. The
  // session is looked up once, from the first "token" entry, and stays fixed for the stream's
  // life.
  StreamReactor(LocalGateway& gateway, grpc::CallbackServerContext* context) : gateway_(gateway) {
    std::multimap<std::string, std::string> metadata;
    for (const auto& [key, value] : context->client_metadata())
      metadata.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
    if (auto it = metadata.find("token"); it != metadata.end()) session_ = gateway.sessions().find(it->second);
    gateway_.streamOpened(this, std::move(metadata));

    // The client starts its heart-beat on the first message, so one goes out at once.
    Msg first;
    // A stream without a valid session still gets its first message, carrying kSessionEndedCode
    // instead of success.
    if (session_) {
      first.set_errmsg(std::string(kSuccessText));
    } else {
      first.set_code(kSessionEndedCode);
      first.set_errmsg("登录已失效，请重新登录");
    }
    // With end-after-first-message on, finish() runs while this write is in flight, so Finish
    // waits for OnWriteDone to send it first.
    write(first);
    if (gateway.streamsEndAfterFirstMessage())
      finish(grpc::Status::OK);
    else
      StartRead(&incoming_);
  }

  // Only one StartWrite is outstanding at a time. The deque's front stays at the same address
  // while others are pushed behind it, and is popped only when its write is done.
  void write(const Msg& msg) {
    std::lock_guard lock(mutex_);
    // Once finishing, further writes are dropped without notice.
    if (finishing_) return;
    queue_.push_back(msg);
    if (!writing_) {
      writing_ = true;
      StartWrite(&queue_.front());
    }
  }

  void finish(const grpc::Status& status) {
    std::lock_guard lock(mutex_);
    // Only the first finish counts, and its status is the one sent.
    if (finishing_) return;
    finishing_ = true;
    finalStatus_ = status;
    if (!writing_) Finish(status);  // otherwise once the last write is done
  }

  void OnReadDone(bool ok) override {
    // A failed read (client half-closed or call over) ends the stream with OK. A read is started
    // again even when handleStream gives no reply.
    if (!ok) return finish(grpc::Status::OK);
    if (auto reply = gateway_.handleStream(incoming_, session_ ? &*session_ : nullptr)) write(*reply);
    StartRead(&incoming_);
  }

  // On success the sent message is popped. On failure the whole queue is dropped. If finish was
  // asked, messages still queued are not sent and Finish goes out with the saved status.
  void OnWriteDone(bool ok) override {
    std::lock_guard lock(mutex_);
    if (ok && !queue_.empty()) queue_.pop_front();
    if (!ok) queue_.clear();
    if (!queue_.empty() && !finishing_) {
      StartWrite(&queue_.front());
      return;
    }
    writing_ = false;
    if (finishing_) Finish(finalStatus_);
  }

  void OnCancel() override {}

  // OnDone is the reactor's last callback. It leaves the gateway's set under the gateway mutex, so
  // no push() can be iterating over it, and then frees itself, since Router allocated it with new.
  void OnDone() override {
    gateway_.streamClosed(this);
    delete this;
  }

 private:
  LocalGateway& gateway_;
  std::optional<Session> session_;
  Msg incoming_;
  std::mutex mutex_;
  std::deque<Msg> queue_;
  bool writing_ = false;
  bool finishing_ = false;
  grpc::Status finalStatus_;
};

// ---- the service: unary requests on the synchronous pool, the stream on callbacks

class LocalGateway::RpcService : public goproto::quant::gateway_rpc::GatewayRpc::WithCallbackMethod_Router<
                                     goproto::quant::gateway_rpc::GatewayRpc::Service> {
 public:
  explicit RpcService(LocalGateway& gateway) : gateway_(gateway) {
    // Request answers in bytes, so that a fault can answer bytes no envelope decodes from. On the
    // wire a unary call is a stream of one request and one reply, which is how it is taken here.
    using Handler = grpc::internal::BidiStreamingHandler<RpcService, grpc::ByteBuffer, grpc::ByteBuffer>;
    // The Request method's slot is replaced by a bidi handler over ByteBuffer, so request() sees
    // and sends raw bytes with no generated decoding in the way.
    MarkMethodStreamed(kRequestMethod, new Handler(&RpcService::request, this));
  }

  grpc::ServerBidiReactor<Msg, Msg>* Router(grpc::CallbackServerContext* context) override {
    return new StreamReactor(gateway_, context);
  }

 private:
  static constexpr int kRequestMethod = 0;  // the index of Request in the service

  // Only the first message of the call is read. A transport failure returns UNAVAILABLE without
  // writing, even after handling; otherwise the possibly garbled bytes are written as they are.
  grpc::Status request(grpc::ServerContext*, grpc::ServerReaderWriter<grpc::ByteBuffer, grpc::ByteBuffer>* call) {
    grpc::ByteBuffer incoming;
    if (!call->Read(&incoming)) return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request");
    Msg outer;
    if (!outer.ParseFromString(bytesOf(incoming)))
      return grpc::Status(grpc::StatusCode::INTERNAL, "the request does not decode");
    bool transportFailure = false;
    const std::string reply = gateway_.handleUnary(outer, &transportFailure);
    if (transportFailure) return grpc::Status(grpc::StatusCode::UNAVAILABLE, "injected failure");
    call->Write(bufferOf(reply));
    return grpc::Status::OK;
  }

  LocalGateway& gateway_;
};

// ---- the gateway

LocalGateway::LocalGateway(GatewayOptions options)
    : options_(std::move(options)),
      folderLock_(claimDataFolder(options_, &startError_)),
      market_({.startMs = options_.marketStartMs}),
      margins_(std::make_unique<sim::MarginRates>(market_)),
      feed_(std::make_unique<sim::SimMarketFeed>(market_, *margins_)),
      book_(std::make_unique<sim::TradingBook>(*feed_, sim::BookOptions{.dataDir = options_.dataDir,
                                                                        .demoUserId = Sessions::kDemoUserId,
                                                                        .brokerPassword = options_.brokerPassword})),
      kept_(std::make_unique<sim::KeptStore>(servedFolder(nullptr))),
      sessions_(options_.demoUser, options_.demoPassword, servedFolder(kept_.get())),
      http_(std::make_unique<HttpResponder>()),
      simulator_(std::make_unique<sim::SimulatorTasks>(market_, *http_, *kept_)),
      strategies_(std::make_unique<sim::StrategyStore>(market_, sessions_.demoUserId(), *kept_)) {
  // Services are built last, after everything they hold references to. Their handler tables are
  // merged into one map, and a selector/cmd pair claimed twice aborts construction.
  services_ = makeServices(
      ServiceSetup{options_, sessions_, market_, *margins_, *book_, *http_, *simulator_, *strategies_, *kept_});
  for (const auto& service : services_) {
    for (const auto& [key, handler] : service->handlers().entries()) {
      // Stores a pointer into the service's own table, which stays valid while services_ lives.
      if (!serviceHandlers_.emplace(key, &handler).second)
        throw std::logic_error("local gateway: two services answer " + std::to_string(key.first) + "/" +
                               std::to_string(key.second));
    }
  }
}

// Called twice during construction: with nullptr for the KeptStore (only the book is checked),
// then with kept_ for the sessions. Only the first error is kept, and clearing dataDir makes later
// members get an empty folder.
const std::string& LocalGateway::servedFolder(const sim::KeptStore* kept) {
  if (startError_.empty()) {
    std::string why = book_->unusable();
    if (why.empty() && kept) why = kept->unusable();
    if (!why.empty()) {
      startError_ = why;
      options_.dataDir.clear();
    }
  }
  return options_.dataDir;
}

// The kept port is 0 when no run was kept. With no web port given and one kept, it is tried
// without an error message; if that fails, or a port was given, options_.httpPort is started with
// error reporting. Example: kept 8123 busy, httpPort 0 → a free port, a warning, and the new port
// kept.
bool LocalGateway::startWeb(std::string* error) {
  const int kept = kept_->state().web_port();
  const bool again = options_.httpPort == 0 && kept != 0 && http_->start(kept);
  if (!again && !http_->start(options_.httpPort, error)) return false;
  // Without a folder there is nothing to keep, and an unchanged port needs no write.
  if (options_.dataDir.empty() || http_->port() == kept) return true;
  if (kept != 0 && options_.httpPort == 0)
    std::cerr << "local_gateway: the web port of the last run, " << kept << ", is in use; the addresses answered "
              << "then (uploads, pictures, back-test files) serve nothing until it is free again" << std::endl;
  kept::State change;
  change.set_web_port(http_->port());
  kept_->keep(change);
  kept_->sync();
  return true;
}

const Handler* LocalGateway::findHandler(std::uint32_t selector, std::uint32_t cmd) const {
  // Test handlers are looked up before the services' handlers, which is how they take precedence.
  if (const Handler* own = handlers_.find(selector, cmd)) return own;
  auto it = serviceHandlers_.find({selector, cmd});
  return it == serviceHandlers_.end() ? nullptr : it->second;
}

LocalGateway::~LocalGateway() { stop(); }

bool LocalGateway::start(std::string* error) {
  if (!startError_.empty()) {
    if (error) *error = startError_;
    return false;
  }
  // The web responder runs a Qt event loop on its thread: it serves when the application object
  // exists (the program and the app's tests); gateways of transport tests go without it.
  if (QCoreApplication::instance() && !startWeb(error)) {
    if (error) *error = "cannot serve web requests on 127.0.0.1:" + std::to_string(options_.httpPort) + ": " + *error;
    return false;
  }
  {
    // Reset so a restarted gateway's held calls wait their full delay again.
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  service_ = std::make_unique<RpcService>(*this);
  grpc::ServerBuilder builder;
  std::shared_ptr<grpc::ServerCredentials> credentials = grpc::InsecureServerCredentials();
  if (!options_.tlsCertificate.empty()) {
    grpc::SslServerCredentialsOptions tls;
    tls.pem_key_cert_pairs.push_back({options_.tlsPrivateKey, options_.tlsCertificate});
    credentials = grpc::SslServerCredentials(tls);
  }
  // Loopback only: the local gateway carries logins in plaintext.
  builder.AddListeningPort("127.0.0.1:" + std::to_string(options_.port), credentials, &port_);
  // gRPC shares a port with any other server that allows it, another gateway included, and
  // the two then take turns answering the app, each with its own sessions: a busy port is
  // refused instead.
  builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
  // The app's push stream pings while it has nothing to send, so that a dead connection shows;
  // a gateway must take those pings rather than answer them with GOAWAY "too_many_pings".
  builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
  // Pings are accepted a second apart with no data, and a strike limit of 0 means unlimited
  // strikes, so pings never get the connection closed.
  builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 1000);
  builder.AddChannelArgument(GRPC_ARG_HTTP2_MAX_PING_STRIKES, 0);
  // Threads that answered a call stay for the next ones: by default all but two end once the
  // burst is over, and under many clients at once the gateway spends its time making threads.
  builder.SetSyncServerOption(grpc::ServerBuilder::SyncServerOption::MAX_POLLERS, 64);
  builder.SetMaxReceiveMessageSize(64 * 1024 * 1024);
  builder.SetMaxSendMessageSize(64 * 1024 * 1024);
  builder.RegisterService(service_.get());
  server_ = builder.BuildAndStart();
  // The port is probed again to tell "in use" from other failures. The web responder started above
  // is stopped, so a failed start leaves nothing serving.
  if (!server_ || port_ == 0) {
    if (error) {
      *error = options_.port != 0 && loopbackPortInUse(options_.port)
                   ? portInUse(options_.port)
                   : "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
    }
    server_.reset();
    http_->stop();
    return false;
  }
  return true;
}

// The web responder stops first. stopped_ and the notify end held calls early, and streams are
// cancelled so Shutdown does not wait on them; calls still open after two seconds are cut off. A
// second call finds server_ null and only stops the web responder again.
void LocalGateway::stop() {
  http_->stop();
  if (!server_) return;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  cancelStreams();
  server_->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
  server_->Wait();
  server_.reset();
}

void LocalGateway::wait() {
  if (server_) server_->Wait();
}

void LocalGateway::setFault(std::uint32_t selector, std::uint32_t cmd, Fault fault) {
  std::lock_guard lock(mutex_);
  // Replaces any earlier fault for the pair, counters included.
  faults_[{selector, cmd}] = std::move(fault);
}

void LocalGateway::setFaultOnEveryCommand(Fault fault) {
  std::lock_guard lock(mutex_);
  everyCommandFault_ = std::move(fault);
}

void LocalGateway::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  everyCommandFault_.reset();
}

void LocalGateway::hold(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  // With the predicate, a gateway already stopped returns at once instead of waiting.
  stopping_.wait_for(lock, delay, [this] { return stopped_; });
}

// A command's own fault takes precedence, and the every-command fault applies only when it has
// none. `after` counts down first, then `times`. Example: after 1, times 2: call 1 is clean, calls
// 2 and 3 are faulted, then the fault is removed. times 0 never expires.
Fault LocalGateway::faultFor(std::uint32_t selector, std::uint32_t cmd) {
  std::lock_guard lock(mutex_);
  auto it = faults_.find({selector, cmd});
  if (it == faults_.end()) {
    if (!everyCommandFault_) return Fault{};
    if (everyCommandFault_->after > 0) {
      --everyCommandFault_->after;
      return Fault{};
    }
    Fault fault = *everyCommandFault_;
    if (everyCommandFault_->times > 0 && --everyCommandFault_->times == 0) everyCommandFault_.reset();
    return fault;
  }
  if (it->second.after > 0) {
    --it->second.after;
    return Fault{};
  }
  Fault fault = it->second;
  // A counted fault hits the next calls only, so a test can delay one reply and not the next.
  if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
  return fault;
}

std::vector<Msg> LocalGateway::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void LocalGateway::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}

void LocalGateway::record(const Msg& inner) {
  std::lock_guard lock(mutex_);
  received_.push_back(inner);
  // Once past 10000 entries, the oldest 5000 go. Example: the 10001st leaves 5001, so received()
  // holds recent history only.
  if (received_.size() > 10000) received_.erase(received_.begin(), received_.begin() + 5000);
}

int LocalGateway::openStreams() const {
  std::lock_guard lock(mutex_);
  return int(streams_.size());
}

std::multimap<std::string, std::string> LocalGateway::lastStreamMetadata() const {
  std::lock_guard lock(mutex_);
  return lastMetadata_;
}

void LocalGateway::streamOpened(StreamReactor* stream, std::multimap<std::string, std::string> metadata) {
  std::lock_guard lock(mutex_);
  streams_.insert(stream);
  lastMetadata_ = std::move(metadata);
  // Counts every stream ever opened, while streams_ holds only the open ones. lastMetadata_ is
  // always the newest stream's.
  ++streamsOpened_;
}

void LocalGateway::streamClosed(StreamReactor* stream) {
  std::lock_guard lock(mutex_);
  streams_.erase(stream);
}

void LocalGateway::push(const Msg& outer) {
  std::lock_guard lock(mutex_);
  // Each write takes the reactor's mutex while the gateway's is held, so the lock order is gateway
  // then reactor.
  for (auto* stream : streams_) stream->write(outer);
}

void LocalGateway::pushNotification(const goproto::quant::push::Notification& notification) {
  Msg outer;
  // A push carries no selector, only the notification command, success text and the encoded
  // notification.
  outer.set_cmd(gateway::kNotificationPushCmd);
  outer.set_errmsg(std::string(kSuccessText));
  outer.set_body(notification.SerializeAsString());
  push(outer);
}

void LocalGateway::closeStreams() {
  std::lock_guard lock(mutex_);
  // finish() ignores streams that are already finishing, so repeated closes keep the first status.
  for (auto* stream : streams_) stream->finish(grpc::Status::OK);
}

void LocalGateway::cancelStreams() {
  std::lock_guard lock(mutex_);
  for (auto* stream : streams_) stream->finish(grpc::Status(grpc::StatusCode::CANCELLED, "cancelled by the gateway"));
}

Msg LocalGateway::answer(const Msg& inner, const Session* session, const Fault& fault) {
  Msg reply;
  // The command goes back as cmd + 1, with bigcmd and seq echoed so the client can match the
  // reply. An unknown command gets error text and no code.
  reply.set_cmd(inner.cmd() + 1);
  reply.set_bigcmd(inner.bigcmd());
  reply.set_seq(inner.seq());
  if (const Handler* handler = findHandler(inner.bigcmd(), inner.cmd())) {
    HandlerResult result = (*handler)(CallInfo{inner, session, *this});
    reply.set_body(std::move(result.body));
    reply.set_errmsg(std::move(result.errMsg));
    reply.set_code(result.code);
  } else {
    reply.set_errmsg("未知命令 " + std::to_string(inner.bigcmd()) + "/" + std::to_string(inner.cmd()));
  }
  // The handler has already run, so its effects stand whatever fault follows. When both inner
  // faults are set, malformedInnerBody's success text replaces innerError's.
  if (fault.innerError) {
    reply.clear_body();
    reply.set_errmsg(*fault.innerError);
  }
  if (fault.malformedInnerBody) {
    reply.set_errmsg(std::string(kSuccessText));
    reply.set_body(kMalformed);
  }
  // Example: request 10 gets 13 instead of 11.
  if (fault.wrongReplyCmd) reply.set_cmd(inner.cmd() + 3);
  return reply;
}

std::string LocalGateway::handleUnary(const Msg& outer, bool* transportFailure) {
  Msg reply = gateReply(kUnaryOuterCmd);
  goproto::quant::qgate::QGateReq request;
  // A bad outer envelope is neither recorded nor charged against any fault.
  if (outer.cmd() != kUnaryOuterCmd || !request.ParseFromString(outer.body())) {
    reply.set_errmsg("无效的网关请求");
    return reply.SerializeAsString();
  }
  const Msg& inner = request.msg();
  // Recorded before the fault lookup, so faulted calls still show in received().
  record(inner);
  Fault fault = faultFor(inner.bigcmd(), inner.cmd());
  if (fault.delay.count() > 0) hold(fault.delay);
  // Returns before any handler runs, so the command has no effect.
  if (fault.transportFailure) {
    *transportFailure = true;
    return {};
  }
  std::optional<Session> session;
  const std::string& token = inner.logininfo().token();
  if (!token.empty()) session = sessions_.find(token);
  // A token that finds no session forces rejectToken even with no fault set, while an empty token
  // proceeds with no session.
  if (!token.empty() && !session) fault.rejectToken = true;
  Msg answered = wrap(std::move(reply), inner, session ? &*session : nullptr, fault);
  // These apply after the handler ran, so its effects stick while the client sees a late answer or
  // UNAVAILABLE.
  if (fault.delayAfterHandling.count() > 0) hold(fault.delayAfterHandling);
  if (fault.transportFailureAfterHandling) *transportFailure = true;
  std::string encoded = answered.SerializeAsString();
  return fault.garbleOuter ? fault.garbleOuter(encoded) : encoded;
}

Msg LocalGateway::wrap(Msg reply, const Msg& inner, const Session* session, const Fault& fault) {
  // Precedence: rejectToken, then gateError, then malformedOuterBody. Each returns before
  // answer(), so the handler never runs.
  if (fault.rejectToken) {
    reply.set_code(kSessionEndedCode);
    reply.set_errmsg("登录已失效");
    return reply;
  }
  if (fault.gateError) {
    reply.set_errmsg(*fault.gateError);
    return reply;
  }
  reply.set_errmsg(std::string(kSuccessText));
  if (fault.malformedOuterBody) {
    reply.set_body(kMalformed);
    return reply;
  }
  Msg answered = answer(inner, session, fault);
  if (fault.garbleInner) {
    // The garbled inner bytes sit where QGateRsp's msg field goes, so the outer reply still
    // decodes as a success.
    reply.set_body(firstFieldHolding(fault.garbleInner(answered.SerializeAsString())));
    return reply;
  }
  goproto::quant::qgate::QGateRsp wrapper;
  *wrapper.mutable_msg() = std::move(answered);
  reply.set_body(wrapper.SerializeAsString());
  return reply;
}

// The session comes from the stream's token at open, not from the inner login info. Delay and
// transport faults are not applied here, and noReply still records the call and uses up a count of
// the fault.
std::optional<Msg> LocalGateway::handleStream(const Msg& outer, const Session* session) {
  Msg reply = gateReply(kStreamOuterCmd);
  goproto::quant::qgate::QGateReq request;
  if (outer.cmd() != kStreamOuterCmd || !request.ParseFromString(outer.body())) {
    reply.set_errmsg("无效的网关请求");
    return reply;
  }
  const Msg& inner = request.msg();
  record(inner);
  Fault fault = faultFor(inner.bigcmd(), inner.cmd());
  if (fault.noReply) return std::nullopt;
  return wrap(std::move(reply), inner, session, fault);
}

}  // namespace velkan::local_gateway
