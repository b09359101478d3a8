// The positions table's one-second reload of 100 rows, all in view, of which 5 changed: applied
// row by row (only the changed rows built anew) against replacing every row, in the same run
// (goal: ratio at most 0.3). Also the paints an unchanged reload causes on the rows (goal 0).
// Figures are printed last.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "goproto/quant/admin/admin.pb.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/create_order/positions/positions_controller.h"
#include "run_summary.h"

namespace {

using namespace velkan;
using Position = goproto::quant::db_model::InvestorPositionV2;

constexpr int kRows = 100;
constexpr int kChanged = 5;

void settle() {
  for (int turn = 0; turn < 3; ++turn) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

Position position(int i, int version) {
  Position p;
  p.set_id(i + 1);
  p.set_instrumentid("rb" + std::to_string(2600 + i));
  p.set_instrumentname(p.instrumentid());
  p.set_totalposition(2);
  p.set_availableqty(2);
  p.set_openavgprice(3500 + i);
  // The first rows' figures move with every version; the others stay.
  const double moved = i < kChanged ? version : 0;
  p.set_tickprofit(120 + moved);
  p.set_marketprofit(120 + moved);
  p.set_profitratio(0.01 * (i % 7));
  p.set_marginamt(7000 + i);
  p.set_marketvalue(70000 + i);
  return p;
}

// Answers at once with the rows of the current version.
class Positions : public PositionsController {
 public:
  int version = 0;

 protected:
  gateway::GatewayCall<std::vector<Position>> fetchItemsInternal(const PageInfo& page) override {
    std::vector<Position> rows;
    // One page of positions; the end of the rows, in view, asks for a second one, which is empty.
    if (page.current() == 1)
      for (int i = 0; i < kRows; ++i) rows.push_back(position(i, version));
    gateway::GatewayPromise<std::vector<Position>> done(nullptr);
    done.resolve(std::move(rows));
    return done.call();
  }
};

// Counts paints of widgets inside the grid's viewport.
struct PaintCounter : QObject {
  QWidget* viewport = nullptr;
  int paints = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && w != viewport && viewport->isAncestorOf(w)) ++paints;
    }
    return false;
  }
};

struct Table {
  Positions* controller;
  std::unique_ptr<create_order::PositionList> list;

  explicit Table(bool keyed) {
    controller = static_cast<Positions*>(Registry::put<PositionsController>(std::make_unique<Positions>()));
    if (!keyed) controller->sameRow = nullptr;
    list = std::make_unique<create_order::PositionList>();
    // Every row in view.
    list->resize(1200, 40 + kRows * create_order::PositionRow::kRowHeight + 60);
    list->show();
    settle();
  }
  ~Table() {
    list.reset();
    Registry::reset();
  }
  void reload() {
    controller->fetch(/*reload*/ true);
    settle();
    list->repaint();
    settle();
  }
};

void run(benchmark::State& state, bool keyed) {
  Table table(keyed);
  for (auto _ : state) {
    ++table.controller->version;
    table.reload();
  }
}

void BM_PositionsReloadKeyed(benchmark::State& state) { run(state, true); }
void BM_PositionsReloadRebuildAll(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_PositionsReloadKeyed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionsReloadRebuildAll)->Unit(benchmark::kMicrosecond);

// Row paints caused by one reload that brings nothing new.
int paintsOfAnUnchangedReload() {
  Table table(true);
  table.reload();
  PaintCounter counter;
  counter.viewport = table.list->grid()->viewport();
  qApp->installEventFilter(&counter);
  table.controller->fetch(/*reload*/ true);
  settle();
  qApp->removeEventFilter(&counter);
  return counter.paints;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    for (const bool wall : {true, false}) {
      const auto ms = [&](const char* name) { return (wall ? figures.seconds(name) : figures.cpuSeconds(name)) * 1e3; };
      const double keyed = ms("BM_PositionsReloadKeyed");
      const double all = ms("BM_PositionsReloadRebuildAll");
      if (keyed > 0 && all > 0)
        std::printf(
            "%s time: reload of %d rows, %d changed: row by row %.3f ms, every row %.3f ms, ratio %.2f (goal <= 0.3)\n",
            wall ? "wall" : "cpu", kRows, kChanged, keyed, all, keyed / all);
    }
  });
  std::printf("row paints of a reload that changed nothing: %d (goal 0)\n", paintsOfAnUnchangedReload());
  return 0;
}
