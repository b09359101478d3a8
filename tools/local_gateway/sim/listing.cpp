/*
 * Builds the simulated listing for one day from a fixed table of futures products and option
 * products. Lister first requests the futures that underlie each option expiry. It then requests
 * each product's main month and, where one is set, a thinly traded later month, merging repeats in
 * one map keyed by month and product. It emits the futures grouped by exchange and product in
 * month order, then the 50ETF, then each option product's calls and puts, whose strikes are
 * centred on the underlying's price as given by the caller's priceOf.
 */
#include "local_gateway/sim/listing.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/hash.h"

namespace velkan::local_gateway::sim {
namespace {

struct Exchange {
  const char* id;
  const char* name;
};
// Its order is the order in which run() emits futures, exchange by exchange; exchangeName gives an
// empty name for an id not listed here.
constexpr Exchange kExchanges[] = {{"SHFE", "上期所"},  {"DCE", "大商所"},  {"CZCE", "郑商所"}, {"CFFEX", "中金所"},
                                   {"INE", "上期能源"}, {"GFEX", "广期所"}, {"SSE", "上交所"}};

const char* exchangeName(const std::string& id) {
  for (const auto& e : kExchanges)
    if (id == e.id) return e.name;
  return "";
}

enum class ExpiryRule { Fifteenth, ThirdFriday, SecondFriday };

// One futures product: base is the price level its months are priced around; tick, multiple, limit
// and margin go straight onto each contract; the next three numbers set its simulated volatility,
// pace and open interest.
struct Product {
  const char* exchange;
  const char* id;
  const char* name;
  double base, tick, multiple, limit, margin, dailyVolatility, volumePerSecond, openInterest;
  std::vector<int> cycle;  // months in which the traded contracts lie
  int monthsAhead;         // the main contract is at least this many months out
  int illiquidAfterMain;   // months after the main one of a thinly traded contract; 0 none
  ExpiryRule expiry = ExpiryRule::Fifteenth;
};

const std::vector<int> kAllMonths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const std::vector<int> k159 = {1, 5, 9};

// About the levels, ticks, multipliers and limits these markets had lately.
const std::vector<Product>& products() {
  // Fields follow Product's order, and entries that name no rule expire by Fifteenth. Within an
  // exchange, run() emits products in this order.
  static const std::vector<Product> list = {
      {"SHFE", "rb", "螺纹钢", 3150, 1, 10, 0.07, 0.10, 0.012, 20, 2'000'000, {1, 5, 10}, 2, 1},
      {"SHFE", "cu", "沪铜", 86000, 10, 5, 0.08, 0.10, 0.011, 1.5, 180'000, kAllMonths, 2, 0},
      {"SHFE", "al", "沪铝", 21000, 5, 5, 0.07, 0.10, 0.010, 3, 500'000, kAllMonths, 2, 0},
      {"SHFE", "au", "黄金", 950, 0.02, 1000, 0.10, 0.12, 0.014, 2.5, 350'000, {2, 4, 6, 8, 10, 12}, 2, 0},
      {"SHFE", "ag", "白银", 11500, 1, 15, 0.12, 0.12, 0.020, 10, 800'000, {2, 4, 6, 8, 10, 12}, 2, 0},
      {"SHFE", "ru", "橡胶", 15500, 5, 10, 0.07, 0.10, 0.015, 3, 180'000, k159, 2, 0},
      {"DCE", "m", "豆粕", 2900, 1, 10, 0.06, 0.08, 0.010, 15, 3'000'000, k159, 2, 2},
      {"DCE", "p", "棕榈油", 8800, 2, 10, 0.07, 0.09, 0.015, 8, 600'000, k159, 2, 0},
      {"DCE", "c", "玉米", 2250, 1, 10, 0.05, 0.08, 0.008, 6, 1'500'000, k159, 2, 0},
      {"DCE", "i", "铁矿石", 780, 0.5, 100, 0.11, 0.13, 0.018, 6, 800'000, k159, 2, 0},
      {"DCE", "jm", "焦煤", 1150, 0.5, 60, 0.11, 0.15, 0.022, 5, 500'000, k159, 2, 0},
      {"CZCE", "SR", "白糖", 5600, 1, 10, 0.06, 0.08, 0.010, 4, 600'000, k159, 2, 2},
      {"CZCE", "CF", "棉花", 13800, 5, 5, 0.06, 0.08, 0.011, 4, 700'000, k159, 2, 0},
      {"CZCE", "MA", "甲醇", 2400, 1, 10, 0.07, 0.09, 0.014, 10, 1'000'000, k159, 2, 0},
      {"CZCE", "TA", "PTA", 4700, 2, 5, 0.06, 0.08, 0.013, 10, 1'200'000, k159, 2, 0},
      {"CZCE", "FG", "玻璃", 1100, 1, 20, 0.07, 0.10, 0.020, 8, 1'000'000, k159, 2, 0},
      {"CZCE", "SA", "纯碱", 1300, 1, 20, 0.07, 0.10, 0.020, 10, 1'300'000, k159, 2, 0},
      {"CFFEX", "IC", "中证500股指", 6100, 0.2, 200, 0.10, 0.12, 0.013, 1.5, 300'000, kAllMonths, 0, 0,
       ExpiryRule::ThirdFriday},
      {"CFFEX", "IM", "中证1000股指", 6500, 0.2, 200, 0.10, 0.12, 0.015, 2, 350'000, kAllMonths, 0, 0,
       ExpiryRule::ThirdFriday},
      {"CFFEX",
       "T",
       "十年国债",
       108.5,
       0.005,
       10000,
       0.02,
       0.02,
       0.002,
       1,
       200'000,
       {3, 6, 9, 12},
       1,
       0,
       ExpiryRule::SecondFriday},
      {"INE", "sc", "原油", 520, 0.1, 1000, 0.10, 0.12, 0.020, 3, 40'000, kAllMonths, 2, 0},
      {"INE", "nr", "20号胶", 12800, 5, 10, 0.07, 0.10, 0.015, 0.3, 60'000, kAllMonths, 2, 0},
      {"GFEX", "si", "工业硅", 9000, 5, 5, 0.09, 0.11, 0.020, 3, 300'000, kAllMonths, 2, 0},
      {"GFEX", "lc", "碳酸锂", 75000, 50, 1, 0.09, 0.12, 0.030, 4, 400'000, kAllMonths, 2, 0},
      // The index future under the index options; its contracts are the options' months.
      {"CFFEX", "IF", "沪深300股指", 3950, 0.2, 300, 0.10, 0.12, 0.012, 2, 250'000, kAllMonths, 0, 0,
       ExpiryRule::ThirdFriday},
  };
  return list;
}

// Strikes listed on each side of the one nearest the underlying's price at the listing.
constexpr int kStrikesEachSide = 12;

// expiries is how many of the three shared expiries (or the ETF's three) get series; volatility
// becomes each series' atmVolatility.
struct OptionProduct {
  const char* id;
  const char* underlyingProduct;  // a futures product, or the ETF's code
  const char* productClass;
  int expiries;
  double tick, multiple, volatility, volumePerSecond;
};

const std::vector<OptionProduct>& optionProducts() {
  static const std::vector<OptionProduct> list = {
      {"m_o", "m", kCommodityOption, 2, 0.5, 10, 0.20, 1.2},
      {"cu_o", "cu", kCommodityOption, 2, 1, 5, 0.16, 0.4},
      {"SR_o", "SR", kCommodityOption, 2, 0.5, 10, 0.14, 0.4},
      {"IO", "IF", kIndexOption, 3, 0.2, 100, 0.19, 0.6},
      {"510050_O", "510050", kEtfOption, 3, 0.0001, 10000, 0.18, 8},
      {"i_o", "i", kCommodityOption, 2, 0.1, 100, 0.30, 0.5},
      {"au_o", "au", kCommodityOption, 2, 0.02, 1000, 0.16, 0.3},
      {"MA_o", "MA", kCommodityOption, 2, 0.5, 10, 0.24, 0.4},
  };
  return list;
}

const Product& product(const std::string& id) {
  for (const auto& p : products())
    if (id == p.id) return p;
  // An id not in the table yields the first product rather than failing.
  return products().front();
}

std::string twoDigits(int n) {
  char buf[8];
  // Only the last two digits, zero-padded: 5 gives 05, 2026 gives 26.
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// "2605" (yymm), or "605" on CZCE, which writes one digit of the year.
std::string monthCode(const std::string& exchange, int yyyymm) {
  const int year = yyyymm / 100;
  const int month = yyyymm % 100;
  if (exchange == "CZCE") return std::to_string(year % 10) + twoDigits(month);
  return twoDigits(year % 100) + twoDigits(month);
}

// Day number of the contract's last trading day. The Fifteenth rule takes the 15th of the month
// through nextWeekday; the Friday rules ask nthWeekdayOfMonth for the third or second weekday 5.
std::int64_t expiryDays(const Product& p, int yyyymm) {
  const int y = yyyymm / 100, m = yyyymm % 100;
  switch (p.expiry) {
    case ExpiryRule::ThirdFriday:
      return nthWeekdayOfMonth(y, m, 5, 3);
    case ExpiryRule::SecondFriday:
      return nthWeekdayOfMonth(y, m, 5, 2);
    case ExpiryRule::Fifteenth:
      break;
  }
  return nextWeekday(daysFromYmd(yyyymm * 100 + 15));
}

bool inCycle(const Product& p, int month) {
  for (int m : p.cycle)
    if (m == month) return true;
  return false;
}

class Lister {
 public:
  // listingDay is yyyymmdd; day_ holds it as a day count and yyyymm_ holds its month. priceOf_ is
  // kept by reference, so the function must live until run() returns, as it does inside
  // listInstruments.
  Lister(int listingDay, const std::function<double(const Instrument&)>& priceOf)
      : day_(daysFromYmd(listingDay)), yyyymm_(listingDay / 100), priceOf_(priceOf) {}

  std::deque<Instrument> run() {
    // The option months first, so that their underlyings are known when the futures are listed.
    std::vector<std::int64_t> expiries;
    // Shared option expiries: a weekday about four days out, then two more, each 35 days after the
    // previous, so the three lie in successive months. No option product asks for more than three.
    std::int64_t e = nextWeekday(day_ + 4);  // one expiry within the week
    for (int k = 0; k < 3; ++k, e = nextWeekday(e + 35)) expiries.push_back(e);
    // The ETF's series expire tomorrow, within the week and in a month, so that boards near their
    // last day are always on show.
    const std::int64_t etfExpiries[] = {nextWeekday(day_ + 1), nextWeekday(day_ + 4), nextWeekday(day_ + 30)};
    for (const auto& op : optionProducts()) {
      // The ETF is made by etf(), not listed as a future.
      if (std::string(op.underlyingProduct) == "510050") continue;
      for (int k = 0; k < op.expiries; ++k) {
        const int expiryMonth = ymdFromDays(expiries[k]) / 100;
        // Commodity options expire in the month before their future's delivery month; index
        // options expire with the future of their own month.
        const int futureMonth = op.productClass == std::string(kIndexOption) ? expiryMonth : addMonths(expiryMonth, 1);
        // -1 lets wantFuture derive the expiry from the product's rule; index futures instead end
        // on the option's own expiry day.
        const std::int64_t futureExpiry = op.productClass == std::string(kIndexOption) ? expiries[k] : -1;
        wantFuture(op.underlyingProduct, futureMonth, futureExpiry, false);
      }
    }
    // Each product's main contract, plus its thin later month if it has one. A month already added
    // as an option underlying is only marked, not rebuilt.
    for (const auto& p : products()) {
      if (std::string(p.id) == "IF") continue;  // its months come from the index options
      const int main = mainMonth(p);
      wantFuture(p.id, main, -1, false, true);
      if (p.illiquidAfterMain) wantFuture(p.id, addMonths(main, p.illiquidAfterMain), -1, true);
    }
    // The nearest index future is the traded one.
    for (auto& [key, f] : futures_) {
      if (f.productId == "IF") {
        f.isMain = true;
        break;
      }
    }

    // Output order: exchanges in table order, products in table order within each exchange, months
    // ascending; then the ETF; then every option series.
    std::deque<Instrument> out;
    for (const auto& ex : kExchanges)
      for (const auto& p : products())
        if (std::string(p.exchange) == ex.id)
          for (auto& [key, f] : futures_)
            if (f.productId == p.id && f.exchangeId == ex.id) out.push_back(f);
    out.push_back(etf());
    for (const auto& op : optionProducts())
      for (int k = 0; k < op.expiries; ++k)
        listOptions(op, op.productClass == std::string(kEtfOption) ? etfExpiries[k] : expiries[k], k, out);
    return out;
  }

 private:
  // Starts monthsAhead months after the listing month and steps one month at a time until the
  // month is in the cycle and expires at least a week after the listing day. For example, rb
  // (cycle 1, 5, 10, monthsAhead 2) listed in month 2 starts at month 4 and settles on 5.
  int mainMonth(const Product& p) const {
    int m = addMonths(yyyymm_, p.monthsAhead);
    // A contract that expires within a week is no longer the one traded.
    while (!inCycle(p, m % 100) || expiryDays(p, m) < day_ + 7) m = addMonths(m, 1);
    return m;
  }

  // Keys are yyyymm followed by the product id. A second request for the same contract keeps the
  // first build and can only add the main flag, or holdSeconds when illiquid. An underlying first
  // made for options therefore keeps the expiry the options gave it.
  void wantFuture(const std::string& productId, int yyyymm, std::int64_t expiry, bool illiquid, bool main = false) {
    const Product& p = product(productId);
    const std::string id = p.id + monthCode(p.exchange, yyyymm);
    auto [it, added] = futures_.try_emplace(std::to_string(yyyymm) + p.id);
    Instrument& f = it->second;
    if (main) f.isMain = true;
    if (!added) {
      if (illiquid) f.holdSeconds = 180;
      return;
    }
    f.exchangeId = p.exchange;
    f.exchangeName = exchangeName(f.exchangeId);
    f.instrumentId = id;
    f.productId = p.id;
    f.productName = p.name;
    f.name = std::string(p.name) + monthCode(p.exchange, yyyymm);
    f.productClass = kFutures;
    f.priceTick = p.tick;
    f.volumeMultiple = p.multiple;
    f.limitRatio = p.limit;
    f.marginRatio = p.margin;
    // An expiry below zero means none was given.
    const std::int64_t expires = expiry >= 0 ? expiry : expiryDays(p, yyyymm);
    f.expireDate = ymdFromDays(expires);
    // Listed a year before delivery, on the 16th of that month moved by nextWeekday. Delivery runs
    // from the weekday after expiry to about five days later.
    f.openDate = ymdFromDays(nextWeekday(daysFromYmd(addMonths(yyyymm, -12) * 100 + 16)));
    f.startDelivDate = ymdFromDays(nextWeekday(expires + 1));
    f.endDelivDate = ymdFromDays(nextWeekday(expires + 5));
    f.deliveryYear = yyyymm / 100;
    f.deliveryMonth = yyyymm % 100;
    // pathSeed comes from the product alone, so every month of a product uses the same seed;
    // contractSeed tells the contracts apart.
    f.pathSeed = hashText(p.id);
    f.contractSeed = hashText(id);
    // Later months trade a little above or below the nearer ones, by product.
    const int monthsOut = (yyyymm / 100 * 12 + yyyymm % 100) - (yyyymm_ / 100 * 12 + yyyymm_ % 100);
    // One carry per product, drawn from its pathSeed. A draw of 0.75 gives 0.002 per month, so a
    // contract five months out is priced at base × 1.01.
    const double carry = (unitHash(f.pathSeed, 7, 7) - 0.5) * 0.008;
    f.basePrice = p.base * (1 + carry * monthsOut);
    f.dailyVolatility = p.dailyVolatility;
    f.volumePerSecond = p.volumePerSecond;
    f.typicalOpenInterest = p.openInterest;
    // A thin month trades at 0.4 % of the product's pace, with 1 % of its open interest and a
    // three-tick spread.
    if (illiquid) {
      f.holdSeconds = 180;
      f.volumePerSecond = p.volumePerSecond * 0.004;
      f.typicalOpenInterest = p.openInterest * 0.01;
      f.spreadTicks = 3;
    }
  }

  // Built afresh on each call with the same fields, so the underlying copied into the ETF options
  // matches the ETF that run() emits.
  Instrument etf() const {
    Instrument f;
    f.exchangeId = "SSE";
    f.exchangeName = exchangeName(f.exchangeId);
    f.instrumentId = "510050";
    f.productId = "510050";
    f.productName = "上证50ETF";
    f.name = "上证50ETF";
    f.productClass = kSpot;
    f.priceTick = 0.001;
    f.volumeMultiple = 1;
    f.limitRatio = 0.1;
    f.marginRatio = 1;
    f.basePrice = 3.0;
    f.dailyVolatility = 0.011;
    f.volumePerSecond = 20'000;
    f.typicalOpenInterest = 0;
    f.pathSeed = hashText(f.productId);
    f.contractSeed = hashText(f.instrumentId);
    return f;
  }

  // run() requested every option underlying before listing any options, so this lookup finds it; a
  // missing one would leave that expiry without series.
  const Instrument* listedFuture(const std::string& productId, int yyyymm) const {
    auto it = futures_.find(std::to_string(yyyymm) + productId);
    return it == futures_.end() ? nullptr : &it->second;
  }

  void listOptions(const OptionProduct& op, std::int64_t expiry, int expiryIndex, std::deque<Instrument>& out) {
    const bool onEtf = op.productClass == std::string(kEtfOption);
    const bool onIndex = op.productClass == std::string(kIndexOption);
    const int expiryMonth = ymdFromDays(expiry) / 100;
    Instrument under;
    if (onEtf) {
      under = etf();
    } else {
      const Instrument* f = listedFuture(op.underlyingProduct, onIndex ? expiryMonth : addMonths(expiryMonth, 1));
      if (!f) return;
      under = *f;
    }
    const double spot = priceOf_(under);
    // At-the-money strike: the spot rounded to the step in force at the spot's level.
    double atm = std::round(spot / strikeStep(op.id, spot)) * strikeStep(op.id, spot);
    std::vector<double> strikes = {atm};
    for (int k = 0; k < kStrikesEachSide; ++k) {
      strikes.push_back(strikes.back() + strikeStep(op.id, strikes.back()));
      // Upward steps use the band of the current top strike; downward steps use the band just
      // below the bottom strike. So m_o going down from 2000 steps 25 to 1975, not 50 to 1950. The
      // result is 25 strikes in ascending order, with the at-the-money strike at index 12.
      strikes.insert(strikes.begin(), strikes.front() - strikeStep(op.id, strikes.front() - 1e-9));
    }
    for (int s = 0; s < int(strikes.size()); ++s) {
      // Rounds off the float drift that repeated additions leave, for example in the ETF's 0.05
      // steps.
      const double strike = std::round(strikes[s] * 10000) / 10000;
      for (const std::string_view type : {gateway::kOptionsTypeCall, gateway::kOptionsTypePut}) {
        Instrument o;
        const bool call = type == gateway::kOptionsTypeCall;
        o.exchangeId = under.exchangeId;
        o.exchangeName = under.exchangeName;
        o.productId = op.id;
        o.productClass = op.productClass;
        o.optionsType = std::string(type);
        o.strikePrice = strike;
        o.underlyingId = under.instrumentId;
        o.underlyingMultiple = 1;
        o.atmVolatility = op.volatility;
        o.priceTick = op.tick;
        o.volumeMultiple = op.multiple;
        o.limitRatio = under.limitRatio;
        o.marginRatio = under.marginRatio;
        o.expireDate = ymdFromDays(expiry);
        o.startDelivDate = o.expireDate;
        o.endDelivDate = o.expireDate;
        // Series open 90 days before expiry, and their delivery dates equal the expiry.
        o.openDate = ymdFromDays(nextWeekday(expiry - 90));
        // Delivery year and month are the option's expiry month, not its future's.
        o.deliveryYear = expiryMonth / 100;
        o.deliveryMonth = expiryMonth % 100;
        // Strike text: the ETF's strike in thousandths, so 2.95 gives 2950; other strikes are
        // rounded to a whole number.
        const std::string k = std::to_string(std::llround(onEtf ? strike * 1000 : strike));
        const std::string cp = call ? "C" : "P";
        const std::string word = call ? "购" : "沽";
        const std::string month = std::to_string(expiryMonth % 100) + "月";
        const std::string code = under.instrumentId;
        if (onEtf) {
          // ETF codes are a running serial from 10009001 in listing order: by expiry, then strikes
          // ascending, call before put.
          o.instrumentId = std::to_string(10009001 + etfSerial_++);
          o.productName = "50ETF期权";
          o.name = "50ETF" + word + month + k;
        } else if (onIndex) {
          // The IF code minus its two letters gives the month, so IF2605 at strike 4000 yields
          // IO2605-C-4000.
          o.instrumentId = "IO" + code.substr(2) + "-" + cp + "-" + k;
          o.productName = "沪深300股指期权";
          o.name = "沪深300" + word + month + k;
        } else if (under.exchangeId == "DCE") {
          // DCE codes are separated by dashes (m2609-C-2900); others run together, as in
          // SR609C5600 on CZCE.
          o.instrumentId = code + "-" + cp + "-" + k;
          o.productName = under.productName + "期权";
          o.name = under.name + word + k;
        } else {
          o.instrumentId = code + cp + k;
          o.productName = under.productName + "期权";
          o.name = under.name + word + k;
        }
        // Shares the underlying's pathSeed, while contractSeed is unique to each series.
        o.pathSeed = under.pathSeed;
        o.contractSeed = hashText(o.instrumentId);
        // away counts strike steps from the at-the-money index 12. Pace falls by e^-0.7 per step
        // and halves with each later expiry. Open interest starts at 20000, falls by e^-0.4 per
        // step and is divided by 1 + expiryIndex, so away 5 on the third expiry gives about 20000
        // × 0.135 / 3 ≈ 900.
        const int away = std::abs(s - kStrikesEachSide);
        o.volumePerSecond = op.volumePerSecond * std::exp(-0.7 * away) / (1 << expiryIndex);
        o.typicalOpenInterest = 20'000 * std::exp(-0.4 * away) / (1 + expiryIndex);
        // Far strikes of later months trade rarely.
        if (away > kStrikesEachSide / 2 && expiryIndex >= 1) {
          o.holdSeconds = 150;
          o.spreadTicks = 4;
        } else {
          o.spreadTicks = 2;
        }
        out.push_back(std::move(o));
      }
    }
  }

  // Listing day as a day count, compared against expiry day counts.
  std::int64_t day_;
  int yyyymm_;
  const std::function<double(const Instrument&)>& priceOf_;
  std::map<std::string, Instrument> futures_;  // by yyyymm + product, so months come in order
  // Next ETF serial, shared by all three ETF expiries.
  int etfSerial_ = 0;
};

}  // namespace

// Steps are banded by strike level; for example, cu_o steps 500 below 40000, 1000 below 80000 and
// 2000 above. An id not listed here steps by 1.
double strikeStep(const std::string& id, double k) {
  if (id == "m_o") return k < 2000 ? 25 : k < 5000 ? 50 : 100;
  if (id == "cu_o") return k < 40000 ? 500 : k < 80000 ? 1000 : 2000;
  if (id == "SR_o") return k < 3000 ? 50 : k < 10000 ? 100 : 200;
  if (id == "IO") return k < 2500 ? 25 : k < 5000 ? 50 : k < 10000 ? 100 : 200;
  if (id == "510050_O") return k < 3 ? 0.05 : k < 5 ? 0.1 : k < 10 ? 0.25 : 0.5;
  if (id == "i_o") return k < 300 ? 5 : k < 1000 ? 10 : 20;
  if (id == "au_o") return k < 200 ? 2 : k < 400 ? 4 : k < 800 ? 8 : 16;
  if (id == "MA_o") return k < 2500 ? 25 : k < 5000 ? 50 : 100;
  return 1;
}

std::deque<Instrument> listInstruments(int listingDay, const std::function<double(const Instrument&)>& priceOf) {
  // A fresh Lister per call, so futures_ and the ETF serial start empty each time.
  return Lister(listingDay, priceOf).run();
}

}  // namespace velkan::local_gateway::sim
