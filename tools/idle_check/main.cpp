// The idle check: the app as velkan_app starts it, against a local gateway of its own, walked
// through every page that polls (tools/idle_check/walk.h) and left on 我的; then it lists the
// commands the gateway received while 我的 stayed on screen. Only polls of what is visible may
// remain; with --check any other command fails the run. --memory-run instead keeps a tick list
// open and prints the process's resident memory every minute (the local gateway runs in the
// same process; its market model is bounded, and its log of received commands is emptied at each
// sample).
//   tools/idle_check/run build/app/idle_check [--idle SECONDS] [--dwell MS] [--check]
//   tools/idle_check/run build/app/idle_check --memory-run SECONDS
// Exit status: 0; 1 when --check finds a command outside the allowed list; 2 when the walk
// failed a step (the figures are then not a measurement of the full walk).
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <iomanip>
#include <iostream>
#include <vector>

#include "framework/root.h"
#include "grpc/push_stream.h"
#include "idle_check/command_tally.h"
#include "idle_check/walk.h"
#include "local_gateway/local_gateway.h"
#include "session_demo/demo.h"
#include "shell/startup.h"
#include "utils/log/log.h"

namespace {

struct Options {
  int idleSeconds = 60;
  int dwellMs = 3000;  // on each page of the walk: long enough for its polls to start
  bool check = false;
  int memorySeconds = 0;  // 0: the idle check
};

// The resident set of this process in kB, as the kernel counts it; -1 when it cannot be read.
long residentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

void printCounts(const std::vector<velkan::idle_check::CommandCount>& counts, bool judged) {
  for (const auto& c : counts) {
    std::cout << std::setw(7) << c.count << "  " << std::setw(6) << c.cmd << "  ";
    if (judged)
      std::cout << std::left << std::setw(52) << (c.name.empty() ? "?" : c.name) << std::right
                << (c.allowed ? "allowed: runs while 我的 shows" : "NOT a poll of what 我的 shows");
    else
      std::cout << (c.name.empty() ? "?" : c.name);
    std::cout << std::endl;
  }
}

int idleCheck(velkan::demo::Demo& d, const Options& o) {
  const auto allowed = velkan::idle_check::idleAllowedCommands();
  d.gateway().clearReceived();
  velkan::idle_check::walkPollingPages(d, o.dwellMs);
  // What the tab's first showing loads is not idling; it has answered within the dwell.
  QTest::qWait(o.dwellMs);
  // The walk's own commands show that it reached the pages whose polls the idle time looks for.
  std::cout << "idle-check: commands received during the walk (count, command, name)" << std::endl;
  printCounts(velkan::idle_check::tallyCommands(d.gateway().received(), allowed), false);
  d.gateway().clearReceived();
  QTest::qWait(o.idleSeconds * 1000);
  const auto counts = velkan::idle_check::tallyCommands(d.gateway().received(), allowed);
  std::cout << "idle-check: commands received in " << o.idleSeconds << " s on 我的 (count, command, name)" << std::endl;
  printCounts(counts, true);
  const auto outside = std::count_if(counts.begin(), counts.end(), [](const auto& c) { return !c.allowed; });
  std::cout << "idle-check: " << outside << " command(s) outside the allowed list" << std::endl;
  return o.check && outside > 0 ? 1 : 0;
}

void memoryRun(velkan::demo::Demo& d, const Options& o) {
  const QPointer<QWidget> table = velkan::idle_check::openTickList(d);
  if (!table) return;
  const auto rows = [&] {
    auto* view = qobject_cast<QAbstractItemView*>(table.data());
    return view && view->model() ? view->model()->rowCount() : -1;
  };
  QElapsedTimer clock;
  clock.start();
  std::cout << "memory-run: VmRSS every minute with the 成交 tab open (seconds, VmRSS kB, tick rows)" << std::endl;
  for (int minute = 0;; ++minute) {
    // Deadlines from the start, so that slow samples do not stretch the run.
    const qint64 due = std::min<qint64>(qint64(minute) * 60000, qint64(o.memorySeconds) * 1000);
    if (clock.elapsed() < due) QTest::qWait(int(due - clock.elapsed()));
    // The gateway keeps up to 10000 received envelopes, a few MB over a run, which would count
    // as the app's growth.
    d.gateway().clearReceived();
    std::cout << std::setw(6) << clock.elapsed() / 1000 << std::setw(10) << residentKb() << std::setw(8) << rows()
              << std::endl;
    if (due >= qint64(o.memorySeconds) * 1000) break;
  }
}

bool parse(int argc, char* argv[], Options& o) {
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    const bool hasValue = i + 1 < argc;
    bool ok = true;
    if (arg == QLatin1String("--idle") && hasValue)
      o.idleSeconds = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
    else if (arg == QLatin1String("--dwell") && hasValue)
      o.dwellMs = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
    else if (arg == QLatin1String("--memory-run") && hasValue)
      o.memorySeconds = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
    else if (arg == QLatin1String("--check"))
      o.check = true;
    else
      return false;
    if (!ok || o.idleSeconds < 0 || o.dwellMs < 0 || o.memorySeconds < 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::cerr << "usage: idle_check [--idle SECONDS] [--dwell MS] [--check] | --memory-run SECONDS" << std::endl;
    return 2;
  }

  velkan::dropLogsUntilInit();
  velkan::GuardedApplication app(argc, argv);
  velkan::installErrorHooks();

  QTemporaryDir data;
  QTemporaryDir screenshots;  // the demo's login scenes take pictures; nobody looks at them here
  if (!data.isValid() || !screenshots.isValid()) {
    std::cerr << "idle-check: no temporary folders for the local gateway's data and the screenshots" << std::endl;
    return 2;
  }
  velkan::local_gateway::LocalGateway gateway({.port = 0, .dataDir = data.path().toStdString()});
  if (!velkan::demo::startAppOnLocalGateway(gateway, "idle-check")) return 2;

  velkan::demo::Demo demo(screenshots.path(), gateway);
  QTimer::singleShot(0, [&] {
    // Only the session demo's login scenes are linked in: they log the demo user in.
    velkan::demo::runScenes(demo);
    demo.beginScene(options.memorySeconds ? QStringLiteral("memory run") : QStringLiteral("idle walk"));
    int status = 0;
    if (options.memorySeconds)
      memoryRun(demo, options);
    else
      status = idleCheck(demo, options);
    std::cout << "idle-check: " << demo.failures() << " failed step(s)" << std::endl;
    velkan::gateway::stopGrpcStream();
    if (QWidget* window = velkan::rootWindow()) window->close();
    QCoreApplication::exit(demo.failures() ? 2 : status);
  });
  const int exitCode = app.exec();
  velkan::demo::endSession();
  return exitCode;
}
