// What the local gateway's quote polls cost as the polled list grows.
//
// - One 2-second poll of the newest bars of N instruments (N = 6, 30, 300), each iteration two
//   seconds of market time after the one before, on a market whose days were read once already:
//   the cost must grow with the instruments polled, so the goal is 300 vs 30 within 12 times.
// - Ten apps polling the newest bars of 300 favourites every 2 seconds (a poll waits for its
//   answer) on the local gateway program, for 20 seconds, against the same ten apps polling 6:
//   the gateway's own CPU time (from /proc) over the wall time, in cores, and how late the polls
//   are answered. Goal: under one core.
// The figures are printed below the table.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command/quote_commands.h"
#include "command/wire.h"
#include "gateway_client.h"
#include "local_gateway/gateway_process.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/messages.h"
#include "run_summary.h"

namespace {

using namespace velkan;
using local_gateway::sim::Instrument;
using local_gateway::sim::Market;
using SteadyClock = std::chrono::steady_clock;

constexpr std::int64_t kAfternoonMs = 1797177600000 + 14 * 3'600'000;  // 2026-12-14 14:00 Beijing
constexpr int kApps = 10;
constexpr auto kLoadTime = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::seconds(2);

// The first n instruments the market lists: futures first, then options.
std::vector<const Instrument*> firstInstruments(const Market& market, int n) {
  std::vector<const Instrument*> out;
  for (const auto& i : market.instruments()) {
    if (int(out.size()) == n) break;
    out.push_back(&i);
  }
  return out;
}

// One poll as the gateway answers it: the quote of every instrument at the clock.
void poll(const Market& market, const std::vector<const Instrument*>& instruments) {
  goproto::quant::quote::GetBatchNewestBarRsp rsp;
  for (const Instrument* i : instruments) *rsp.add_infolist() = local_gateway::sim::newestBar(market.quote(*i));
  benchmark::DoNotOptimize(rsp.infolist_size());
}

void BM_Poll(benchmark::State& state) {
  Market market({.startMs = kAfternoonMs});
  const auto instruments = firstInstruments(market, int(state.range(0)));
  if (int(instruments.size()) != state.range(0)) return state.SkipWithError("too few instruments listed");
  poll(market, instruments);  // the day of each is read once, as the first poll after a start does
  for (auto _ : state) {
    market.clock().advance(2000);
    poll(market, instruments);
  }
}
BENCHMARK(BM_Poll)->Arg(6)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

// One app polling the newest bars of its list.
bool newestBars(bench::GatewayClient& app, const goproto::quant::quote::GetBatchNewestBarReq& req, int* bars) {
  const auto rsp = app.call(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, gateway::kSelectorQuote, req);
  if (!rsp) return false;
  *bars = rsp->infolist_size();
  return true;
}

// User and system CPU time of a process so far, in seconds.
double processCpuSeconds(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int k = 3; k <= 15 && fields >> field; ++k) {
    if (k == 14) utime = std::stod(field);
    if (k == 15) stime = std::stod(field);
  }
  return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct LoadFigures {
  double cores = 0;
  double p50Ms = 0, p99Ms = 0, maxMs = 0;
  int polls = 0;
  int failures = 0;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

std::mutex figuresMutex;
std::optional<LoadFigures> tenAppsFigures[2];  // 6 and 300 favourites

void BM_TenApps(benchmark::State& state) {
  const int favourites = int(state.range(0));
  Market listing;  // what the gateway lists today
  const auto instruments = firstInstruments(listing, favourites);
  goproto::quant::quote::GetBatchNewestBarReq req;
  for (const Instrument* i : instruments) {
    auto* item = req.add_itemlist();
    item->set_exchangeid(i->exchangeId);
    item->set_instrumentid(i->instrumentId);
  }
  for (auto _ : state) {
    QTemporaryDir data;
    local_gateway::GatewayProcess gateway(LOCAL_GATEWAY_PROGRAM, {"--data", data.path().toStdString()});
    std::string error;
    if (!gateway.start(&error)) return state.SkipWithError(error.c_str());
    // Each app loads its list once before the load is measured, as the first poll after a login.
    {
      bench::GatewayClient app(gateway.endpoint(), 0);
      int bars = 0;
      if (!newestBars(app, req, &bars) || bars != favourites) return state.SkipWithError("no bars for the list");
    }
    std::vector<double> latencies;
    std::atomic<int> failures{0};
    std::mutex latenciesMutex;
    const qint64 pid = gateway.pid();
    const double cpuBefore = processCpuSeconds(pid);
    const auto start = SteadyClock::now();
    const auto end = start + kLoadTime;
    std::vector<std::thread> apps;
    for (int a = 0; a < kApps; ++a) {
      apps.emplace_back([&, a] {
        bench::GatewayClient app(gateway.endpoint(), a + 1);
        // The apps' polls fall at different moments of the 2 seconds.
        auto next = start + kPollInterval * a / kApps;
        while (next < end) {
          std::this_thread::sleep_until(next);
          const auto sent = SteadyClock::now();
          int bars = 0;
          if (!newestBars(app, req, &bars) || bars != favourites) ++failures;
          const auto answered = SteadyClock::now();
          {
            std::lock_guard lock(latenciesMutex);
            latencies.push_back(std::chrono::duration<double, std::milli>(answered - sent).count());
          }
          // The next poll waits for this answer, then keeps the 2-second rhythm.
          next = std::max(next + kPollInterval, answered);
        }
      });
    }
    for (auto& t : apps) t.join();
    const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    const double cpu = processCpuSeconds(pid) - cpuBefore;
    LoadFigures f{cpu / wall,
                  percentile(latencies, 0.5),
                  percentile(latencies, 0.99),
                  latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end()),
                  int(latencies.size()),
                  failures.load()};
    state.counters["cores"] = f.cores;
    state.counters["p99_ms"] = f.p99Ms;
    std::lock_guard lock(figuresMutex);
    tenAppsFigures[favourites == 6 ? 0 : 1] = f;
  }
}
BENCHMARK(BM_TenApps)->Arg(6)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double p6 = figures.seconds("BM_Poll/6"), p30 = figures.seconds("BM_Poll/30"),
                 p300 = figures.seconds("BM_Poll/300");
    if (p30 > 0 && p300 > 0)
      std::printf(
          "one poll: 6 instruments %.3f ms, 30 instruments %.3f ms, 300 instruments %.3f ms; "
          "ratio 300 / 30: %.1f (goal <= 12)\n",
          p6 * 1e3, p30 * 1e3, p300 * 1e3, p300 / p30);
    const char* names[] = {"6", "300"};
    for (int k = 0; k < 2; ++k) {
      if (!tenAppsFigures[k]) continue;
      const LoadFigures& f = *tenAppsFigures[k];
      std::printf(
          "ten apps polling %s favourites: gateway %.2f cores%s, answered in p50 %.1f ms, p99 %.1f ms, "
          "max %.1f ms (%d polls, %d failed)\n",
          names[k], f.cores, k == 1 ? " (goal < 1)" : "", f.p50Ms, f.p99Ms, f.maxMs, f.polls, f.failures);
    }
    if (tenAppsFigures[0] && tenAppsFigures[1] && tenAppsFigures[0]->cores > 0)
      std::printf("ratio gateway CPU 300 / 6 favourites: %.1f\n", tenAppsFigures[1]->cores / tenAppsFigures[0]->cores);
  });
}
