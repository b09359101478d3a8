// Reading a back-test record file of a million orders: the gzip body through the record reader
// (inflating, finding the records at the wire level, decoding each once) against decoding the
// same records from the inflated bytes at offsets known beforehand. The goal is a ratio of at
// most 2 within one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "local_gateway/sim/record_files.h"
#include "run_summary.h"
#include "utils/fetch/record_file.h"

namespace {

using goproto::quant::db_model::Order;

constexpr int kOrders = 1'000'000;

struct File {
  std::string raw;                                      // the inflated content
  std::vector<std::pair<std::size_t, std::size_t>> at;  // offset and size of each record
  std::string gzip;
};

// Orders with most fields set, as a back-test writes them; every tenth remark holds the
// separator bytes.
const File& file() {
  static const File f = [] {
    File out;
    out.raw.reserve(std::size_t(kOrders) * 320);
    out.at.reserve(kOrders);
    Order o;
    o.set_userid(10086);
    o.set_tradingid(3301);
    o.set_instrumentid("rb2505");
    o.set_investorid("80012345");
    o.set_exchangeid("SHFE");
    o.set_orderconditionname("均线金叉");
    o.set_tradinglabel("双均线策略");
    o.set_userstrategyid(7001);
    o.set_userstrategyconditionid(7101);
    for (int i = 0; i < kOrders; ++i) {
      const std::int64_t t = 1704159000 + std::int64_t(i) * 60;
      o.set_id(500000 + i);
      o.set_buydirection(i % 2);
      o.set_ordertype(i % 2 == 0 ? 1 : 0);
      o.set_orderprice(3500 + (i % 173) * 0.5);
      o.set_ordervolume(1 + i % 5);
      o.set_ordertradedvolume(1 + i % 5);
      o.set_pricetraded(3500 + (i % 173) * 0.5);
      o.set_orderremark(i % 10 == 0 ? "止盈\n\n平仓" : "开仓");
      o.set_orderconditionid(9000 + i % 4);
      o.set_orderref(i);
      o.set_ordersysid(std::to_string(100000000 + i));
      o.set_ticktime("2024-01-02 09:" + std::to_string(10 + i % 50) + ":00");
      o.set_closeprofit(i % 2 == 0 ? 0 : (i % 7) * 10.0 - 30);
      o.set_commission(2.3);
      o.set_status(0);
      o.set_datecreated("2024-01-02T09:30:00+08:00");
      o.set_dateupdated("2024-01-02T09:30:01+08:00");
      o.set_ticktimestamp(t);
      const std::size_t start = out.raw.size();
      o.AppendToString(&out.raw);
      out.at.emplace_back(start, out.raw.size() - start);
      out.raw.append("\n\n");
    }
    out.gzip = velkan::local_gateway::sim::gzip(out.raw);
    return out;
  }();
  return f;
}

void BM_DecodeAtKnownOffsets(benchmark::State& state) {
  const File& f = file();
  for (auto _ : state) {
    std::vector<Order> orders;
    for (const auto& [start, size] : f.at) orders.emplace_back().ParseFromArray(f.raw.data() + start, int(size));
    benchmark::DoNotOptimize(orders.data());
  }
  state.SetItemsProcessed(state.iterations() * kOrders);
}
BENCHMARK(BM_DecodeAtKnownOffsets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordReader(benchmark::State& state) {
  const File& f = file();
  for (auto _ : state) {
    auto got = velkan::fetch::readRecordFile<Order>(f.gzip);
    if (!got.ok() || got.records->size() != std::size_t(kOrders)) state.SkipWithError("the reader lost records");
    benchmark::DoNotOptimize(got.records->data());
  }
  state.SetItemsProcessed(state.iterations() * kOrders);
  state.counters["gzip_MiB"] = double(f.gzip.size()) / (1 << 20);
  state.counters["raw_MiB"] = double(f.raw.size()) / (1 << 20);
}
BENCHMARK(BM_RecordReader)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double base = figures.seconds("BM_DecodeAtKnownOffsets/iterations:3");
    const double reader = figures.seconds("BM_RecordReader/iterations:3");
    if (base > 0 && reader > 0) {
      std::printf("1,000,000 orders: decode at known offsets %.0f ms, record reader from gzip %.0f ms\n", base * 1e3,
                  reader * 1e3);
      std::printf("ratio record reader / known offsets: %.2f (goal <= 2)\n", reader / base);
    }
  });
}
