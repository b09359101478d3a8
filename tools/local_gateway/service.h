#pragma once
// A service of the local gateway: one simulation (accounts, quotes, ...) with the table of the
// commands it answers. A service is one file under services/ and one line in services.h; its
// simulated data lives under sim/. Tests reach a service's own controls through
// LocalGateway::service<T>().

#include <cstdint>

#include "local_gateway/handler_table.h"
#include "local_gateway/sessions.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway {

struct GatewayOptions;
class HttpResponder;
namespace sim {
class MarginRates;
class TradingBook;
class SimulatorTasks;
class StrategyStore;
class KeptStore;
}  // namespace sim

// The inner code of a reply whose change could not be kept (a file not written): the change
// did not happen, and the app must not be told it did.
inline constexpr std::uint32_t kNotStoredCode = 500;

// The reply to a refusal of the broker book (a sim::BookAnswer that is not ok) or of another kept
// kind (a sim::Refusal): one for a change that could not be kept carries kNotStoredCode.
template <typename Answer>
HandlerResult bookRefusal(const Answer& answer) {
  return HandlerResult::error(answer.error, answer.notKept ? kNotStoredCode : 0);
}

// What a service is built with.
struct ServiceSetup {
  const GatewayOptions& options;
  Sessions& sessions;
  sim::Market& market;  // the one simulated market, owned by the gateway
  // The broker's margin ratios, which the margin-rate answer and the book both charge.
  sim::MarginRates& margins;
  // The broker book the trading services answer from together (accounts, orders, funds, relay
  // logins); it trades on the market.
  sim::TradingBook& book;
  // The gateway's web responder: services serve files on it by path.
  HttpResponder& http;
  // The simulator's tasks, submitted through the simulator service and read back as results
  // through the trade report service.
  sim::SimulatorTasks& simulator;
  // The users' saved strategies: the strategy service edits them, sharing copies them, templates
  // publish them.
  sim::StrategyStore& strategies;
  // Where every kind of what users make or change, but the users, sessions and book, is kept.
  sim::KeptStore& kept;
};

class Service {
 public:
  virtual ~Service() = default;
  // The commands this service answers; filled by the service's constructor.
  const HandlerTable& handlers() const { return handlers_; }

 protected:
  HandlerTable handlers_;
};

}  // namespace velkan::local_gateway
