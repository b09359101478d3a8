/*
 * Holds a fixed list of ten simulated instruments. Each one's price follows two sine waves of time
 * around its base price, rounded to a tick.
 */
#include "local_gateway/sim/instruments.h"

#include <cmath>
#include <functional>

namespace velkan::local_gateway::sim {

const std::vector<Instrument>& instruments() {
  static const std::vector<Instrument> list = {
      {"SHFE", "rb2505", "螺纹钢2505", "1", 3300},   {"SHFE", "au2506", "黄金2506", "1", 620},
      {"SHFE", "cu2505", "沪铜2505", "1", 76000},    {"DCE", "m2505", "豆粕2505", "1", 2750},
      {"DCE", "i2505", "铁矿石2505", "1", 780},      {"CZCE", "SR505", "白糖505", "1", 5900},
      {"CZCE", "MA505", "甲醇505", "1", 2600},       {"CFFEX", "IF2503", "沪深300指数2503", "1", 3900},
      {"CFFEX", "IO2503-C-4000", "沪深300购3月4000", "2", 60},
      {"INE", "sc2505", "原油2505", "1", 560},
  };
  return list;
}

const Instrument* findInstrument(const std::string& exchangeId, const std::string& instrumentId) {
  // An empty exchangeId matches any exchange, and the first instrument with that id is returned.
  for (const auto& i : instruments())
    if (i.instrumentId == instrumentId && (exchangeId.empty() || i.exchangeId == exchangeId))
      return &i;
  return nullptr;
}

double priceAt(const Instrument& instrument, std::int64_t epochSeconds) {
  double phase = double(std::hash<std::string>{}(instrument.instrumentId) % 1000);
  double t = double(epochSeconds);
  // The wave stays within plus or minus 1.4% (0.01 + 0.004), and the phase taken from the id's
  // hash keeps instruments apart.
  double wave = 0.01 * std::sin(t / 300.0 + phase) + 0.004 * std::sin(t / 17.0 + phase * 3);
  // For example, base 3300 moves in steps of 1 and stays between 3254 and 3346; base 620 moves in
  // steps of 0.2.
  double tick = instrument.basePrice >= 1000 ? 1.0 : 0.2;
  return std::round(instrument.basePrice * (1 + wave) / tick) * tick;
}

}  // namespace velkan::local_gateway::sim
