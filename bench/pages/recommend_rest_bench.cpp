// What the 智选 page costs while the trader only looks at it: the process's CPU time (its own
// counters, every thread) over 6 seconds of the event loop with the page on screen, its globe
// turning and its bars polled, against the same window showing a page with nothing that moves,
// in the same run. The local gateway answers from a process of its own, as it does for the app,
// so that its work is not counted as the page's. Also the globe's frames per second (work
// counted, not timed). Goal: the page under 3 % of a core. The figures are printed below the
// table.
//
// Run under a display for the X server's side as well: xvfb-run build/bench/pages/recommend_rest_bench

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "controllers/app_controller.h"
#include "controllers/app_gateway_host.h"
#include "controllers/theme_controller.h"
#include "controllers/user_controller.h"
#include "globe_view/globe_view.h"
#include "local_gateway/local_gateway.h"
#include "pages/recommend/globe_recommend_items.h"
#include "pages/recommend/recommend_page.h"
#include "run_summary.h"
#include "temporary_profile.h"
#include "utils/heap/heap.h"

namespace {

using namespace velkan;

constexpr int kRestMs = 6000;

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool waitFor(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    runFor(20);
  }
  return true;
}

// Counts the paint events of one widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

struct Rest {
  double coreShare = 0;  // CPU seconds per second
  double framesPerSecond = 0;
};
Rest globePage, stillPage;

// The local gateway in a child process, and a session of user 7 on it.
struct GatewayProcess {
  pid_t pid = 0;
  std::string endpoint;
  std::string token;
};

// Forked before the application object and before any thread: the child serves until this
// process ends.
std::optional<GatewayProcess> startGatewayProcess() {
  int channel[2];
  if (pipe(channel) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    close(channel[0]);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    local_gateway::LocalGateway gateway{{.port = 0}};
    if (!gateway.start()) _exit(1);
    const std::string line = gateway.endpoint() + " " + gateway.sessions().issue(7, "demo") + "\n";
    if (write(channel[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(1);
    close(channel[1]);
    for (;;) pause();
  }
  close(channel[1]);
  std::string line;
  char c = 0;
  while (read(channel[0], &c, 1) == 1 && c != '\n') line += c;
  close(channel[0]);
  const std::size_t space = line.find(' ');
  if (space == std::string::npos) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
  }
  return GatewayProcess{pid, line.substr(0, space), line.substr(space + 1)};
}

// The window as the app shows it: 1280 wide, the dark theme, a logged-in user.
std::unique_ptr<QWidget> window(QWidget* page) {
  auto w = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(w.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page);
  w->resize(1280, 900);
  w->show();
  return w;
}

Rest measure(QWidget* counted) {
  PaintCounter* frames = counted ? new PaintCounter(counted) : nullptr;
  runFor(500);  // what showing the page started settles
  const int framesBefore = frames ? frames->count : 0;
  const double before = processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  runFor(kRestMs);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {(processCpuSeconds() - before) / wall, frames ? (frames->count - framesBefore) / wall : 0};
}

void BM_RecommendPageAtRest(benchmark::State& state) {
  for (auto _ : state) {
    auto w = window(new RecommendPage);
    auto* page = w->findChild<RecommendPage*>();
    if (!waitFor([&] { return page->chips()->renderCount() >= 32 && !page->chips()->renderPending(); }, 20000))
      return state.SkipWithError("the chips were not drawn");
    globePage = measure(page->globe());
  }
  state.counters["core_pct"] = globePage.coreShare * 100;
  state.counters["frames_s"] = globePage.framesPerSecond;
}
BENCHMARK(BM_RecommendPageAtRest)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StillPageAtRest(benchmark::State& state) {
  for (auto _ : state) {
    auto w = window(new QWidget);
    stillPage = measure(nullptr);
  }
  state.counters["core_pct"] = stillPage.coreShare * 100;
}
BENCHMARK(BM_StillPageAtRest)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const std::optional<GatewayProcess> gatewayProcess = startGatewayProcess();
  if (!gatewayProcess) return 1;
  returnFreedMemoryPromptly();  // as the app starts
  bench::TemporaryProfile profile;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gatewayProcess->endpoint, false}));
  AppController::setStartWidthForTests(1280);
  Registry::put(std::make_unique<AppController>());
  applyThemeMode(ThemeMode::Dark);
  auto* user = Registry::put(std::make_unique<UserController>());
  user->loginInfo.update([&](auto& info) {
    info.emplace();
    info->mutable_accountinfo()->set_id(7);
    info->set_token(gatewayProcess->token);
  });
  const int result = velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures&) {
    if (stillPage.coreShare <= 0) return;
    std::printf(
        "at rest: 智选 %.1f %% of a core (goal < 3 %%), globe %.1f frames/s; a still page %.1f %%; ratio %.1f\n",
        globePage.coreShare * 100, globePage.framesPerSecond, stillPage.coreShare * 100,
        globePage.coreShare / stillPage.coreShare);
  });
  kill(gatewayProcess->pid, SIGTERM);
  waitpid(gatewayProcess->pid, nullptr, 0);
  return result;
}
