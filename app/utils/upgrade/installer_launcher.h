#pragma once
// Starts a verified installer as a process of its own, without arguments and without waiting
// for it. Tests put a launcher of their own in its place.

#include <QString>
#include <memory>

namespace velkan::upgrade {

class InstallerLauncher {
 public:
  virtual ~InstallerLauncher() = default;
  // False when the process could not be started.
  virtual bool start(const QString& path) = 0;
};

InstallerLauncher& installerLauncher();
// Replaces the launcher (nullptr: the one that starts processes).
void setInstallerLauncher(std::unique_ptr<InstallerLauncher> launcher);

}  // namespace velkan::upgrade
