#pragma once
// A gateway of our own on loopback: the same service and envelopes as the real one, with
// simulated data, sessions for a demo user and faults that tests switch on per command.
// Its web responder (installer downloads) serves only when the Qt application object exists
// at start.
//
//   LocalGateway gateway({.port = 0});
//   gateway.start();
//   ... endpoint "127.0.0.1:" + std::to_string(gateway.port())
//   gateway.service<AccountService>().smsCode(phone);   // a simulation's own test controls
//
// Each gateway owns its services (services.h lists them), so gateways in one process never
// share state.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "goproto/quant/msg/msg.pb.h"
#include "goproto/quant/push/push.pb.h"
#include "local_gateway/handler_table.h"
#include "local_gateway/service.h"
#include "local_gateway/sessions.h"
#include "local_gateway/sim/market.h"

namespace grpc {
class Server;
}

namespace velkan::local_gateway {

struct GatewayOptions {
  int port = 50082;  // 0 picks a free port
  int httpPort = 0;  // the web responder's port; 0 picks a free one
  std::string dataDir = {};
  std::string demoUser = "demo";
  std::string demoPassword = "demo123";
  // A PEM certificate chain and its private key: the gateway then serves TLS, as a deployed
  // one does (tests of the app's TLS path); plaintext without them.
  std::string tlsCertificate = {};
  std::string tlsPrivateKey = {};
  // The simulated market's clock stopped at this time (and its instruments listed that day);
  // by default it follows the wall clock.
  std::optional<std::int64_t> marketStartMs = std::nullopt;
  // The trading password every broker login must give (a test fixture's, never a real one).
  std::string brokerPassword = "trade123";
};

// What a relay that corrupts answers makes of an encoded reply.
using Garbling = std::function<std::string(const std::string& encoded)>;
// 48 bytes of 0xFF in place of the reply: they decode as no message at all.
std::string unreadableBytes(const std::string& encoded);
// The reply's first half.
std::string firstHalf(const std::string& encoded);

// Per-command faults; several may be on at once and apply in the order listed.
struct Fault {
  std::chrono::milliseconds delay{0};                    // unary: answer late (cut short when the gateway stops)
  bool transportFailure = false;                         // unary: fail the call with UNAVAILABLE
  bool rejectToken = false;                              // outer code kSessionEndedCode
  std::optional<std::string> gateError = std::nullopt;   // outer errMsg
  bool malformedOuterBody = false;                       // outer success with a body that is no QGateRsp
  std::optional<std::string> innerError = std::nullopt;  // inner errMsg ("" for an empty one)
  bool malformedInnerBody = false;                       // inner success with undecodable bytes
  // The inner reply's bytes garbled inside an outer reply that says "suc" and is whole itself.
  Garbling garbleInner = nullptr;
  // unary: the bytes of the whole outer reply garbled, at the gRPC message level; the call ends
  // well all the same.
  Garbling garbleOuter = nullptr;
  bool noReply = false;                                  // stream: never answer
  bool wrongReplyCmd = false;                            // answer with another command number
  int times = 0;                                         // above 0: only the next `times` calls, then gone
  // Above 0: the next `after` calls are answered as usual, and only the calls after them meet the
  // fault (the list read before an attempt comes, the readings after it fail).
  int after = 0;
  // The request is carried out, and only then does its answer go wrong.
  std::chrono::milliseconds delayAfterHandling{0};  // unary: handle, then answer late
  bool transportFailureAfterHandling = false;       // unary: handle, then fail the call
};

class StreamReactor;
class HttpResponder;
class DataFolderLock;
namespace sim {
class MarginRates;
class SimMarketFeed;
class TradingBook;
class KeptStore;
class SimulatorTasks;
class StrategyStore;
}  // namespace sim

class LocalGateway {
 public:
  // Before anything of the data folder is read, the gateway takes the folder's lock and checks
  // that its ports are free; when either fails it reads and writes nothing there, and start()
  // says why.
  explicit LocalGateway(GatewayOptions options = {});
  ~LocalGateway();
  LocalGateway(const LocalGateway&) = delete;
  LocalGateway& operator=(const LocalGateway&) = delete;

  // False with *error when it cannot serve: the folder held by another gateway, a port in use,
  // a book or other kept data that cannot be read whole. With a data folder and no web port
  // given, the web responder takes the port of the last run again when it is free, so that the
  // addresses answered then still serve.
  bool start(std::string* error = nullptr);
  void stop();
  void wait();
  int port() const { return port_; }
  std::string endpoint() const { return "127.0.0.1:" + std::to_string(port_); }
  const GatewayOptions& options() const { return options_; }

