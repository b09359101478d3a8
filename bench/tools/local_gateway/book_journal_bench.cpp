// What keeping the broker book on disk costs, and that it keeps every answered change.
//
// - Order actions of 50 clients at once, 1,000 each (opens that rest, then their cancels), on
//   the local gateway program with its data folder, against the same load on a gateway whose
//   folder is in memory (tmpfs, where a flush costs nothing): the time each action takes to be
//   answered. Goal: p99 at most 50 ms.
// - One small change (a bank transfer) on a book that holds a 60 MB entry, against the same
//   change on a book that holds nothing: the cost of a change must not grow with the book.
//   Goal: a ratio of at most 2, from the run that changes both books in turn.
// - The gateway killed with SIGKILL at a random moment under load, three rounds: every change
//   answered before the kill is there after the restart. Goal: none lost.
// The figures are printed below the table.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/divozi_relay_commands.h"
#include "command/quote_commands.h"
#include "command/velkan_commands.h"
#include "command/wire.h"
#include "gateway_client.h"
#include "local_gateway/gateway_process.h"
#include "local_gateway/sim/trading_book.h"
#include "run_summary.h"

namespace {

using namespace velkan;
using Clock = std::chrono::steady_clock;
namespace act = goproto::quant::velkan;
namespace adm = goproto::quant::admin;
namespace cmd = gateway::cmd;

constexpr int kClients = 50;
constexpr int kActionsPerClient = 1000;

// `inMemory`: on a file system in memory where the machine has one.
std::filesystem::path freshFolder(const std::string& name, bool inMemory = false) {
  const std::filesystem::path memory = "/dev/shm";
  const auto base = inMemory && std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
  auto dir = base / ("book_journal_bench_" + name);
  std::filesystem::remove_all(dir);
  return dir;
}

using Client = bench::GatewayClient;

// A trader with a broker account of its own, placing resting orders on one contract.
struct Trader {
  std::string investor;
  std::string route;
  std::string exchange, instrument;
  double price = 0;

  bool setUp(Client& c, int id, std::string* error) {
    goproto::quant::account::AccountLoginReq login;
    login.set_username("demo");
    login.set_password("demo123");
    auto in = c.call(cmd::ACCOUNT_LOGIN_REQ_CMD, gateway::kSelectorAccount, login, error);
    if (!in) return false;
    c.token = in->token();
    investor = "B" + std::to_string(100000 + id);
    goproto::quant::divozi_relay::UserLoginReq broker;
    broker.mutable_deviceinfo()->set_systeminfo("bench");
    broker.set_investorid(investor);
    broker.set_password("trade123");
    if (!c.call(cmd::DIVOZI_RELAY_LOGIN_REQ_CMD, gateway::kSelectorDivoziRelay, broker, error)) return false;
    adm::UserInstrumentTradingListReq records;
    records.set_investorid(investor);
    auto listed = c.call(cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, gateway::kSelectorAdmin, records, error);
    if (!listed || listed->infolist_size() == 0) return false;
    route = listed->infolist(0).serveraddr();
    // The main steel contract, at its lower limit: the orders rest.
    adm::GetInstrumentCodeListReq search;
    search.set_instrumentname("螺纹");
    auto found = c.call(cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, gateway::kSelectorAdmin, search, error);
    if (!found || found->infolist_size() == 0) return false;
    exchange = found->infolist(0).exchangeid();
    instrument = found->infolist(0).instrumentid();
    goproto::quant::quote::GetBatchNewestBarReq bars;
    auto* item = bars.add_itemlist();
    item->set_exchangeid(exchange);
    item->set_instrumentid(instrument);
    auto newest = c.call(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, gateway::kSelectorQuote, bars, error);
    if (!newest || newest->infolist_size() == 0) return false;
    price = newest->infolist(0).downlimit();
    return true;
  }

