// Cost of the implied volatility of a board row. The chains are those of the accuracy sweep:
// S in {3, 3000, 4000}, 1 to 365 days, volatilities of 8%, 25% and 70%, strikes at z = 0,
// ±0.5, ..., ±3 standard deviations from the forward, a call and a put at each, priced by the
// exact model. One exact price is the baseline of the same run; the first board solver
// (Newton on the squared error, up to 1000 steps of three prices) is measured beside it.
//
// A board refresh is measured on two 200-row chains (100 strikes, calls and puts shuffled,
// prices on a smile rounded to the tick): the board's own preparation of a reply (sort, join,
// implied volatility, theoretical price, Greeks, field writes) against the first board pricing
// of the same reply (sort, whole-day time to expiry, the first solver and the polynomial normal
// distribution). The goal is 0.1 ms a refresh.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pages/quotes/option/board.h"
#include "run_summary.h"
#include "utils/message_rules/quote_stat.h"
#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/expiry_time.h"
#include "utils/option_price_cal/option_values.h"
#include "utils/option_price_cal/reference_pricing.h"

namespace {

namespace opc = velkan::option_price_cal;

struct Quote {
  const char* type;
  double S, K, T, sigma, P;
};

const std::vector<Quote>& chains() {
  static const std::vector<Quote> quotes = [] {
    std::vector<Quote> out;
    for (double S : {3.0, 3000.0, 4000.0})
      for (int days : {1, 5, 30, 90, 365})
        for (double sigma : {0.08, 0.25, 0.7})
          for (int step = -6; step <= 6; ++step) {
            const double T = days / opc::kDaysPerYear;
            const double K = S * std::exp(opc::kRate * T + 0.5 * step * sigma * std::sqrt(T));
            for (const char* type : {"call", "put"})
              out.push_back({type, S, K, T, sigma, opc::exact::blackScholes(type, S, K, T, sigma)});
          }
    return out;
  }();
  return quotes;
}

void BM_ExactPrice(benchmark::State& state) {
  const auto& quotes = chains();
  for (auto _ : state)
    for (const Quote& q : quotes) benchmark::DoNotOptimize(opc::exact::blackScholes(q.type, q.S, q.K, q.T, q.sigma));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_ExactPrice);

void BM_ImpliedVolatility(benchmark::State& state) {
  const auto& quotes = chains();
  for (auto _ : state)
    for (const Quote& q : quotes) benchmark::DoNotOptimize(opc::exact::impliedVolatility(q.type, q.S, q.K, q.T, q.P));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_ImpliedVolatility);

void BM_FirstBoardSolver(benchmark::State& state) {
  const auto& quotes = chains();
  int unsolved = 0;
  for (auto _ : state) {
    unsolved = 0;
    for (const Quote& q : quotes) unsolved += std::isnan(opc::newImpliedVolatility({q.S, q.K, q.T, q.type, q.P}));
  }
  state.counters["NaN_rows"] = unsolved;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quotes.size()));
}
BENCHMARK(BM_FirstBoardSolver)->Unit(benchmark::kMillisecond);

using goproto::quant::quote_stat::GetTQuoteRsp;
using goproto::quant::quote_stat::TQuoteInfo;
using std::chrono::sys_days;

// 2025-03-03 10:00 at UTC+8.
const auto kNow = sys_days(std::chrono::year(2025) / 3 / 3) + std::chrono::hours(2);

// One underlying's board: 100 strikes within three standard deviations of S = 3000, a smile of
// `atm` at the money rising by a tenth of it per squared deviation, tick 0.2, expiry `days`
// ahead; calls and puts each shuffled, as the gateway may send them.
GetTQuoteRsp boardReply(int days, double atm) {
  const double S = 3000, tick = 0.2;
  const sys_days expiryDay = std::chrono::floor<std::chrono::days>(kNow) + std::chrono::days(days);
  const std::chrono::year_month_day ymd(expiryDay);
  const std::int64_t expiry = static_cast<int>(ymd.year()) * 10000 + static_cast<unsigned>(ymd.month()) * 100 +
                              static_cast<unsigned>(ymd.day());
  const double T = opc::yearsToExpiry(expiry, kNow);
  GetTQuoteRsp reply;
  for (int i = 0; i < 100; ++i) {
    const double z = -3 + 6.0 * i / 99;
    const double sigma = atm * (1 + 0.1 * z * z);
    const double K = std::round(S * std::exp(z * atm * std::sqrt(T)));
    for (const char* type : {"call", "put"}) {
      TQuoteInfo& q = *(type[0] == 'c' ? reply.add_calllist() : reply.add_putlist());
      q.set_instrumentid(std::string(type) + std::to_string(i));
      q.set_strikeprice(K);
      q.set_close(std::round(opc::exact::blackScholes(type, S, K, T, sigma) / tick) * tick);
      q.set_expiredate(expiry);
    }
  }
  std::mt19937 shuffle(7);
  std::shuffle(reply.mutable_calllist()->pointer_begin(), reply.mutable_calllist()->pointer_end(), shuffle);
  std::shuffle(reply.mutable_putlist()->pointer_begin(), reply.mutable_putlist()->pointer_end(), shuffle);
  return reply;
}

