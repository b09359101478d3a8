// The book's match pass when one instrument's quote moves, with 10,000 resting orders on
// 20 instruments, against a pass that scans every order for the moved instrument. The
// goal is at most 0.1 of the scan; the ratio is printed last.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "local_gateway/sim/trading_book.h"
#include "run_summary.h"

namespace {

using namespace velkan::local_gateway::sim;
namespace act = goproto::quant::velkan;

constexpr int kInstruments = 20;
constexpr int kOrders = 10'000;
constexpr std::int64_t kUser = 1;

std::string instrumentId(int i) { return "ins" + std::to_string(100 + i); }

// Every instrument quotes 999 / 1001; the moved one switches between two quotes that
// cross no resting order.
class BenchMarket : public MarketFeed {
 public:
  BenchMarket() {
    for (int i = 0; i < kInstruments; ++i) quotes_[instrumentId(i)] = {1, 1000, 999, 500, 1001, 500, 2000, 1};
  }
  std::int64_t nowMs() const override { return 1'767'225'600'000; }
  std::optional<MarketInstrument> instrument(const std::string&, const std::string& id) const override {
    if (!quotes_.count(id)) return std::nullopt;
    return MarketInstrument{"SHFE", id, id, 1, 1};
  }
  std::optional<MarketQuote> quote(const MarketInstrument& instrument) const override {
    return quotes_.at(instrument.instrumentId);
  }
  double marginRatio(const std::string&, const MarketInstrument&) const override { return 0.01; }
  std::optional<MarketInstrument> mainContract(const std::string&) const override { return std::nullopt; }
  void move(const std::string& id) {
    auto& q = quotes_[id];
    ++q.timestampMs;
    const bool up = q.timestampMs % 2 == 0;
    q.bid1 = up ? 1000 : 999;
    q.ask1 = up ? 1002 : 1001;
  }

 private:
  std::map<std::string, MarketQuote> quotes_;
};

// 500 orders an instrument: buys from 900 to 998, sells from 1003 to 1101.
void fill(TradingBook& book) {
  goproto::quant::admin::UserInstrumentTradingListReq records;
  const auto route = book.tradingRecords(kUser, records).infolist(0).serveraddr();
  for (int n = 0; n < kOrders; ++n) {
    act::OrderActionReq req;
    const int side = n % 2;
    req.set_ordertype(act::ORDER_TYPE_OPEN);
    req.set_buydirection(side);
    req.set_orderprice(side == 0 ? 900 + (n / 2) % 99 : 1003 + (n / 2) % 99);
    req.set_ordervolume(1);
    req.set_exchangeid("SHFE");
    req.set_instrumentid(instrumentId((n / 2) % kInstruments));
    req.set_investorid("S1");
    if (!book.act(kUser, req, route).ok()) std::abort();
  }
}

struct Fixture {
  BenchMarket market;
  TradingBook book{market, BookOptions{}};
  Fixture() { fill(book); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_MatchPass(benchmark::State& state) {
  auto& f = fixture();
  const auto moved = instrumentId(7);
  for (auto _ : state) {
    f.market.move(moved);
    f.book.matchInstrument(moved);
  }
}
BENCHMARK(BM_MatchPass);

// The same work done by looking at every resting order: lock, quote, then each order of
// the book is tested for the moved instrument and for crossing the quote.
void BM_ScanAllOrders(benchmark::State& state) {
  auto& f = fixture();
  goproto::quant::admin::InvestorOrderListReq req;
  req.mutable_page()->set_pagesize(kOrders);
  const auto listed = f.book.orders(kUser, req);
  std::map<std::int64_t, goproto::quant::db_model::Order> orders;
  for (const auto& o : listed.orderlist()) orders[o.id()] = o;
  if (orders.size() != static_cast<std::size_t>(kOrders)) std::abort();
  std::mutex mutex;
  const auto moved = instrumentId(7);
  const auto instrument = *f.market.instrument("", moved);
  int crossing = 0;
  for (auto _ : state) {
    f.market.move(moved);
    std::lock_guard lock(mutex);
    const auto quote = *f.market.quote(instrument);
    for (const auto& [id, o] : orders) {
      if (o.instrumentid() != moved) continue;
      const bool buy = o.buydirection() == 0;
      if (buy ? o.orderprice() >= quote.ask1 : o.orderprice() <= quote.bid1) ++crossing;
    }
    benchmark::DoNotOptimize(crossing);
  }
}
BENCHMARK(BM_ScanAllOrders);

}  // namespace

int main(int argc, char** argv) {
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double pass = figures.seconds("BM_MatchPass"), scan = figures.seconds("BM_ScanAllOrders");
    if (pass <= 0 || scan <= 0) return;
    std::printf("match pass: %.3f us, scan of all orders: %.3f us, ratio pass / scan: %.4f (goal <= 0.1)\n", pass * 1e6,
                scan * 1e6, pass / scan);
  });
}
