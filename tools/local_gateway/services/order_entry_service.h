#pragma once
// The test controls of order entry's market data (LocalGateway::service<OrderEntryService>()):
// the newest tick (4505) and the ticks since a held one (4507) with a delay per instrument, the
// main contract of a continuous contract (38039), and scripted quotes that make orders rest or
// fill on the book.
//
//   auto& entry = gateway.service<OrderEntryService>();
//   entry.setTickDelay("rb2605", 1500ms);                    // that instrument's ticks come late
//   entry.scriptQuote("rb2605", {.last = 3500, .bid1 = 3499, .ask1 = 3501});  // the book matches

#include <chrono>
#include <optional>
#include <string>

#include "local_gateway/service.h"

namespace velkan::local_gateway {

// The continuous contract of the rebar product: 3833 lists it, 38039 names its main contract.
inline constexpr char kContinuousRebar[] = "rb888";

struct ScriptedQuote {
  double last = 0;
  double bid1 = 0;
  double ask1 = 0;
  double bidVolume1 = 100;
  double askVolume1 = 100;
  // The day's range; by default the span of the three prices above.
  std::optional<double> high = std::nullopt;
  std::optional<double> low = std::nullopt;
};

class OrderEntryService : public Service {
 public:
  virtual void setTickDelay(const std::string& instrumentId, std::chrono::milliseconds delay) = 0;
  // Replaces the instrument's quote (ticks, fills) until cleared, and matches its resting orders.
  virtual void scriptQuote(const std::string& instrumentId, const ScriptedQuote& quote) = 0;
  virtual void clearScripts() = 0;
  virtual int tickRequests(const std::string& instrumentId) const = 0;
  // Of those, the ones answered (after their delay).
  virtual int tickAnswers(const std::string& instrumentId) const = 0;
  // The InstrumentID of a product's main contract ("rb"), empty when none.
  virtual std::string mainContract(const std::string& productId) const = 0;
};

}  // namespace velkan::local_gateway