  // Handlers a test adds for commands of its own; they take precedence over the services'.
  HandlerTable& handlers() { return handlers_; }
  Sessions& sessions() { return sessions_; }
  // The web responder on loopback (installer downloads); services add their routes by path.
  HttpResponder& http() { return *http_; }
  // The service of type S (the test controls of its simulation); throws when there is none.
  template <class S>
  S& service() const {
    for (const auto& s : services_)
      if (auto* found = dynamic_cast<S*>(s.get())) return *found;
    throw std::logic_error("local gateway: no such service");
  }

  void setFault(std::uint32_t selector, std::uint32_t cmd, Fault fault);
  // The fault of every command that has none of its own: a gateway, or a relay before it, that
  // answers every call so.
  void setFaultOnEveryCommand(Fault fault);
  void clearFaults();

  // Inner envelopes received, unary and stream, oldest first.
  std::vector<goproto::quant::msg::Msg> received() const;
  void clearReceived();

  // Push stream control.
  int openStreams() const;
  int streamsOpened() const { return streamsOpened_.load(); }
  std::multimap<std::string, std::string> lastStreamMetadata() const;
  void push(const goproto::quant::msg::Msg& outer);  // to every open stream
  void pushNotification(const goproto::quant::push::Notification& notification);
  void closeStreams();   // end normally
  void cancelStreams();  // end with CANCELLED
  // From now on each new stream ends normally right after its first message: a gateway that
  // takes the call, answers once and hangs up.
  void setStreamsEndAfterFirstMessage(bool on) { streamsEndAtOnce_ = on; }
  bool streamsEndAfterFirstMessage() const { return streamsEndAtOnce_.load(); }

  // Used by the service glue. A unary call's answer is its encoded outer reply.
  std::string handleUnary(const goproto::quant::msg::Msg& outer, bool* transportFailure);
  std::optional<goproto::quant::msg::Msg> handleStream(const goproto::quant::msg::Msg& outer, const Session* session);
  void streamOpened(StreamReactor* stream, std::multimap<std::string, std::string> metadata);
  void streamClosed(StreamReactor* stream);

 private:
  Fault faultFor(std::uint32_t selector, std::uint32_t cmd);
  // Waits out a fault's delay, or until the gateway stops: a call held for long never holds up
  // the end of a test.
  void hold(std::chrono::milliseconds delay);
  goproto::quant::msg::Msg answer(const goproto::quant::msg::Msg& inner, const Session* session, const Fault& fault);
  void record(const goproto::quant::msg::Msg& inner);
  const Handler* findHandler(std::uint32_t selector, std::uint32_t cmd) const;
  // The data folder the sessions and services keep their files in: none once the start is bound
  // to fail (the book, or `kept` when given, cannot be read).
  const std::string& servedFolder(const sim::KeptStore* kept);
  // Starts the web responder on the port given, else on the one kept from the last run when it
  // is free, and keeps the port it got.
  bool startWeb(std::string* error);
  // The outer reply by the faults in force, around the handler's inner reply.
  goproto::quant::msg::Msg wrap(goproto::quant::msg::Msg reply, const goproto::quant::msg::Msg& inner,
                                const Session* session, const Fault& fault);

  GatewayOptions options_;
  // Why start() must fail, found before anything was loaded (the data folder is then left alone),
  // and the lock held on the folder for the gateway's whole life, its last writes included.
  std::string startError_;
  std::unique_ptr<DataFolderLock> folderLock_;
  HandlerTable handlers_;
  // The one simulated market every service reads (prices, quotes, ticks, bars), and the broker
  // book that trades on it; built before the services, which keep references to them.
  sim::Market market_;
  std::unique_ptr<sim::MarginRates> margins_;
  std::unique_ptr<sim::SimMarketFeed> feed_;
  std::unique_ptr<sim::TradingBook> book_;
  // What the services keep besides the book, read after it, before anything that uses it.
  std::unique_ptr<sim::KeptStore> kept_;
  // After the book and the kept data: either one unreadable stops the start before anything else
  // of the folder is read or written.
  Sessions sessions_;
  // Before the services: they add routes to it and take them away when they go.
  std::unique_ptr<HttpResponder> http_;
  // After the responder: it serves the tasks' record files.
  std::unique_ptr<sim::SimulatorTasks> simulator_;
  std::unique_ptr<sim::StrategyStore> strategies_;
  std::vector<std::unique_ptr<Service>> services_;
  std::map<HandlerTable::Key, const Handler*> serviceHandlers_;
  int port_ = 0;
  class RpcService;
  std::unique_ptr<RpcService> service_;
  std::unique_ptr<grpc::Server> server_;

  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Fault> faults_;
  std::optional<Fault> everyCommandFault_;
  std::vector<goproto::quant::msg::Msg> received_;
  std::set<StreamReactor*> streams_;
  std::multimap<std::string, std::string> lastMetadata_;
  std::atomic<int> streamsOpened_{0};
  std::atomic<bool> streamsEndAtOnce_{false};
};

}  // namespace velkan::local_gateway
