// The UI's response while the gateway floods the push stream: how long an event posted to the UI
// thread waits for the event loop while notifications arrive at 10,000 a second and while none
// arrive, in the same run, with the app's own notification display (toasts on a shown window,
// the log); and how far the resident memory grows over the flood.
//   push_flood_bench                      # the table, then the ratios of the flood to the quiet
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "controllers/app_controller.h"
#include "controllers/app_gateway_host.h"
#include "framework/root.h"
#include "framework/storage.h"
#include "goproto/quant/push/push.pb.h"
#include "grpc/push_stream.h"
#include "local_gateway/local_gateway.h"
#include "run_summary.h"

namespace {

using namespace velkan;
using Clock = std::chrono::steady_clock;

constexpr int kPerSecond = 10000;

std::string& issuedToken() {
  static std::string token;
  return token;
}

// Logged in as the gateway's demo user, without the login's pages.
class BenchSession : public Session {
 public:
  std::optional<std::string> token() const override { return issuedToken(); }
};

// Desktop notifications would go to a bus that a benchmark machine may not have.
class NoDesktop : public DesktopNotifier {
 public:
  void setUp(const QString&) override {}
  void show(const QString&, const QString&, const QString&, std::function<void()>) override {}
};

double residentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024 * 1024) : 0;
}

// Runs the event loop for `ms`, as an app does between a user's actions.
void idle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

struct Fixture {
  Fixture() {
    QStandardPaths::setTestModeEnabled(true);
    setStorageFile(dir.filePath("settings.ini"));
    std::string error;
    if (!gatewayServer.start(&error)) std::fprintf(stderr, "the local gateway did not start: %s\n", error.c_str());
    issuedToken() = gatewayServer.sessions().issue(10001, "demo");
    setSessionFactory([] { return Registry::put(std::make_unique<BenchSession>()); });
    root.resize(1280, 800);
    root.show();
    setRootWindow(&root);
    AppController::setStartWidthForTests(1280);
    app = Registry::put(std::make_unique<AppController>());
    app->setDesktopNotifier(std::make_unique<NoDesktop>());
    gateway::setGatewayHost(
        std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gatewayServer.endpoint(), false}));
    bool connected = false;
    QObject::connect(gateway::connectionStream(), &gateway::PushStream::connected, &root,
                     [&connected] { connected = true; });
    gateway::startGrpcStream();
    QElapsedTimer t;
    t.start();
    while (!connected && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!connected) std::fprintf(stderr, "the push stream did not open\n");
  }
  QTemporaryDir dir;
  local_gateway::LocalGateway gatewayServer{{.port = 0, .dataDir = dir.filePath("gateway").toStdString()}};
  QWidget root;
  AppController* app = nullptr;
};

// Made at the first benchmark, gone before the application object.
std::unique_ptr<Fixture>& fixtureSlot() {
  static std::unique_ptr<Fixture> f;
  return f;
}

Fixture& fixture() {
  if (!fixtureSlot()) fixtureSlot() = std::make_unique<Fixture>();
  return *fixtureSlot();
}

// Each iteration posts one event and measures how long it waits to run; between iterations the
// loop idles for a millisecond. With `flood`, a thread pushes 10 notifications every millisecond.
void measureLatency(benchmark::State& state, bool flood) {
  Fixture& f = fixture();
  std::atomic<bool> stop{false};
  std::atomic<long> pushed{0};
  std::thread pusher;
  if (flood) {
    pusher = std::thread([&] {
      goproto::quant::push::Notification n;
      n.set_content("rb2505 买入 1 手已成交");
      auto next = Clock::now();
      while (!stop) {
        for (int i = 0; i < kPerSecond / 1000; ++i) {
          n.set_title("成交通知 " + std::to_string(pushed++));
          f.gatewayServer.pushNotification(n);
        }
        next += std::chrono::milliseconds(1);
        std::this_thread::sleep_until(next);
      }
    });
  }
  const double memoryBefore = residentMegabytes();
  double memoryMost = memoryBefore;
  std::vector<double> waits;
  const auto start = Clock::now();
  for (auto _ : state) {
    const auto posted = Clock::now();
    Clock::time_point ran;
    bool done = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
          ran = Clock::now();
          done = true;
        },
        Qt::QueuedConnection);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double wait = std::chrono::duration<double>(ran - posted).count();
    state.SetIterationTime(wait);
    waits.push_back(wait * 1e6);
    idle(1);
    memoryMost = std::max(memoryMost, residentMegabytes());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  stop = true;
  if (pusher.joinable()) pusher.join();
  idle(1500);  // what was still on its way, and the count of the last burst
  std::sort(waits.begin(), waits.end());
  state.counters["p50_us"] = waits[waits.size() / 2];
  state.counters["p99_us"] = waits[waits.size() * 99 / 100];
  state.counters["max_us"] = waits.back();
  state.counters["pushed_per_s"] = double(pushed) / seconds;
  state.counters["memory_growth_MB"] = memoryMost - memoryBefore;
}

void BM_PostedEventWaitQuiet(benchmark::State& state) { measureLatency(state, false); }
void BM_PostedEventWaitFlood(benchmark::State& state) { measureLatency(state, true); }

// A wait is short, so a time goal would take minutes: a count of probes, a millisecond apart.
BENCHMARK(BM_PostedEventWaitQuiet)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PostedEventWaitFlood)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int status = velkan::bench::runWithSummary(&argc, argv, [](const velkan::bench::RunFigures& figures) {
    for (const char* figure : {"p50_us", "p99_us", "max_us"}) {
      const double quiet = figures.counter("BM_PostedEventWaitQuiet", figure);
      const double flood = figures.counter("BM_PostedEventWaitFlood", figure);
      std::printf("ratio posted-event wait %s, flood of %d notifications/s to none: %.2f (%.0f us to %.0f us)\n",
                  figure, kPerSecond, flood / quiet, flood, quiet);
    }
    std::printf("memory growth over the flood: %.1f MB\n",
                figures.counter("BM_PostedEventWaitFlood", "memory_growth_MB"));
  });
  velkan::gateway::stopGrpcStream();
  velkan::gateway::setGatewayHost(nullptr);
  velkan::Registry::reset();
  fixtureSlot().reset();
  return status;
}
