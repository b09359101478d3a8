#pragma once
// The simulated instruments and their prices, shared by the local gateway's services.

#include <cstdint>
#include <string>
#include <vector>

namespace velkan::local_gateway::sim {

struct Instrument {
  std::string exchangeId;
  std::string instrumentId;
  std::string name;
  std::string productClass;  // "1" futures, "2" options
  double basePrice;
};

const std::vector<Instrument>& instruments();
const Instrument* findInstrument(const std::string& exchangeId, const std::string& instrumentId);

// A price that wanders slowly around the base, the same for every caller at the same time.
double priceAt(const Instrument& instrument, std::int64_t epochSeconds);

}  // namespace velkan::local_gateway::sim
