/*
 * Checks the simulated market that the local gateway serves. A Clock follows wall time until it is
 * set, and from then on it moves only when advanced. A Market built from a start time lists
 * futures and options of several exchanges, walks each day's tape of ticks, and answers quotes,
 * bars and prices for any moment. Most tests share a fixture whose market clock is stopped at
 * 01:00 Beijing time on the listing day, so the same start always gives the same listings and
 * tapes. Other tests cover the protobuf messages built from instruments and quotes, overrides on
 * one instrument, the block tree of futures, the day cache, and reads from several threads at
 * once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "local_gateway/sim/blocks.h"
#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/listing.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/messages.h"

namespace velkan::local_gateway::sim {
namespace {

// One hour in milliseconds, 60 × 60 × 1000. The fixture starts the market this far past midnight.
constexpr std::int64_t kHourMs = 3'600'000;
// The listing day as yyyymmdd. Listings, expiries and trading days are compared against it.
constexpr int kListingDay = 20261214;

// 00:00 Beijing time of a day.
std::int64_t beijingMidnight(int ymd) { return daysFromYmd(ymd) * kDayMs - kBeijingOffsetMs; }

// A price is on the tick grid when price / tick is within 1e-6 of a whole number. The tolerance
// absorbs the rounding of a binary division: 3500.4 / 0.2 comes out as 17502 only up to a few
// ulps.
bool onGrid(double price, double tick) {
  const double steps = price / tick;
  return std::abs(steps - std::round(steps)) < 1e-6;
}

// A market stopped at 01:00 of a Monday, so the day's tape is short to walk.
class MarketTest : public ::testing::Test {
 protected:
  // Starting at midnight plus kHourMs stops the clock at 01:00 of the listing day. Each test
  // therefore reads one fixed moment, and only one hour of that day's tape comes before it.
  MarketTest() : market({.startMs = beijingMidnight(kListingDay) + kHourMs}) {}

  // Throws when the id is not listed, so a missing code fails the test with its name rather than
  // dereferencing null.
  const Instrument& get(const std::string& id) {
    const Instrument* i = market.find(id);
    if (!i) throw std::runtime_error("not listed: " + id);
    return *i;
  }
  // The same as get, for the contract the market marks as a product's main one.
  const Instrument& main(const std::string& product) {
    const Instrument* i = market.mainContract(product);
    if (!i) throw std::runtime_error("no main contract: " + product);
    return *i;
  }
  // Collects every option whose product id matches, in listing order. isOption leaves out the
  // futures of the same product.
  std::vector<const Instrument*> options(const std::string& productId) {
    std::vector<const Instrument*> out;
    for (const auto& i : market.instruments())
      if (i.productId == productId && i.isOption()) out.push_back(&i);
    return out;
  }

  // The fixture constructor builds a new market for each test, so no test shares a clock or a
  // cache with another.
  Market market;
};

// Once set to 1'000'000 the clock is stopped, and advance then moves it exactly: 1'000'000 + 1'500
// = 1'001'500 ms, which nowSeconds truncates to 1'001. Before set and after useWallTime it follows
// the wall clock plus any advance. The 5'000 ms tolerances cover the time between the two reads.
TEST(ClockTest, FollowsTheWallClockUntilStoppedAndMovesWhenAdvanced) {
  Clock clock;
  EXPECT_FALSE(clock.stopped());
  EXPECT_NEAR(double(clock.nowMs()), double(Clock::wallMs()), 5'000);
  clock.advance(60'000);  // a running clock is shifted
  EXPECT_NEAR(double(clock.nowMs()), double(Clock::wallMs() + 60'000), 5'000);
  clock.set(1'000'000);
  EXPECT_TRUE(clock.stopped());
  EXPECT_EQ(clock.nowMs(), 1'000'000);
  clock.advance(1'500);
  EXPECT_EQ(clock.nowMs(), 1'001'500);
  EXPECT_EQ(clock.nowSeconds(), 1'001);
  clock.useWallTime();
  EXPECT_NEAR(double(clock.nowMs()), double(Clock::wallMs()), 5'000);
}

// Two markets built from the same start ms must list the same instruments in the same order and
// give equal last prices and volumes. Every seventh instrument is sampled to keep the walk short.
TEST_F(MarketTest, TheSameClockGivesTheSameMarket) {
  Market other({.startMs = market.clock().nowMs()});
  ASSERT_EQ(other.instruments().size(), market.instruments().size());
  EXPECT_EQ(market.listingDay(), kListingDay);
  for (std::size_t k = 0; k < market.instruments().size(); k += 7) {
    const Instrument& a = market.instruments()[k];
    const Instrument& b = other.instruments()[k];
    ASSERT_EQ(a.instrumentId, b.instrumentId);
    EXPECT_EQ(market.quote(a).last, other.quote(b).last) << a.instrumentId;
    EXPECT_EQ(market.quote(a).volume, other.quote(b).volume) << a.instrumentId;
  }
}

TEST_F(MarketTest, ListsFuturesOfSixExchangesUnderTheirOwnCodes) {
  // The code shape per exchange. SHFE and DCE take one or two lower-case letters and four digits;
  // INE and GFEX take two lower-case letters and four digits. CZCE takes two upper-case letters
  // and three digits, and CFFEX one or two upper-case letters and four digits.
  const std::map<std::string, std::regex> codes = {
      {"SHFE", std::regex("[a-z]{1,2}\\d{4}")}, {"DCE", std::regex("[a-z]{1,2}\\d{4}")},
      {"CZCE", std::regex("[A-Z]{2}\\d{3}")},   {"CFFEX", std::regex("[A-Z]{1,2}\\d{4}")},
      {"INE", std::regex("[a-z]{2}\\d{4}")},    {"GFEX", std::regex("[a-z]{2}\\d{4}")},
  };
  std::map<std::string, int> perExchange;
  std::set<std::string> products, withMain;
  for (const auto& i : market.instruments()) {
    if (i.productClass != kFutures) continue;
    SCOPED_TRACE(i.instrumentId);
    ASSERT_TRUE(codes.count(i.exchangeId));
    EXPECT_TRUE(std::regex_match(i.instrumentId, codes.at(i.exchangeId)));
    // The name carries the contract's month digits.
    EXPECT_NE(i.name.find(i.instrumentId.substr(i.productId.size())), std::string::npos);
    EXPECT_GT(i.priceTick, 0);
    EXPECT_GT(i.volumeMultiple, 0);
    // Every future opened before the listing day and expires after it, so all of them are live on
    // that day.
    EXPECT_GT(i.expireDate, kListingDay);
    EXPECT_LT(i.openDate, kListingDay);
    ++perExchange[i.exchangeId];
    products.insert(i.productId);
    if (i.isMain) withMain.insert(i.productId);
  }
  // All six exchanges appear, and withMain equal to products means every listed product has a main
  // contract.
  EXPECT_EQ(perExchange.size(), 6u);
  EXPECT_EQ(withMain, products);
  EXPECT_TRUE(get("rb2705").isMain);
  EXPECT_EQ(get("rb2705").volumeMultiple, 10);
  EXPECT_EQ(get("SR705").exchangeId, "CZCE");
  EXPECT_EQ(get("IF2612").priceTick, 0.2);
}

TEST_F(MarketTest, ListsOptionsOnTheExchangesStrikeGrid) {
  // For each option product: its class, its exchange, a prefix that at least one code must start
  // with, the number of listed expiries, and the tick.
  struct Case {
    std::string product, productClass, exchange, sampleId;
    std::size_t expiries;
    double tick;
    std::int64_t firstExpiry;  // the least days from the listing to the nearest expiry
  };
  const Case cases[] = {
      {"m_o", kCommodityOption, "DCE", "m2701-C-", 2, 0.5, 4},
      {"cu_o", kCommodityOption, "SHFE", "cu2701C", 2, 1, 4},
      {"SR_o", kCommodityOption, "CZCE", "SR701C", 2, 0.5, 4},
      {"IO", kIndexOption, "CFFEX", "IO2612-C-", 3, 0.2, 4},
      {"510050_O", kEtfOption, "SSE", "1000900", 3, 0.0001, 1},
      {"i_o", kCommodityOption, "DCE", "i2701-C-", 2, 0.1, 4},
      {"au_o", kCommodityOption, "SHFE", "au2701C", 2, 0.02, 4},
      {"MA_o", kCommodityOption, "CZCE", "MA701C", 2, 0.5, 4},
  };
  const std::int64_t listing = daysFromYmd(kListingDay);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    const auto list = options(c.product);
    // The expiry key is a yyyymmdd int, so begin() is the nearest expiry. Strikes are sorted in
    // ascending order.
    std::map<int, std::map<double, std::set<std::string>>> byExpiry;  // expiry -> strike -> types
    bool sample = false;
    for (const Instrument* o : list) {
      EXPECT_EQ(o->productClass, c.productClass);
      EXPECT_EQ(o->exchangeId, c.exchange);
      EXPECT_EQ(o->priceTick, c.tick);
      ASSERT_NE(market.underlying(*o), nullptr) << o->instrumentId;
      byExpiry[o->expireDate][o->strikePrice].insert(o->optionsType);
      // rfind(prefix, 0) == 0 is a starts-with test.
      sample = sample || o->instrumentId.rfind(c.sampleId, 0) == 0;
    }
    EXPECT_TRUE(sample) << "no code like " << c.sampleId;
    ASSERT_EQ(byExpiry.size(), c.expiries);
    // The nearest expiry is within the week (the ETF's: the next day).
    const std::int64_t first = daysFromYmd(byExpiry.begin()->first);
    EXPECT_GE(first - listing, c.firstExpiry);
    EXPECT_LE(first - listing, 7);
    for (const auto& [expiry, strikes] : byExpiry) {
      // Every expiry lists 25 strikes. Each strike carries both option types, "1" and "2".
      ASSERT_EQ(strikes.size(), 25u) << expiry;
      for (const auto& [strike, types] : strikes) {
        EXPECT_EQ(types, (std::set<std::string>{"1", "2"})) << strike;
        // A strike on the band's grid: below a band edge the step of the band below applies.
        const double up = strikeStep(c.product, strike);
        const double down = strikeStep(c.product, strike - 1e-9);
        EXPECT_TRUE(onGrid(strike, up) || onGrid(strike, down)) << strike;
      }
      // Around the money at the listing: the middle strike lies within a step of the underlying.
      const auto middle = std::next(strikes.begin(), 12)->first;
      // Any option of this expiry leads to its underlying. The loop keeps the last match.
      const Instrument* any = nullptr;
      for (const Instrument* o : list)
        if (o->expireDate == expiry) any = o;
      // priceAt takes seconds, hence the division. The spot is read at 00:00 of the listing day.
      const double spot = market.priceAt(*market.underlying(*any), beijingMidnight(kListingDay) / 1000);
      // Of 25 sorted strikes, index 12 is the middle one, with 12 below and 12 above. It must lie
      // within about half a step of the spot, with 0.51 and 1e-9 leaving room for rounding.
      EXPECT_LE(std::abs(middle - spot), strikeStep(c.product, spot) * 0.51 + 1e-9);
    }
  }
  // The instrument listed as 510050 must be trading between 2.5 and 3.5 at the clock.
  const double etf = market.quote(get("510050")).last;
  EXPECT_GT(etf, 2.5);
  EXPECT_LT(etf, 3.5);
}

// instrumentInfo turns an Instrument into its message. This test pins the product class strings:
// "1" for this future and "6" for an IO option.
TEST_F(MarketTest, InstrumentInfoCarriesEveryPublishedField) {
  const auto future = instrumentInfo(get("m2705"));
  EXPECT_EQ(future.instrumentid(), "m2705");
  EXPECT_EQ(future.exchangeid(), "DCE");
  EXPECT_EQ(future.productid(), "m");
  EXPECT_EQ(future.productclass(), "1");
  EXPECT_EQ(future.pricetick(), 1);
  EXPECT_EQ(future.volumemultiple(), 10);
  EXPECT_EQ(future.deliveryyear(), 2027);
  EXPECT_EQ(future.deliverymonth(), 5);
  // expiredate is an 8-character yyyymmdd string, so comparing startdelivdate with it as strings
  // orders them as dates.
  EXPECT_EQ(future.expiredate().size(), 8u);
  EXPECT_GT(future.startdelivdate(), future.expiredate());
  EXPECT_GT(future.longmarginratio(), 0);
  EXPECT_TRUE(future.underlyinginstrid().empty());

  // The last IO option listed is used as a put. Its message must carry type "2", its strike, and
  // an underlying whose id starts with IF.
  const Instrument& put = *options("IO").back();
  const auto option = instrumentInfo(put);
  EXPECT_EQ(option.productclass(), "6");
  EXPECT_EQ(option.optionstype(), "2");
  EXPECT_EQ(option.strikeprice(), put.strikePrice);
  EXPECT_EQ(option.underlyinginstrid().rfind("IF", 0), 0u);
  EXPECT_EQ(option.volumemultiple(), 100);
  EXPECT_FALSE(option.instrumentname().empty());
}

// Checks every instrument over the last 20 s of its tape. All prices must be on the grid, and last
// must lie inside the limits and the day's range. bid1 must be below ask1, with last equal to one
// of them and at least one lot on each side. last must be at least one tick, so no price reaches
// zero.
TEST_F(MarketTest, QuotesStayOnTheGridInsideTheLimits) {
  const std::int64_t now = market.clock().nowMs();
  for (const auto& i : market.instruments()) {
    SCOPED_TRACE(i.instrumentId);
    for (const Quote& q : market.ticks(i, now - 20'000, now)) {
      for (double price : {q.last, q.open, q.high, q.low, q.bid1, q.ask1, q.preSettlement, q.preClose})
        ASSERT_TRUE(onGrid(price, i.priceTick)) << price;
      ASSERT_LE(q.downLimit, q.last);
      ASSERT_LE(q.last, q.upLimit);
      ASSERT_LE(q.low, q.last);
      ASSERT_LE(q.last, q.high);
      ASSERT_LT(q.bid1, q.ask1);
      ASSERT_TRUE(q.last == q.bid1 || q.last == q.ask1);
      ASSERT_GE(q.bidVolume1, 1);
      ASSERT_GE(q.askVolume1, 1);
      ASSERT_GE(q.last, i.priceTick);
    }
  }
}

// priceAt, in seconds, must equal the last price of quote, in milliseconds, at three days back, 61
// s back and at the clock.
TEST_F(MarketTest, PriceAtIsTheQuotesLastPriceAtAnyTime) {
  const Instrument& rb = main("rb");
  const std::int64_t now = market.clock().nowSeconds();
  for (std::int64_t t : {now - 86'400 * 3, now - 61, now})
    EXPECT_EQ(market.priceAt(rb, t), market.quote(rb, t * 1000).last);
  // The path goes on after the clock; the tape does not.
  EXPECT_GT(market.priceAt(rb, now + 3600), 0);
  // The tape ends at the clock: a window wholly after it is empty, though priceAt beyond the clock
  // still gives a positive price.
  EXPECT_TRUE(market.ticks(rb, (now + 1) * 1000, (now + 60) * 1000).empty());
}

TEST_F(MarketTest, IlliquidContractsHoldTheirPriceWhileVolumeTrades) {
  const Instrument* thin = nullptr;
  for (const auto& i : market.instruments())
    if (i.productClass == kFutures && i.holdSeconds > 0) thin = &i;
  ASSERT_NE(thin, nullptr);
  const std::int64_t from = market.clock().nowMs() - 2 * 60'000;
  const auto tape = market.ticks(*thin, from, market.clock().nowMs());
  std::map<std::int64_t, std::set<double>> pricesPerHold;
  // Buckets each tick by timeMs / (holdSeconds × 1000). With holdSeconds 30, each 30'000 ms span
  // of epoch time is one bucket, and each bucket must hold a single last price.
  for (const Quote& q : tape) pricesPerHold[q.timeMs / (thin->holdSeconds * 1000)].insert(q.last);
  for (const auto& [hold, prices] : pricesPerHold) EXPECT_EQ(prices.size(), 1u) << hold;
  // Volume keeps growing while the price holds.
  EXPECT_GT(tape.back().volume, tape.front().volume);

  const auto liquid = market.ticks(main("rb"), from, from + 60'000);
  std::set<double> moves;
  for (const Quote& q : liquid) moves.insert(q.last);
  // A liquid main contract shows more than two distinct prices within one minute.
  EXPECT_GT(moves.size(), 2u);
}

TEST_F(MarketTest, DailyMovesMatchTheProductsVolatility) {
  for (const Instrument* i : {&main("rb"), &main("cu"), &get("510050")}) {
    double sum = 0, squares = 0;
    const int days = 300;
    double previous = market.priceAt(*i, market.clock().nowSeconds());
    // Steps back one day at a time for 300 days and takes log(later / earlier) at each step.
    for (int d = 1; d <= days; ++d) {
      const double p = market.priceAt(*i, market.clock().nowSeconds() - d * 86'400);
      const double r = std::log(previous / p);
      sum += r;
      squares += r * r;
      previous = p;
    }
    // Computes the population standard deviation as sqrt(mean of squares − square of mean). The
    // band of 0.6 to 1.6 times dailyVolatility leaves room for the noise of 300 samples.
    const double sd = std::sqrt(squares / days - (sum / days) * (sum / days));
    EXPECT_GT(sd, 0.6 * i->dailyVolatility) << i->instrumentId;
    EXPECT_LT(sd, 1.6 * i->dailyVolatility) << i->instrumentId;
  }
}

TEST_F(MarketTest, OptionsArePricedFromTheirUnderlying) {
  // At a repricing step, so both legs and the underlying are read at the same moment.
  const std::int64_t at = (market.clock().nowMs() / 5000) * 5000;
  for (const std::string product : {"m_o", "IO", "510050_O"}) {
    SCOPED_TRACE(product);
    std::map<int, std::map<double, std::pair<double, double>>> chain;  // expiry -> strike -> call, put
    const Instrument* any = nullptr;
    for (const Instrument* o : options(product)) {
      // Options that hold their price are skipped, since their last price can lag the underlying.
      if (o->holdSeconds) continue;
      any = o;
      auto& legs = chain[o->expireDate][o->strikePrice];
      (o->isCall() ? legs.first : legs.second) = market.quote(*o, at).last;
    }
    ASSERT_NE(any, nullptr);
    for (const auto& [expiry, strikes] : chain) {
      // Along the strikes, calls must not rise and puts must not fall. lastCall starts at 1e18 and
      // lastPut at 0, so the first strike always passes.
      double lastCall = 1e18, lastPut = 0;
      for (const auto& [strike, legs] : strikes) {
        EXPECT_LE(legs.first, lastCall) << strike;
        EXPECT_GE(legs.second, lastPut) << strike;
        lastCall = legs.first;
        lastPut = legs.second;
      }
    }
    // Parity in the nearest month: call - put is the discounted distance of the forward to the strike.
    const int nearest = chain.begin()->first;
    // any is switched to an option of the nearest expiry, so the underlying read is that month's.
    for (const Instrument* o : options(product))
      if (o->expireDate == nearest) any = o;
    const double f = market.quote(*market.underlying(*any), at).last;
    for (const auto& [strike, legs] : chain.begin()->second) {
      // The years to expiry: 30 days gives 30 / 365 ≈ 0.082.
      const double t = double(daysFromYmd(nearest) - daysFromYmd(kListingDay)) / 365;
      // The ETF's price is a spot, so it is carried to a forward at 2 %. A future's price already
      // is the forward.
      const double forward = product == "510050_O" ? f * std::exp(0.02 * t) : f;
      // The tolerance is three ticks plus 1 % of f × t. With f = 3000 and t ≈ 0.082, the second
      // part is about 2.47.
      EXPECT_NEAR(legs.first - legs.second, (forward - strike) * std::exp(-0.02 * t), 3 * any->priceTick + 0.01 * f * t)
          << strike;
    }
  }
}

TEST_F(MarketTest, TheTapeStartsAtTheOpenAndAddsUpTickByTick) {
  const Instrument& rb = main("rb");
  const std::int64_t now = market.clock().nowMs();
  // dayOpenMs gives the open of the trading day that contains now.
  const std::int64_t open = dayOpenMs(now);
  const auto tape = market.ticks(rb, open - 60'000, now + 60'000);
  // The window starts a minute before the open, so it holds the 120 ticks of the previous day's
  // last minute as well as the ticks from the open to the clock inclusive. Nothing exists past the
  // clock, so the extra minute at the end adds no ticks.
  ASSERT_EQ(tape.size(), std::size_t((now - open) / kTickMs + 1) + 120);  // yesterday's last minute too
  const auto today = std::find_if(tape.begin(), tape.end(), [&](const Quote& q) { return q.timeMs == open; });
  ASSERT_NE(today, tape.end());
  // At the open the volume starts again from the first tick's, while open interest carries on from
  // the day before.
  EXPECT_EQ(today->volume, today->tickVolume);
  EXPECT_EQ(today->openInterest, today->preOpenInterest + today->tickOpenInterestChange);
  EXPECT_EQ(today->open, today->last);
  // The tick before the open is the previous day's last. Its last price and settlement become this
  // day's preClose and preSettlement.
  EXPECT_EQ(today->preClose, std::prev(today)->last);
  EXPECT_EQ(today->preSettlement, std::prev(today)->settlement);  // known once that day closed
  EXPECT_GT(today->preSettlement, 0);
  // Each later tick comes kTickMs after the one before it. It adds its lots to volume and its
  // change to open interest, and extends the high and the low. It also adds last × lots × multiple
  // to turnover.
  for (auto it = std::next(today); it != tape.end(); ++it) {
    const Quote& q = *it;
    const Quote& p = *std::prev(it);
    ASSERT_EQ(q.timeMs - p.timeMs, kTickMs);
    ASSERT_EQ(q.volume, p.volume + q.tickVolume);
    ASSERT_EQ(q.openInterest, p.openInterest + q.tickOpenInterestChange);
    ASSERT_EQ(q.high, std::max(p.high, q.last));
    ASSERT_EQ(q.low, std::min(p.low, q.last));
    ASSERT_NEAR(q.turnover, p.turnover + q.last * q.tickVolume * rb.volumeMultiple, 1e-3);
  }
  // The current quote is the newest tick of the tape. Its settlement is 0 because the day has not
  // closed.
  const Quote current = market.quote(rb);
  EXPECT_EQ(current.timeMs, tape.back().timeMs);
  EXPECT_EQ(current.volume, tape.back().volume);
  EXPECT_EQ(current.settlement, 0);
}

TEST_F(MarketTest, EveryTradeClassAndSideAppears) {
  std::set<std::string> seen;
  const std::int64_t now = market.clock().nowMs();
  for (const Quote& q : market.ticks(main("rb"), now - 30 * 60'000, now)) {
    const double v = q.tickVolume, d = q.tickOpenInterestChange;
    if (v <= 0) continue;
    // Classifies each trade by comparing its open-interest change d with its volume v. d == v
    // means every lot opened; 0 < d < v means some opened; d < 0 with v > −d means some closed; d
    // == 0 means open interest is unchanged; d == −v means every lot closed. Anything else is
    // recorded as "?" and breaks the final equality.
    if (d == v)
      seen.insert("双开");
    else if (d > 0 && d < v)
      seen.insert("开");
    else if (d < 0 && v > -d)
      seen.insert("平");
    else if (d == 0)
      seen.insert("换");
    else if (d == -v)
      seen.insert("双平");
    else
      seen.insert("?");
    // Adds a mark for the buy or the sell side, so both sides must occur within the half hour.
    seen.insert(q.side == TradeSide::Buy ? "买" : "卖");
  }
  EXPECT_EQ(seen, (std::set<std::string>{"双开", "开", "平", "换", "双平", "买", "卖"}));
}

TEST_F(MarketTest, BarsAggregateTheTape) {
  const Instrument& m = main("m");
  const std::int64_t now = market.clock().nowSeconds();
  // Rounds now down to a whole minute and goes back three minutes, to a minute that lies wholly
  // before the clock. For example, now = 3'725 s gives 3'660 − 180 = 3'480.
  const std::int64_t minute = now / 60 * 60 - 180;
  // Ending at +59'999 ms keeps the range inside the one minute.
  const auto tape = market.ticks(m, minute * 1000, minute * 1000 + 59'999);
  const Bar bar = market.bar(m, minute, 60);
  // A one-minute bar holds 120 ticks.
  ASSERT_EQ(bar.tickCount, 120);
  EXPECT_EQ(bar.open, tape.front().last);
  EXPECT_EQ(bar.close, tape.back().last);
  double high = 0, low = 1e18, volume = 0;
  for (const Quote& q : tape) {
    high = std::max(high, q.last);
    low = std::min(low, q.last);
    volume += q.tickVolume;
  }
  EXPECT_EQ(bar.high, high);
  EXPECT_EQ(bar.low, low);
  EXPECT_EQ(bar.volume, volume);
  EXPECT_EQ(bar.openInterest, tape.back().openInterest);
  EXPECT_EQ(bar.tradingDay, kListingDay);

  // A bar that reaches past the clock holds the ticks up to it; one wholly after it is empty.
  const Quote q = market.quote(m);
  // A day-long bar from the open holds only the ticks up to the clock, so its count, range, volume
  // and close match the current quote.
  const Bar day = market.bar(m, dayOpenMs(q.timeMs) / 1000, 86'400);
  EXPECT_EQ(day.tickCount, int((q.timeMs - dayOpenMs(q.timeMs)) / kTickMs + 1));
  EXPECT_EQ(day.high, q.high);
  EXPECT_EQ(day.low, q.low);
  EXPECT_EQ(day.volume, q.volume);
  EXPECT_EQ(day.close, q.last);
  // A bar that starts after the clock has no ticks.
  EXPECT_EQ(market.bar(m, now + 60, 60).tickCount, 0);

  // Longer bars read the same path: open and close exact, high and low around them.
  const Bar week = market.bar(m, now - 7 * 86'400, 7 * 86'400);
  // A week-long bar is read from the price path: its open is priceAt at the start and its close is
  // priceAt one second before the clock.
  EXPECT_EQ(week.open, market.priceAt(m, now - 7 * 86'400));
  EXPECT_EQ(week.close, market.priceAt(m, now - 1));
  EXPECT_GE(week.high, std::max(week.open, week.close));
  EXPECT_LE(week.low, std::min(week.open, week.close));
  EXPECT_GT(week.volume, 0);
}

TEST_F(MarketTest, TheClockMovesTheMarketAndForgottenDaysComeBackTheSame) {
  const Instrument& sr = main("SR");
  const Quote before = market.quote(sr);
  // Advancing the stopped clock by 60 s moves the quote's time by 60'000 ms and adds volume.
  market.clock().advance(60'000);
  const Quote after = market.quote(sr);
  EXPECT_EQ(after.timeMs - before.timeMs, 60'000);
  EXPECT_GT(after.volume, before.volume);
  // Reading many other days pushes this one out of the cache; it is walked again alike.
  for (int d = 1; d <= 300; ++d) market.quote(sr, before.timeMs - d * kDayMs - kHourMs + 1000);
  // The loop above read 300 earlier days, pushing this one out of the cache. Walking it again must
  // give the same volume, open interest and high.
  const Quote again = market.quote(sr);
  EXPECT_EQ(again.volume, after.volume);
  EXPECT_EQ(again.openInterest, after.openInterest);
  EXPECT_EQ(again.high, after.high);
}

// The gateway answers many apps at once: callers on several threads, reading the same days in
// different orders, today's and earlier ones, get what one caller alone gets.
TEST_F(MarketTest, CallersOnManyThreadsReadTheSameMarket) {
  std::vector<const Instrument*> polled;
  // Takes up to 40 instruments, every fifth one listed.
  for (std::size_t k = 0; k < market.instruments().size() && polled.size() < 40; k += 5)
    polled.push_back(&market.instruments()[k]);
  const std::int64_t now = market.clock().nowMs();
  const std::int64_t yesterday = now - kDayMs;
  struct Seen {
    double last, volume, openInterest, barClose, barVolume;
    std::size_t ticks;
  };
  // read takes a quote at `at`, a 300 s bar that starts 600 s before it, and the number of ticks
  // in the 30 s up to it.
  const auto read = [&](const Market& m, const Instrument& i, std::int64_t at) {
    const Quote q = m.quote(i, at);
    const Bar b = m.bar(i, at / 1000 - 600, 300);
    return Seen{q.last, q.volume, q.openInterest, b.close, b.volume, m.ticks(i, at - 30'000, at).size()};
  };
  // A second market with the same start, read from one thread only, supplies the expected values.
  Market alone({.startMs = now});
  std::map<std::pair<std::string, std::int64_t>, Seen> expected;
  for (const Instrument* i : polled)
    for (const std::int64_t at : {now, yesterday})
      expected[{i->instrumentId, at}] = read(alone, *alone.find(i->instrumentId), at);

  constexpr int kCallers = 8;
  std::vector<std::thread> callers;
  // Each caller has its own list, so no two threads write the same vector.
  std::vector<std::vector<std::string>> wrong(kCallers);
  for (int c = 0; c < kCallers; ++c) {
    callers.emplace_back([&, c] {
      for (std::size_t n = 0; n < polled.size(); ++n) {
        // Each caller visits instruments in the order (n × 7 + c × 3) mod count, and switches
        // between today and yesterday by the parity of n + c. For example, caller 1 starts with
        // index 3 at now. Callers thus read the same days in different orders.
        const Instrument& i = *polled[(n * 7 + std::size_t(c) * 3) % polled.size()];
        const std::int64_t at = (n + std::size_t(c)) % 2 ? now : yesterday;
        const Seen got = read(market, i, at);
        const Seen& want = expected.at({i.instrumentId, at});
        if (got.last != want.last || got.volume != want.volume || got.openInterest != want.openInterest ||
            got.barClose != want.barClose || got.barVolume != want.barVolume || got.ticks != want.ticks)
          wrong[std::size_t(c)].push_back(i.instrumentId + " at " + std::to_string(at));
      }
    });
  }
  for (auto& t : callers) t.join();
  for (int c = 0; c < kCallers; ++c)
    EXPECT_TRUE(wrong[std::size_t(c)].empty()) << "caller " << c << ": " << wrong[std::size_t(c)].front();
}

TEST_F(MarketTest, OverridesChangeWhatOneInstrumentReports) {
  const Instrument& au = main("au");
  const Instrument& ag = main("ag");
  const double agLast = market.quote(ag).last;
  // Both overrides on one instrument apply, the second after the first: preSettlement comes from
  // the first, and low and last from the second.
  market.setOverride(au.instrumentId, [](Quote& q) { q.preSettlement = 0; });
  market.setOverride(au.instrumentId, [](Quote& q) {
    q.low = 0;
    q.last = std::nan("");
  });
  const Quote q = market.quote(au);
  EXPECT_EQ(q.preSettlement, 0);
  EXPECT_EQ(q.low, 0);
  EXPECT_TRUE(std::isnan(q.last));
  // The override reaches the tape and the bar message as well. Other instruments keep their own
  // prices.
  EXPECT_TRUE(std::isnan(market.ticks(au, q.timeMs, q.timeMs).front().last));
  EXPECT_TRUE(std::isnan(newestBar(q).close()));
  EXPECT_EQ(market.quote(ag).last, agLast);
  market.clearOverrides();
  // clearOverrides brings back the generated preSettlement.
  EXPECT_GT(market.quote(au).preSettlement, 0);
}

TEST_F(MarketTest, BlocksHoldTheirFutures) {
  int topLevel = 0;
  // Each block with level 1 adds 1 to the count.
  for (const auto& b : blocks()) topLevel += b.level == 1;
  EXPECT_EQ(topLevel, 4);

  const auto mains = blockMembers(market, "main");
  std::set<std::string> products;
  for (const Instrument* i : mains) {
    EXPECT_TRUE(i->isMain);
    // insert's second is false on a duplicate, so the main block holds at most one contract per
    // product.
    EXPECT_TRUE(products.insert(i->productId).second) << i->productId;
  }
  for (const Instrument* i : blockMembers(market, "financial")) EXPECT_EQ(i->exchangeId, "CFFEX");
  std::size_t children = 0;
  for (const auto& b : blocks())
    if (b.parentId == "commodity") {
      const auto members = blockMembers(market, b.blockId);
      EXPECT_FALSE(members.empty()) << b.blockId;
      for (const Instrument* i : members) EXPECT_EQ(i->exchangeId, b.codeShort);
      children += members.size();
    }
  EXPECT_EQ(blockMembers(market, "commodity").size(), children);
  // An unknown block id has no members.
  EXPECT_TRUE(blockMembers(market, "nothing").empty());
  EXPECT_EQ(blockOf(market, main("cu"))->blockId, "shfe");
  EXPECT_EQ(blockOf(market, main("IC"))->blockId, "financial");
}

TEST_F(MarketTest, MessagesCarryTheQuote) {
  const Quote q = market.quote(main("TA"));
  // newestBar, tick and dailyStat copy the quote's fields. The bar's timestamp is in seconds and
  // the tick's in milliseconds.
  const auto bar = newestBar(q);
  EXPECT_EQ(bar.instrumentid(), q.instrument->instrumentId);
  EXPECT_EQ(bar.close(), q.last);
  EXPECT_EQ(bar.presettlementprice(), q.preSettlement);
  EXPECT_EQ(bar.volume(), q.volume);
  EXPECT_EQ(bar.uplimit(), q.upLimit);
  EXPECT_EQ(bar.timestamp(), q.timeMs / 1000);

  const auto t = tick(q);
  EXPECT_EQ(t.timestamp(), q.timeMs);
  EXPECT_EQ(t.bidprice1(), q.bid1);
  EXPECT_EQ(t.askvolume1(), q.askVolume1);
  EXPECT_EQ(t.tradingday(), kListingDay);

  const auto stat = dailyStat(q);
  const Instrument& ta = *q.instrument;
  // Margin held = open interest × last × multiple × marginRatio.
  EXPECT_DOUBLE_EQ(stat.depositcapitalvalue(), q.openInterest * q.last * ta.volumeMultiple * ta.marginRatio);
  EXPECT_EQ(stat.presettlementprice(), q.preSettlement);

  // Average prices as the exchanges publish them: per lot on CZCE, per contract value elsewhere.
  EXPECT_NEAR(exchangeAveragePrice(q), q.averagePrice(), 1e-9);
  const Quote rb = market.quote(main("rb"));
  // For rb the exchange figure is the per-lot average times 10, its multiple. The average price
  // lies within the day's range.
  EXPECT_NEAR(exchangeAveragePrice(rb), rb.averagePrice() * 10, 1e-6);
  EXPECT_GE(rb.averagePrice(), rb.low);
  EXPECT_LE(rb.averagePrice(), rb.high);
}

}  // namespace
}  // namespace velkan::local_gateway::sim
