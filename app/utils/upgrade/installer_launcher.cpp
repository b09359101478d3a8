/*
 * Keeps one process-wide launcher in a function-local static that starts as the QProcess launcher.
 * installerLauncher() hands out a reference to it, and setInstallerLauncher() replaces it,
 * returning to the QProcess one on nullptr.
 */
#include "utils/upgrade/installer_launcher.h"

#include <QProcess>

namespace velkan::upgrade {
namespace {

class ProcessLauncher : public InstallerLauncher {
 public:
  bool start(const QString& path) override { return QProcess::startDetached(path, {}); }
};

std::unique_ptr<InstallerLauncher>& current() {
  static std::unique_ptr<InstallerLauncher> launcher = std::make_unique<ProcessLauncher>();
  return launcher;
}

}  // namespace

InstallerLauncher& installerLauncher() { return *current(); }

void setInstallerLauncher(std::unique_ptr<InstallerLauncher> launcher) {
  current() = launcher ? std::move(launcher) : std::make_unique<ProcessLauncher>();
}

}  // namespace velkan::upgrade
