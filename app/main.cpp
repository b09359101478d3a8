#include <QStringList>
#include <exception>

#include "shell/startup.h"
#include "utils/log/log.h"

int main(int argc, char* argv[]) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (velkan::isWebViewTitleBar(args)) return velkan::runWebViewTitleBar(args.mid(2));

  velkan::dropLogsUntilInit();
  velkan::GuardedApplication app(argc, argv);
  velkan::installErrorHooks();
  try {
    velkan::startApp();
  } catch (const std::exception& e) {
    velkan::logUncaughtError(QString::fromUtf8(e.what()));
    velkan::showStartFailure(QString::fromUtf8(e.what()));
  }
  return app.exec();
}