const GetTQuoteRsp& chainOf(int days) {
  static const GetTQuoteRsp month = boardReply(30, 0.25), week = boardReply(5, 0.7);
  return days == 5 ? week : month;
}

void BM_BoardRefresh(benchmark::State& state) {
  const GetTQuoteRsp& chain = chainOf(static_cast<int>(state.range(0)));
  int blank = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GetTQuoteRsp reply = chain;
    state.ResumeTiming();
    const auto board = velkan::options::prepareBoard(std::move(reply), 3000, kNow);
    state.PauseTiming();
    blank = 0;
    for (const TQuoteInfo& q : board.quote.calllist()) blank += std::isnan(q.impliedvolatility());
    for (const TQuoteInfo& q : board.quote.putlist()) blank += std::isnan(q.impliedvolatility());
    state.ResumeTiming();
  }
  state.counters["NaN_rows"] = blank;
}
BENCHMARK(BM_BoardRefresh)->Arg(30)->Arg(5)->Unit(benchmark::kMicrosecond);

// The first board pricing of a row: the first solver, then price and Greeks at its volatility.
opc::Values firstCalculateValue(const char* type, double S, double K, double T, double P) {
  const double sigma = opc::newImpliedVolatility({S, K, T, type, P});
  const double theo = opc::blackScholes(type, S, K, T, sigma);
  const auto g = opc::calculateGreeks(type, S, K, T, sigma);
  const double gap = opc::optionType(type) == opc::OptionType::Put ? K - S : S - K;
  const double intrinsic = std::isnan(gap) ? gap : std::max(gap, 0.0);
  return {sigma, theo, g[0], g[1], g[2], g[3], g[4], intrinsic, theo - intrinsic, S / theo, theo / S, S / P * g[0]};
}

void firstPriceSide(google::protobuf::RepeatedPtrField<TQuoteInfo>& side, const char* type, double S) {
  std::sort(side.pointer_begin(), side.pointer_end(),
            [](const TQuoteInfo* a, const TQuoteInfo* b) { return a->strikeprice() < b->strikeprice(); });
  for (TQuoteInfo& q : side) {
    // Whole days to the midnight that starts the expiry day.
    const auto day = velkan::gateway::rules::quote_stat::expiryDay(q.expiredate());
    const auto days = std::chrono::duration_cast<std::chrono::days>(sys_days(*day) - kNow).count();
    opc::writeValues(firstCalculateValue(type, S, q.strikeprice(), days / opc::kDaysPerYear, q.close()), q);
  }
}

void BM_FirstBoardRefresh(benchmark::State& state) {
  const GetTQuoteRsp& chain = chainOf(static_cast<int>(state.range(0)));
  int blank = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GetTQuoteRsp reply = chain;
    state.ResumeTiming();
    firstPriceSide(*reply.mutable_calllist(), "call", 3000);
    firstPriceSide(*reply.mutable_putlist(), "put", 3000);
    benchmark::DoNotOptimize(reply);
    state.PauseTiming();
    blank = 0;
    for (const TQuoteInfo& q : reply.calllist()) blank += std::isnan(q.impliedvolatility());
    for (const TQuoteInfo& q : reply.putlist()) blank += std::isnan(q.impliedvolatility());
    state.ResumeTiming();
  }
  state.counters["NaN_rows"] = blank;
}
BENCHMARK(BM_FirstBoardRefresh)->Arg(30)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Times per run and their ratios within this run, after the table.
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const auto ns = [&](const std::string& name) { return figures.seconds(name) * 1e9; };
    const double n = static_cast<double>(chains().size());
    const double price = ns("BM_ExactPrice") / n, iv = ns("BM_ImpliedVolatility") / n;
    const double first = ns("BM_FirstBoardSolver") / n;
    if (price > 0 && iv > 0) {
      std::printf("%zu options; ns per exact price %.1f, per implied volatility %.1f, first board solver %.0f\n",
                  chains().size(), price, iv, first);
      std::printf("ratio implied volatility / one price: %.2f (goal 540 ns at 50 ns a price: 10.8)\n", iv / price);
      if (first > 0) std::printf("ratio first board solver / implied volatility: %.0f\n", first / iv);
    }
    for (const char* chain : {"30", "5"}) {
      const double board = ns(std::string("BM_BoardRefresh/") + chain) / 1e3;
      const double firstBoard = ns(std::string("BM_FirstBoardRefresh/") + chain) / 1e3;
      if (board <= 0) continue;
      std::printf("200-row refresh, %s-day chain: %.1f us (goal 100 us)", chain, board);
      if (firstBoard > 0) std::printf(", first board pricing %.1f us, ratio %.1f", firstBoard, firstBoard / board);
      std::printf("\n");
    }
  });
}
