#include <QStringList>
#include <exception>

#include "shell/plugin_host.h"
#include "shell/single_instance.h"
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
  // A second start on the same settings hands over to the running copy and ends here.
  velkan::SingleInstance instance;
  if (auto claim = instance.claim(); claim != velkan::SingleInstance::Outcome::First)
    return claim == velkan::SingleInstance::Outcome::HandedOver ? 0 : velkan::showRunningElsewhere();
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
