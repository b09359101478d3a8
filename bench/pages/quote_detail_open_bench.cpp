// How long a trader waits for a quote detail page: the app as velkan_app starts it, against the
// in-process local gateway, logged in as the demo user, 1400 by 900. A press on a row of the
// quotes list, against a press on a home tab of the rail, in the same run:
// - first change: from the press until the new page paints something;
// - complete: until the page's last part paints (the detail page's 交易 panel; the tab's page).
// Each iteration's time is the first change (manual time); the complete time is a counter.
// Goal: the detail page's first change within 0.1 s and complete within 0.25 s. The figures are
// printed below the table. On a display, as the session demo runs (a fresh profile and keyring):
//   HOME=$(mktemp -d) QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
//     scripts/with-keyring build/app/quote_detail_open_bench

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

#include "framework/root.h"
#include "grpc/push_stream.h"
#include "local_gateway/local_gateway.h"
#include "pages/create_order/create_order_page.h"
#include "pages/home/home_page.h"
#include "pages/quote_detail/panels.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quotes/quote_table.h"
#include "pages/quotes/quotes_page.h"
#include "run_summary.h"
#include "session_demo/demo.h"
#include "shell/startup.h"
#include "temporary_profile.h"
#include "utils/heap/heap.h"
#include "utils/log/log.h"

namespace {

using namespace velkan;

demo::Demo* theDemo = nullptr;

// When widgets matching a test first paint after it starts watching.
class PaintWatch : public QObject {
 public:
  using Match = std::function<bool(QWidget*)>;
  PaintWatch(Match first, Match last) : first_(std::move(first)), last_(std::move(last)) {
    clock_.start();
    qApp->installEventFilter(this);
  }
  std::optional<double> firstMs, lastMs;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!firstMs && first_(w)) firstMs = clock_.nsecsElapsed() / 1e6;
    if (!lastMs && last_(w)) lastMs = clock_.nsecsElapsed() / 1e6;
    return false;
  }

 private:
  Match first_, last_;
  QElapsedTimer clock_;
};

template <class T>
bool inside(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (qobject_cast<T*>(w)) return true;
  return false;
}

HomePage* home() { return theDemo->find<HomePage>(); }

// Lets what is on screen settle before a press.
void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool showTab(HomeTab tab) {
  auto* h = home();
  if (!h) return false;
  if (h->controller()->index() != int(tab)) {
    const QPointer<QWidget> before = h->current();
    QTest::mouseClick(h->railButtons()[int(tab)], Qt::LeftButton);
    if (!theDemo->waitFor([&] { return h->current() && h->current() != before && h->current()->isVisible(); }))
      return false;
  }
  return theDemo->waitFor([] { return theDemo->shown<QuoteTable>() || home()->controller()->index() != 1; });
}

struct Figures {
  std::vector<double> first, complete;
};
Figures openFigures, tabFigures;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_OpenQuoteDetail(benchmark::State& state) {
  for (auto _ : state) {
    if (!showTab(HomeTab::Quotes)) return state.SkipWithError("the quotes page did not show");
    QuoteTable* table = nullptr;
    if (!theDemo->waitFor([&] { return (table = theDemo->shown<QuoteTable>()) && table->model()->rowCount() > 0; }))
      return state.SkipWithError("the quotes list is empty");
    settle(300);
    const QRect row = table->visualRect(table->model()->index(0, 1));
    PaintWatch watch([](QWidget* w) { return inside<QuoteDetailPage>(w); },
                     [](QWidget* w) { return inside<CreateOrderPage>(w) && inside<Panels>(w); });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    if (!theDemo->waitFor([&] { return watch.firstMs && watch.lastMs; }, 20000))
      return state.SkipWithError("the detail page did not paint");
    openFigures.first.push_back(*watch.firstMs);
    openFigures.complete.push_back(*watch.lastMs);
    state.SetIterationTime(*watch.firstMs / 1e3);
    for (int i = 0; i < 2; ++i)
      if (auto* page = theDemo->shown<QuoteDetailPage>()) page->back();
    theDemo->waitFor([] { return theDemo->shown<QuoteDetailPage>() == nullptr; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["complete_ms"] = median(openFigures.complete);
}
BENCHMARK(BM_OpenQuoteDetail)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RailTab(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) {
    // Between 行情 and 我的, each a page built afresh as the rail shows it.
    const HomeTab to = (k++ % 2) ? HomeTab::Quotes : HomeTab::My;
    auto* h = home();
    if (!h) return state.SkipWithError("no home page");
    const QPointer<QWidget> before = h->current();
    settle(300);
    PaintWatch watch(
        [h, before](QWidget* w) { return h->current() != before && h->current() && h->current()->isAncestorOf(w); },
        [h, before](QWidget* w) {
          return h->current() != before && h->current() && (h->current() == w || h->current()->isAncestorOf(w));
        });
    QTest::mouseClick(h->railButtons()[int(to)], Qt::LeftButton);
    if (!theDemo->waitFor([&] { return watch.firstMs && watch.lastMs; }, 20000))
      return state.SkipWithError("the tab's page did not paint");
    tabFigures.first.push_back(*watch.firstMs);
    tabFigures.complete.push_back(*watch.lastMs);
    state.SetIterationTime(*watch.firstMs / 1e3);
  }
  state.counters["complete_ms"] = median(tabFigures.complete);
}
BENCHMARK(BM_RailTab)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
  returnFreedMemoryPromptly();  // as the app starts
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The login scene types the demo user into an empty form.
  bench::TemporaryProfile profile;
  dropLogsUntilInit();
  GuardedApplication app(argc, argv);
  installErrorHooks();
  QTemporaryDir data;
  local_gateway::LocalGateway gateway({.port = 0, .dataDir = data.path().toStdString()});
  if (!demo::startAppOnLocalGateway(gateway, "quote_detail_open_bench")) return 1;
  demo::Demo d(profile.filePath(QStringLiteral("screenshots")), gateway);
  theDemo = &d;
  int result = 0;
  QTimer::singleShot(0, [&] {
    d.beginScene(QStringLiteral("login"));
    demo::runScenes(d);  // only the login scenes are linked in
    d.resize(1400, 900);
    result = bench::runWithSummary(&argc, argv, [](const bench::RunFigures&) {
      const double openFirst = median(openFigures.first), openDone = median(openFigures.complete);
      const double tabFirst = median(tabFigures.first), tabDone = median(tabFigures.complete);
      if (tabFirst <= 0) return;
      std::printf(
          "quote detail page: first change %.0f ms (goal <= 100), complete %.0f ms (goal <= 250); "
          "rail tab: first change %.0f ms, complete %.0f ms; ratio open / rail tab: first %.1f, "
          "complete %.1f\n",
          openFirst, openDone, tabFirst, tabDone, openFirst / tabFirst, openDone / tabDone);
    });
    gateway::stopGrpcStream();
    if (QWidget* window = rootWindow()) window->close();
    QCoreApplication::exit(result);
  });
  app.exec();
  demo::endSession();
  return result;
}
