// One 2-second poll of a 500-row quotes list: the reply merged into the store's bars and the
// list model told which rows moved (3 of them, or all), against decoding the same reply. The
// update should stay within 1 ms; decoding alone took about 0.13 ms on a development machine,
// so the goal is a ratio of at most 7.5 in the same run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pages/quotes/quote_table_model.h"
#include "pages/quotes/quotes_controller.h"
#include "run_summary.h"

namespace {

using goproto::quant::quote::BarInfo;
using goproto::quant::quote::GetBatchNewestBarRsp;
constexpr int kRows = 500;

std::string id(int k) { return "c" + std::to_string(2601 + k); }

// A reply with every field a real newest bar carries; `shift` moves the Close of the first
// `moved` bars.
GetBatchNewestBarRsp reply(int moved, double shift) {
  GetBatchNewestBarRsp rsp;
  for (int k = 0; k < kRows; ++k) {
    BarInfo* b = rsp.add_infolist();
    const double close = 3000 + k + (k < moved ? shift : 0);
    b->set_exchangeid("SHFE");
    b->set_instrumentid(id(k));
    b->set_open(2990 + k);
    b->set_close(close);
    b->set_high(close + 12);
    b->set_low(close - 15);
    b->set_preclose(2995 + k);
    b->set_amount(1.25e10 + k);
    b->set_volume(812345 + k);
    b->set_openinterest(1934567 + k);
    b->set_tradedate(20261214);
    b->set_timestamp(1797213600);
    b->set_barduration(86400);
    b->set_uplimit(3300 + k);
    b->set_downlimit(2700 + k);
    b->set_change(close - 2998 - k);
    b->set_ratio(0.0012);
    b->set_openinteresttotal(1934567 + k);
    b->set_volumetotal(812345 + k);
    b->set_biztime("10:00:00");
    b->set_totalamount(1.25e10 + k);
    b->set_presettlementprice(2998 + k);
    b->set_todayavgprice(30010.5 + k);
    b->set_avgprice(30010.5 + k);
  }
  return rsp;
}

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "quote_store_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

void BM_Decode(benchmark::State& state) {
  const std::string bytes = reply(0, 0).SerializeAsString();
  for (auto _ : state) {
    GetBatchNewestBarRsp rsp;
    benchmark::DoNotOptimize(rsp.ParseFromString(bytes));
  }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

// The path of a poll's reply in the store: merge, then the moved rows are reported and the
// model emits their changes.
void BM_MergeAndUpdate(benchmark::State& state) {
  app();
  const int moved = int(state.range(0));
  velkan::QuotesController store;
  std::vector<goproto::quant::db_model::InstrumentDailyQuoteStatInfo> rows(kRows);
  for (int k = 0; k < kRows; ++k) {
    rows[std::size_t(k)].set_exchangeid("SHFE");
    rows[std::size_t(k)].set_instrumentid(id(k));
  }
  store.rows.update([&](auto& r) { r = rows; });
  velkan::QuoteTableModel model(&store);
  int changedRows = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, &model, [&] { ++changedRows; });
  const GetBatchNewestBarRsp replies[2] = {reply(moved, 0), reply(moved, 1)};
  velkan::fetch::mergeLatestBars(store.bars, replies[1].infolist());
  int turn = 0;
  for (auto _ : state) {
    const auto ids = velkan::fetch::mergeLatestBars(store.bars, replies[turn].infolist());
    if (!ids.empty()) emit store.barsMoved(ids);
    turn ^= 1;
  }
  if (changedRows != int(state.iterations()) * moved) state.SkipWithError("the model did not report the moved rows");
}
BENCHMARK(BM_MergeAndUpdate)->Arg(3)->Arg(kRows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    const double decode = figures.seconds("BM_Decode");
    for (const auto& [label, name] :
         {std::pair{"3 of 500 moved", "BM_MergeAndUpdate/3"}, std::pair{"all 500 moved", "BM_MergeAndUpdate/500"}}) {
      const double t = figures.seconds(name);
      if (t <= 0 || decode <= 0) continue;
      const double r = t / decode;
      std::printf("update, %s: %.3f ms; ratio to decoding the reply %.2f (goal <= 7.50) %s\n", label, t * 1e3, r,
                  r <= 7.5 ? "ok" : "MISSED");
    }
  });
}