  bool open(Client& c, std::string* error) {
    act::OrderActionReq req;
    req.set_ordertype(act::ORDER_TYPE_OPEN);
    req.set_buydirection(0);
    req.set_orderprice(price);
    req.set_ordervolume(1);
    req.set_exchangeid(exchange);
    req.set_instrumentid(instrument);
    req.set_investorid(investor);
    return c.call(cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, req, error, route).has_value();
  }
  // The account's working orders.
  std::vector<std::int64_t> working(Client& c, std::string* error) {
    adm::InvestorOrderListReq req;
    req.set_investorid(investor);
    req.set_statustype(1);
    req.mutable_page()->set_pagesize(100);
    std::vector<std::int64_t> out;
    if (auto listed = c.call(cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, req, error))
      for (const auto& o : listed->orderlist()) out.push_back(o.id());
    return out;
  }
  bool cancel(Client& c, std::int64_t id, std::string* error) {
    act::OrderActionReq req;
    req.set_ordertype(act::ORDER_TYPE_CANCEL);
    req.set_orderid(id);
    return c.call(cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, req, error, route).has_value();
  }
  // Every order of the account, by ID, with its status.
  std::map<std::int64_t, int> orders(Client& c, std::string* error) {
    adm::InvestorOrderListReq req;
    req.set_investorid(investor);
    req.mutable_page()->set_pagesize(1'000'000);
    std::map<std::int64_t, int> out;
    if (auto listed = c.call(cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, req, error))
      for (const auto& o : listed->orderlist()) out[o.id()] = o.status();
    return out;
  }
};

// What one client was told, for the check after a kill.
struct Answered {
  int opens = 0;
  std::set<std::int64_t> placed;     // opens whose order was seen listed
  std::set<std::int64_t> cancelled;  // cancels answered
};

struct Load {
  std::vector<double> latenciesMs;
  int failed = 0;
  double seconds = 0;
  std::string error;
};

// Each client: fifty opens, a look at its working orders, their cancels; the actions are timed.
// Runs until every client has done `actions` or `stop` is set.
Load runLoad(const std::string& endpoint, int clients, int actions, std::vector<Answered>* answered = nullptr,
             std::atomic<bool>* stop = nullptr, std::atomic<int>* done = nullptr) {
  constexpr int kBatch = 50;
  Load load;
  std::mutex mutex;
  std::vector<std::thread> threads;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  if (answered) answered->assign(static_cast<std::size_t>(clients), {});
  for (int k = 0; k < clients; ++k) {
    threads.emplace_back([&, k] {
      Client c(endpoint, k);
      Trader t;
      std::string error;
      const bool ok = t.setUp(c, k, &error);
      ++ready;
      while (!go) std::this_thread::yield();
      if (!ok) {
        std::lock_guard lock(mutex);
        load.error = error;
        return;
      }
      Answered* mineAnswered = answered ? &(*answered)[static_cast<std::size_t>(k)] : nullptr;
      std::vector<double> mine;
      int failed = 0;
      auto timed = [&](auto f) {
        const auto t0 = Clock::now();
        const bool result = f();
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (done) ++*done;
        if (!result) ++failed;
        return result;
      };
      for (int n = 0; n < actions / (2 * kBatch) && !(stop && *stop); ++n) {
        for (int i = 0; i < kBatch; ++i)
          if (timed([&] { return t.open(c, &error); }) && mineAnswered) ++mineAnswered->opens;
        for (const auto id : t.working(c, &error)) {
          if (mineAnswered) mineAnswered->placed.insert(id);
          if (timed([&] { return t.cancel(c, id, &error); }) && mineAnswered) mineAnswered->cancelled.insert(id);
        }
      }
      std::lock_guard lock(mutex);
      load.latenciesMs.insert(load.latenciesMs.end(), mine.begin(), mine.end());
      load.failed += failed;
      if (failed && load.error.empty()) load.error = error;
    });
  }
  while (ready < clients) std::this_thread::yield();
  const auto loadStart = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  load.seconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
  return load;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void orderActions(benchmark::State& state, bool kept) {
  const auto dir = freshFolder(kept ? "kept" : "memory", !kept);
  local_gateway::GatewayProcess gateway(LOCAL_GATEWAY_PROGRAM, {"--data", dir.string()});
  for (auto _ : state) {
    std::string error;
    if (!gateway.start(&error)) return state.SkipWithError(error.c_str());
    const Load load = runLoad(gateway.endpoint(), kClients, kActionsPerClient);
    gateway.stop();
    if (!load.error.empty() && load.latenciesMs.empty()) return state.SkipWithError(load.error.c_str());
    state.SetIterationTime(load.seconds);
    state.counters["actions"] = static_cast<double>(load.latenciesMs.size());
    state.counters["failed"] = load.failed;
    state.counters["p50_ms"] = percentile(load.latenciesMs, 0.50);
    state.counters["p99_ms"] = percentile(load.latenciesMs, 0.99);
    state.counters["max_ms"] = percentile(load.latenciesMs, 1.0);
    if (load.failed) std::fprintf(stderr, "%d actions failed, e.g.: %s\n", load.failed, load.error.c_str());
  }
  std::filesystem::remove_all(dir);
}

void BM_OrderActionsKeptInMemory(benchmark::State& state) { orderActions(state, false); }
void BM_OrderActionsKeptOnDisk(benchmark::State& state) { orderActions(state, true); }
BENCHMARK(BM_OrderActionsKeptInMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OrderActionsKeptOnDisk)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// ---- one small change on a big book and on an empty one, in the process

class QuietMarket : public local_gateway::sim::MarketFeed {
 public:
  std::int64_t nowMs() const override { return 1'767'225'600'000; }
  std::optional<local_gateway::sim::MarketInstrument> instrument(const std::string&,
                                                                 const std::string&) const override {
    return std::nullopt;
  }
  std::optional<local_gateway::sim::MarketQuote> quote(const local_gateway::sim::MarketInstrument&) const override {
    return std::nullopt;
  }
  double marginRatio(const std::string&, const local_gateway::sim::MarketInstrument&) const override { return 0.1; }
  std::optional<local_gateway::sim::MarketInstrument> mainContract(const std::string&) const override {
    return std::nullopt;
  }
};

// A book on disk in a folder of its own that holds one business log entry of `entryBytes` (none
// when 0), and the small change made on it.
class BookOnDisk {
 public:
  static constexpr std::int64_t kUser = 1;

  // `snapshotUnwritable`: no snapshot can be written in the folder (something stands where its new
  // copy goes), so the journal keeps growing past the size at which it is folded into one.
  BookOnDisk(const QuietMarket& market, std::size_t entryBytes, bool snapshotUnwritable = false)
      : dir_(freshFolder("entry_" + std::to_string(entryBytes) + (snapshotUnwritable ? "_unwritable" : ""))),
        book_(std::make_unique<local_gateway::sim::TradingBook>(
            market,
            local_gateway::sim::BookOptions{.dataDir = dir_.string(), .demoUserId = 0, .brokerPassword = "pw"})) {
    book_->accounts(kUser);
    if (snapshotUnwritable) std::filesystem::create_directories(dir_ / "trading_book.json.new" / "in the way");
    if (entryBytes == 0) return;
    adm::CommitAppBizLogReq entry;
    entry.set_investorid("S1");
    entry.set_summary(std::string(entryBytes, 'x'));
    if (!book_->commitBizLog(kUser, entry).ok()) error = "the entry was refused";
  }
  ~BookOnDisk() {
    book_.reset();
    std::filesystem::remove_all(dir_);
  }
  BookOnDisk(const BookOnDisk&) = delete;
  BookOnDisk& operator=(const BookOnDisk&) = delete;

  // A bank transfer; false with `error` set when it was refused or could not be kept.
  bool change() {
    if (!book_->moveFunds(kUser, "S1", 1).ok()) error = "the transfer was refused";
    return error.empty();
  }
  // What the book reported about its files, after the run.
  std::string storageError() const { return book_->storageError(); }

  std::string error;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<local_gateway::sim::TradingBook> book_;
};

void smallChange(benchmark::State& state, std::size_t entryBytes) {
  QuietMarket market;
  BookOnDisk book(market, entryBytes);
  if (!book.error.empty()) return state.SkipWithError(book.error.c_str());
  for (auto _ : state) {
    if (!book.change()) return state.SkipWithError(book.error.c_str());
  }
  if (!book.storageError().empty()) state.SkipWithError(book.storageError().c_str());
}

void BM_SmallChangeOnAnEmptyBook(benchmark::State& state) { smallChange(state, 0); }
void BM_SmallChangeOnABookWithA60MBEntry(benchmark::State& state) { smallChange(state, 60u << 20); }
BENCHMARK(BM_SmallChangeOnAnEmptyBook)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SmallChangeOnABookWithA60MBEntry)->UseRealTime()->MinTime(2);

// Both books in one run, a change on each in turn: a flush to disk takes from 0.3 to 4 ms as
// other work on the machine comes and goes, which two runs one after the other would read as a
// difference between the books. Each goes first every other time, so neither always follows the
// other's flush. The time each book's changes took, or nothing when one failed.
std::optional<std::pair<Clock::duration, Clock::duration>> changeInTurn(benchmark::State& state, BookOnDisk& first,
                                                                        BookOnDisk& second) {
  const auto skip = [&state](const std::string& why) {
    state.SkipWithError(why.c_str());
    return std::nullopt;
  };
  for (const auto* book : {&first, &second})
    if (!book->error.empty()) return skip(book->error);
  Clock::duration firstTime{}, secondTime{};
  bool secondFirst = false;
  for (auto _ : state) {
    secondFirst = !secondFirst;
    for (auto* book : secondFirst ? std::array{&second, &first} : std::array{&first, &second}) {
      const auto start = Clock::now();
      if (!book->change()) return skip(book->error);
      (book == &first ? firstTime : secondTime) += Clock::now() - start;
    }
  }
  return std::make_pair(firstTime, secondTime);
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The ratio is the big book's time over the empty one's.
void BM_SmallChangeBigBookOverEmptyBook(benchmark::State& state) {
  QuietMarket market;
  BookOnDisk empty(market, 0), big(market, 60u << 20);
  const auto times = changeInTurn(state, empty, big);
  if (!times) return;
  for (const auto* book : {&empty, &big})
    if (!book->storageError().empty()) return state.SkipWithError(book->storageError().c_str());
  state.counters["ratio"] = seconds(times->second) / seconds(times->first);
}
BENCHMARK(BM_SmallChangeBigBookOverEmptyBook)->UseRealTime()->MinTime(2)->Repetitions(3);

// Once the journal has outgrown the size at which it is folded into a snapshot, a snapshot that
// cannot be written must not be tried again on every change: a book whose snapshot cannot be
// written, with a 20 MB entry in its journal, against the same book whose snapshot was written.
// The ratio is the unwritable one's time over the other's.
void BM_SmallChangeSnapshotUnwritableOverWritable(benchmark::State& state) {
  QuietMarket market;
  BookOnDisk writable(market, 20u << 20), unwritable(market, 20u << 20, true);
  const auto times = changeInTurn(state, writable, unwritable);
  if (!times) return;
  if (!writable.storageError().empty()) return state.SkipWithError(writable.storageError().c_str());
  if (unwritable.storageError().empty()) return state.SkipWithError("the snapshot was written after all");
  const auto changes = static_cast<double>(state.iterations());
  state.counters["ratio"] = seconds(times->second) / seconds(times->first);
  state.counters["unwritable_changes_per_s"] = changes / seconds(times->second);
  state.counters["writable_changes_per_s"] = changes / seconds(times->first);
}
BENCHMARK(BM_SmallChangeSnapshotUnwritableOverWritable)->UseRealTime()->MinTime(2)->Repetitions(3);

// ---- kill -9 under load

void BM_KillNineUnderLoad(benchmark::State& state) {
  const auto dir = freshFolder("kill");
  local_gateway::GatewayProcess gateway(LOCAL_GATEWAY_PROGRAM, {"--data", dir.string()});
  std::mt19937 random(std::random_device{}());
  int rounds = 0, answeredChanges = 0, lost = 0;
  std::vector<Answered> total(16);  // over all rounds: the folder is kept from one to the next
  for (auto _ : state) {
    std::string error;
    if (!gateway.start(&error)) return state.SkipWithError(error.c_str());
    for (int round = 0; round < 3; ++round) {
      std::vector<Answered> answered;
      std::atomic<bool> stop{false};
      std::atomic<int> done{0};
      std::thread load(
          [&] { runLoad(gateway.endpoint(), static_cast<int>(total.size()), 1'000'000, &answered, &stop, &done); });
      const int killAfter = std::uniform_int_distribution<int>(200, 3000)(random);
      while (done < killAfter) std::this_thread::yield();
      gateway.kill();
      stop = true;
      load.join();
      ++rounds;
      for (std::size_t k = 0; k < total.size(); ++k) {
        total[k].opens += answered[k].opens;
        total[k].placed.insert(answered[k].placed.begin(), answered[k].placed.end());
        total[k].cancelled.insert(answered[k].cancelled.begin(), answered[k].cancelled.end());
        answeredChanges += answered[k].opens + static_cast<int>(answered[k].cancelled.size());
      }

      // Everything answered, in this round and before, is there after the restart.
      if (!gateway.start(&error)) return state.SkipWithError(error.c_str());
      Client c(gateway.endpoint(), 1000);
      goproto::quant::account::AccountLoginReq login;
      login.set_username("demo");
      login.set_password("demo123");
      if (auto in = c.call(cmd::ACCOUNT_LOGIN_REQ_CMD, gateway::kSelectorAccount, login, &error)) c.token = in->token();
      for (std::size_t k = 0; k < total.size(); ++k) {
        Trader t;
        t.investor = "B" + std::to_string(100000 + static_cast<int>(k));
        const auto kept = t.orders(c, &error);
        const auto& a = total[k];
        lost += std::max(0, a.opens - static_cast<int>(kept.size()));
        for (auto id : a.placed) lost += kept.count(id) ? 0 : 1;
        for (auto id : a.cancelled) lost += kept.count(id) && kept.at(id) == 5 ? 0 : 1;
      }
    }
    gateway.stop();
  }
  std::filesystem::remove_all(dir);
  state.counters["rounds"] = rounds;
  state.counters["answered"] = answeredChanges;
  state.counters["lost"] = lost;
}
BENCHMARK(BM_KillNineUnderLoad)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the gateway runs as a child process
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double memory = figures.counter("BM_OrderActionsKeptInMemory", "p99_ms");
    const double disk = figures.counter("BM_OrderActionsKeptOnDisk", "p99_ms");
    if (!std::isnan(disk)) {
      std::printf("order actions, %d clients x %d: p99 %.1f ms kept on disk (goal <= 50), %.1f ms in memory", kClients,
                  kActionsPerClient, disk, memory);
      if (!std::isnan(memory) && memory > 0) std::printf(", ratio disk / memory: %.2f", disk / memory);
      std::printf("\n");
    }
    const double bigOverEmpty = figures.counter("BM_SmallChangeBigBookOverEmptyBook", "ratio");
    if (!std::isnan(bigOverEmpty))
      std::printf("ratio small change, book with a 60 MB entry / empty book, interleaved (goal <= 2): %.2f\n",
                  bigOverEmpty);
    const double unwritable = figures.counter("BM_SmallChangeSnapshotUnwritableOverWritable", "ratio");
    if (!std::isnan(unwritable))
      std::printf(
          "ratio small change, snapshot unwritable / writable, journal past its folding size, interleaved "
          "(goal <= 2): %.2f (%.0f / %.0f changes per second)\n",
          unwritable, figures.counter("BM_SmallChangeSnapshotUnwritableOverWritable", "unwritable_changes_per_s"),
          figures.counter("BM_SmallChangeSnapshotUnwritableOverWritable", "writable_changes_per_s"));
    const double rounds = figures.counter("BM_KillNineUnderLoad", "rounds");
    if (!std::isnan(rounds))
      std::printf("kill -9 under load: %.0f rounds, %.0f answered changes, %.0f lost (goal 0)\n", rounds,
                  figures.counter("BM_KillNineUnderLoad", "answered"), figures.counter("BM_KillNineUnderLoad", "lost"));
  });
}
