// The session demo as a program: the app starts as velkan_app does, against a local gateway of its
// own, and the scenes walk its pages while screenshots go to the output folder.
//   session_demo --out DIR
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <exception>
#include <iostream>

#include "framework/root.h"
#include "grpc/push_stream.h"
#include "local_gateway/local_gateway.h"
#include "session_demo/demo.h"
#include "shell/startup.h"
#include "utils/log/log.h"

int main(int argc, char* argv[]) {
  QString out = QStringLiteral("screenshots");
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg == QLatin1String("--out") && i + 1 < argc) {
      out = QString::fromLocal8Bit(argv[++i]);
    } else {
      std::cerr << "usage: session_demo [--out DIR]" << std::endl;
      return 2;
    }
  }

  velkan::dropLogsUntilInit();
  velkan::GuardedApplication app(argc, argv);
  velkan::installErrorHooks();

  QTemporaryDir data;
  if (!data.isValid()) {
    std::cerr << "session-demo: no temporary folder for the local gateway's data" << std::endl;
    return 1;
  }
  velkan::local_gateway::LocalGateway gateway({.port = 0, .dataDir = data.path().toStdString()});
  if (!velkan::demo::startAppOnLocalGateway(gateway, "session-demo")) return 1;

  velkan::demo::Demo demo(out, gateway);
  QTimer::singleShot(0, [&demo] {
    velkan::demo::runScenes(demo);
    velkan::gateway::stopGrpcStream();
    if (QWidget* window = velkan::rootWindow()) window->close();
    std::cout << "session-demo: " << demo.failures() << " failed step(s)" << std::endl;
    QCoreApplication::exit(demo.failures() ? 1 : 0);
  });
  const int exitCode = app.exec();
  velkan::demo::endSession();
  return exitCode;
}
