#pragma once
// A loopback web server serving installers, a launcher that records instead of starting, and
// a clean cache directory.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <memory>
#include <string>
#include <vector>

#include "local_gateway/http_responder.h"
#include "qt_app.h"
#include "sandbox.h"
#include "utils/upgrade/installer_download.h"
#include "utils/upgrade/installer_launcher.h"

namespace velkan::upgrade::test {

class RecordingLauncher : public InstallerLauncher {
 public:
  explicit RecordingLauncher(std::vector<QString>* started, bool* works) : started_(started), works_(works) {}
  bool start(const QString& path) override {
    started_->push_back(path);
    return *works_;
  }

 private:
  std::vector<QString>* started_;
  bool* works_;
};

inline std::string bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) % 251);
  return s;
}

inline QString sha256Hex(const std::string& data) {
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Sha256).toHex());
}

class UpgradeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    velkan::test::app();
    // The installer cache is a standard path: another run of these tests on the same machine
    // (another checkout's suite) would share it and see this run's installers come and go.
    appName_ = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(appName_ + QStringLiteral("-upgrade-") +
                                         QString::number(QCoreApplication::applicationPid()));
    ASSERT_TRUE(http_.start());
    setInstallerLauncher(std::make_unique<RecordingLauncher>(&started_, &launcherWorks_));
    QDir cache(InstallerDownload::cacheDir());
    for (const QString& f : cache.entryList({QStringLiteral("Orbenta-*")}, QDir::Files)) cache.remove(f);
  }
  void TearDown() override {
    setInstallerLauncher(nullptr);
    http_.stop();
    QDir(InstallerDownload::cacheDir()).removeRecursively();
    QCoreApplication::setApplicationName(appName_);
  }
  // Files in the cache directory that a download left.
  QStringList cacheFiles() const {
    return QDir(InstallerDownload::cacheDir()).entryList({QStringLiteral("Orbenta-*")}, QDir::Files);
  }
  Release release(const std::string& path, const std::string& body, QString version = QStringLiteral("2.1.0")) {
    return {version, QString::fromStdString(http_.url(path)), sha256Hex(body)};
  }

  velkan::test::Sandbox sandbox_{true};
  local_gateway::HttpResponder http_;
  std::vector<QString> started_;
  bool launcherWorks_ = true;
  QString appName_;
};

}  // namespace velkan::upgrade::test
