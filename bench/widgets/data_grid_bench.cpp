// Cost of the data grid with many rows held. A table of 8 text columns, scrolled to its end,
// appends one page of 100 rows and paints: with 10,000 rows held (goal at most 2 ms) against
// 100 rows held (ratio goal at most 1.5: the work follows the rows in view, not the rows held),
// and against a QTableView over a minimal model doing the same (ratio printed). A scroll step of
// three rows and its paint at 10,000 rows: goal at most 8 ms. Figures are printed last.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "run_summary.h"
#include "widgets/data_grid/data_grid.h"
#include "widgets/data_grid/data_grid_column.h"
#include "widgets/data_grid/scroll_group.h"

namespace {

using namespace velkan;

constexpr int kColumns = 8;
constexpr int kPage = 100;
constexpr int kWidth = 900;
constexpr int kHeight = 600;

struct Quote {
  int id;
};

// Runs the event loop's turns that follow a change: posted events, which may post further
// ones (a row shown posts its first paint), and deferred deletions.
void settle() {
  for (int turn = 0; turn < 3; ++turn) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QString cellText(int row, int column) { return QStringLiteral("%1.%2").arg(3500 + row % 97).arg(column); }

// Pages of 100 rows answered at once.
class Quotes : public DataGridController<Quote> {
 public:
  Quotes() : DataGridController<Quote>({.pageSize = kPage}) {}

 protected:
  gateway::GatewayCall<std::vector<Quote>> fetchItemsInternal(const PageInfo& page) override {
    std::vector<Quote> rows;
    for (int i = 0; i < kPage; ++i) rows.push_back({(page.current() - 1) * kPage + i});
    gateway::GatewayPromise<std::vector<Quote>> done(nullptr);
    done.resolve(std::move(rows));
    return done.call();
  }
};

struct Table {
  ScrollGroup group;
  std::vector<DataGridColumn<Quote>> columns;
  std::unique_ptr<DataGrid<Quote>> grid;

  explicit Table(int held) {
    for (int c = 0; c < kColumns; ++c)
      columns.push_back({.width = 110,
                         .label = QStringLiteral("列%1").arg(c),
                         .cellBuilder = [c](const Quote* q) { return new QLabel(q ? cellText(q->id, c) : QString()); },
                         .fixed = c == 0});
    grid = std::make_unique<DataGrid<Quote>>(DataGridOptions<Quote>{
        .controller = std::make_unique<Quotes>(),
        .itemBuilder = [this](const Quote* q) { return new DataGridItem<Quote>(&group, columns, q); },
    });
    grid->addTopWidget(new DataGridHeader<Quote>(&group, columns));
    grid->resize(kWidth, kHeight);
    grid->show();
    while (controller().itemCount() < held) controller().fetch();
    grid->scrollToEnd();
    settle();
  }
  // Each run starts with a grid and controller of its own.
  ~Table() {
    grid.reset();
    Registry::reset();
  }
  DataGridController<Quote>& controller() { return *grid->controller(); }
  // Paints the grid on screen (the offscreen screen) and runs what the event loop's next turn
  // runs (posted events, deferred deletions of rows that left the view).
  void paint() {
    grid->repaint();
    settle();
  }
};

void BM_GridAppendPage(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  Table table(held);
  for (auto _ : state) {
    table.controller().fetch();
    table.paint();
    state.PauseTiming();
    table.controller().editItems([held](std::vector<Quote>& rows) { rows.resize(held); });
    table.grid->scrollToEnd();
    settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GridAppendPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Model : public QAbstractTableModel {
 public:
  int rows = 0;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    return role == Qt::DisplayRole ? QVariant(cellText(index.row(), index.column())) : QVariant();
  }
  void resizeTo(int n) {
    if (n > rows) {
      beginInsertRows({}, rows, n - 1);
      rows = n;
      endInsertRows();
    } else if (n < rows) {
      beginRemoveRows({}, n, rows - 1);
      rows = n;
      endRemoveRows();
    }
  }
};

void BM_TableViewAppendPage(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  Model model;
  model.resizeTo(held);
  QTableView view;
  view.setModel(&model);
  view.verticalHeader()->setDefaultSectionSize(30);
  view.resize(kWidth, kHeight);
  view.show();
  view.scrollToBottom();
  settle();
  for (auto _ : state) {
    model.resizeTo(held + kPage);
    view.repaint();
    settle();
    state.PauseTiming();
    model.resizeTo(held);
    view.scrollToBottom();
    settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TableViewAppendPage)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_GridScrollStep(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  QScrollBar* bar = table.grid->verticalScrollBar();
  bar->setValue(0);
  const int step = 3 * bar->singleStep();
  for (auto _ : state) {
    bar->setValue(bar->value() + step);
    table.paint();
    if (bar->value() + step >= bar->maximum()) {
      state.PauseTiming();
      bar->setValue(0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_GridScrollStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The goals' figures after the table, from wall time and from CPU time (on a shared machine the
  // wall time also holds the waits for a processor).
  return velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    for (const bool wall : {true, false}) {
      const auto ms = [&](const char* name) { return (wall ? figures.seconds(name) : figures.cpuSeconds(name)) * 1e3; };
      const double small = ms("BM_GridAppendPage/100");
      const double large = ms("BM_GridAppendPage/10000");
      const double table = ms("BM_TableViewAppendPage/10000");
      const double scroll = ms("BM_GridScrollStep/10000");
      std::printf("%s time:\n", wall ? "wall" : "cpu");
      if (small > 0 && large > 0)
        std::printf(
            "  append a page at 10,000 rows: %.3f ms (goal <= 2 ms); at 100 rows: %.3f ms; ratio %.2f (goal <= 1.5)\n",
            large, small, large / small);
      if (table > 0 && large > 0)
        std::printf("  QTableView append at 10,000 rows: %.3f ms; ratio grid / table view: %.2f\n", table,
                    large / table);
      if (scroll > 0) std::printf("  scroll step at 10,000 rows: %.3f ms (goal <= 8 ms)\n", scroll);
    }
  });
}
