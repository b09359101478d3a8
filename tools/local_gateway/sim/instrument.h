#pragma once
// One listed instrument of the simulated market, with everything the exchanges publish about it
// and the parameters of its simulated trading.

#include <cstdint>
#include <string>

#include "command/wire.h"

namespace velkan::local_gateway::sim {

// Product classes as the gateway writes them.
inline constexpr const char* kFutures = gateway::kProductClassFutures.data();
inline constexpr const char* kCommodityOption = gateway::kProductClassCommodityOption.data();
inline constexpr const char* kSpot = gateway::kProductClassSpot.data();  // the ETF under the ETF options
inline constexpr const char* kIndexOption = gateway::kProductClassIndexOption.data();
inline constexpr const char* kEtfOption = gateway::kProductClassEtfOption.data();

struct Instrument {
  std::string exchangeId;    // "SHFE", "DCE", "CZCE", "CFFEX", "INE", "GFEX", "SSE"
  std::string instrumentId;  // "rb2605", "SR605", "IO2612-C-3950", "10009001"
  std::string name;          // "螺纹钢2605", "50ETF购1月3000"
  std::string productId;     // "rb", "SR", "IO", "510050"
  std::string productClass;  // kFutures, kCommodityOption, kSpot, kIndexOption or kEtfOption
  std::string productName;   // "螺纹钢"
  std::string exchangeName;  // "上期所"

  double priceTick = 1;
  double volumeMultiple = 1;
  double limitRatio = 0.1;   // the day's limits: previous settlement times 1 plus or minus this
  double marginRatio = 0.1;  // of the contract value, long and short alike

  // Dates as yyyymmdd; 0 where they do not apply (the ETF).
  int openDate = 0;
  int expireDate = 0;
  int startDelivDate = 0;
  int endDelivDate = 0;
  int deliveryYear = 0;
  int deliveryMonth = 0;

  // Options only.
  std::string underlyingId;
  const Instrument* underlying = nullptr;  // set by the market that lists it
  std::string optionsType;                 // "1" call, "2" put
  double strikePrice = 0;
  double underlyingMultiple = 0;
  double atmVolatility = 0;  // yearly

  // Simulated trading.
  double basePrice = 0;        // the level the path wanders around (futures and the ETF)
  double dailyVolatility = 0;  // of the log price
  double volumePerSecond = 0;  // mean traded lots
  double typicalOpenInterest = 0;
  bool isMain = false;             // the most traded contract of its futures product
  int holdSeconds = 0;             // above 0: an illiquid contract whose price holds this long
  int spreadTicks = 1;             // ask1 - bid1
  std::uint64_t pathSeed = 0;      // shared by the contracts of one product
  std::uint64_t contractSeed = 0;  // this contract's own

  bool isOption() const { return !optionsType.empty(); }
  bool isCall() const { return optionsType == gateway::kOptionsTypeCall; }
};

}  // namespace velkan::local_gateway::sim
