// Encoding cost of a large reply: a 1,000-row order list, in the binary form and in the
// numbered JSON form.

#include <benchmark/benchmark.h>

#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "model/numbered_json.h"

namespace {

using goproto::quant::admin::InvestorOrderListRsp;

// Builds one page of `rows` orders with every field set, varying several by row index so rows
// differ: row 5, for instance, gets buydirection 1, ordertradedvolume 2, status 1 and closeprofit
// -120.5.
InvestorOrderListRsp orderList(int rows) {
  InvestorOrderListRsp list;
  list.mutable_page()->set_current(1);
  list.mutable_page()->set_pagesize(rows);
  for (int i = 0; i < rows; ++i) {
    auto* o = list.add_orderlist();
    o->set_id(9007199254740993 + i);
    o->set_tradingid(1700000000000 + i);
    o->set_userid(100042);
    o->set_instrumentid("rb2405");
    o->set_investorid("88001234");
    o->set_buydirection(i % 2);
    o->set_ordertype(1);
    o->set_orderprice(3512.0 + i % 17);
    o->set_ordervolume(2);
    o->set_ordertradedvolume(i % 3);
    o->set_position(4);
    o->set_pricetraded(3512.5 + (i % 7) * 0.5);
    o->set_orderremark("条件单");
    o->set_orderconditionid(500000 + i);
    o->set_orderref(i);
    o->set_sessionid(-12345);
    o->set_frontid(3);
    o->set_exchangeid("SHFE");
    o->set_ordersysid("      " + std::to_string(1000000 + i));
    o->set_ticktime("2024-03-01 09:31:12");
    o->set_closeprofit(i % 5 == 0 ? -120.5 : 80.0);
    o->set_commission(3.39);
    o->set_status(i % 4);
    o->set_dateupdated("2024-03-01 09:31:13");
    o->set_datecreated("2024-03-01 09:31:12");
    o->set_ticktimestamp(1709256672123);
  }
  return list;
}

// The function-local static is built once, on the first call, and all four benchmarks share it
// read-only, so building the list stays outside every timed loop.
const InvestorOrderListRsp& sample() {
  static const InvestorOrderListRsp list = orderList(1000);
  return list;
}

void BM_BinaryEncode(benchmark::State& state) {
  const auto& list = sample();
  std::string out;
  for (auto _ : state) {
    out.clear();
    list.SerializeToString(&out);
    benchmark::DoNotOptimize(out.data());
  }
  // The byte rate uses the last encoding's size, which holds for every iteration because each one
  // encodes the same message.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_BinaryEncode);

void BM_BinaryDecode(benchmark::State& state) {
  // The wire bytes are produced once, before the loop, so only parsing is timed.
  const std::string wire = sample().SerializeAsString();
  for (auto _ : state) {
    // A fresh message each iteration means every parse starts from an empty message, and the
    // timing includes constructing and destroying it.
    InvestorOrderListRsp back;
    benchmark::DoNotOptimize(back.ParseFromString(wire));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wire.size()));
}
BENCHMARK(BM_BinaryDecode);

void BM_NumberedJsonWrite(benchmark::State& state) {
  const auto& list = sample();
  std::size_t size = 0;
  for (auto _ : state) {
    // The text is a new string each iteration, so its allocation counts in the measured cost; its
    // size is kept for the byte rate.
    std::string text = velkan::gateway::toNumberedJson(list);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_NumberedJsonWrite);

void BM_NumberedJsonRead(benchmark::State& state) {
  const std::string text = velkan::gateway::toNumberedJson(sample());
  for (auto _ : state) {
    InvestorOrderListRsp back;
    auto outcome = velkan::gateway::fromNumberedJson(text, back);
    // A failed read reports the reader's error instead of passing as a timed read.
    if (!outcome) state.SkipWithError(outcome.error.c_str());
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NumberedJsonRead);

}  // namespace

// Uses the library's plain main: no Qt application and no summary of ratios, unlike the other
// benches.
BENCHMARK_MAIN();
