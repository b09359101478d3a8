#include <QStringList>
#include <exception>

#include "shell/plugin_host.h"
#include "shell/startup.h"
#include "utils/heap/heap.h"
#include "utils/log/log.h"

int main(int argc, char* argv[]) {
  velkan::returnFreedMemoryPromptly();
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (velkan::isWebViewTitleBar(args)) return velkan::runWebViewTitleBar(args.mid(2));

  velkan::dropLogsUntilInit();
  velkan::GuardedApplication app(argc, argv);
  velkan::installErrorHooks();
  // Declared after the application object, so the plug-ins are destroyed before it.
  velkan::PluginHost plugins;
  try {
    velkan::startApp();
    // After the start, which opens the log that a plug-in failing to load is written to.
    plugins.loadBundledPlugins();
  } catch (const std::exception& e) {
    velkan::logUncaughtError(QString::fromUtf8(e.what()));
    velkan::showStartFailure(QString::fromUtf8(e.what()));
  }
  return app.exec();
}
