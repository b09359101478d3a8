// Two starts of the program on one home: the second hands over to the running copy (its window
// comes forward) and ends without a request or a write of its own; a copy on another home runs
// side by side.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "local_gateway/local_gateway.h"
#include "qt_app.h"

namespace velkan {
namespace {

using local_gateway::LocalGateway;

constexpr std::uint32_t kVersionCheckCmd = 3879;  // every start ends with one

QByteArray contentOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files under `folder` with their contents, for "nothing was written".
std::map<QString, QByteArray> filesUnder(const QString& folder) {
  std::map<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!path.endsWith(QLatin1String(".lock"))) out[path] = contentOf(path);
  }
  return out;
}

class SecondStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(gateway_.start());
  }
  void TearDown() override {
    for (auto& p : processes_) {
      ::kill(pid_t(p->processId()), SIGCONT);
      p->kill();
      p->waitForFinished(10000);
    }
    gateway_.stop();
  }

  // The program as a user starts it, with `home` as its home (settings, cache, runtime folders),
  // from a session whose runtime folder is `run` under it.
  QProcess* startApp(const QString& home, const QString& run = QStringLiteral("run")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& folder : {QStringLiteral("config"), QStringLiteral("cache"), QStringLiteral("data"), run})
      QDir().mkpath(home + "/" + folder);
    QFile::setPermissions(home + "/" + run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/" + run);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELKAN_GATEWAY", QString::fromStdString(gateway_.endpoint()));
    // No desktop session: no keychain, no desktop notifications.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
    auto& p = processes_.emplace_back(std::make_unique<QProcess>());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(VELKAN_APP_PROGRAM, {});
    EXPECT_TRUE(p->waitForStarted(10000));
    return p.get();
  }
  int versionChecks() const {
    int n = 0;
    for (const auto& m : gateway_.received()) n += m.cmd() == kVersionCheckCmd;
    return n;
  }
  // Waits until a start on `home` has come up: its version check reached the gateway and its
  // device identifier is kept.
  bool cameUp(const QString& home, int checks) {
    return test::waitUntil(
        [&] {
          if (versionChecks() < checks) return false;
          for (const auto& [path, content] : filesUnder(home + "/config"))
            if (path.endsWith(QLatin1String("settings.ini")) && content.contains("guid=")) return true;
          return false;
        },
        60000);
  }
  static QString logOf(const QString& home) {
    QDirIterator it(home + "/cache", {"log.txt"}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? QString::fromUtf8(contentOf(it.next())) : QString();
  }

  QTemporaryDir dir_;
  LocalGateway gateway_{{.port = 0}};
  std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(SecondStartTest, OnTheSameHomeTheRunningWindowComesForwardAndNothingElseHappens) {
  const QString home = dir_.filePath("home");
  QProcess* first = startApp(home);
  ASSERT_TRUE(cameUp(home, 1)) << first->readAllStandardError().toStdString();
  const auto before = filesUnder(home + "/config");
  ASSERT_FALSE(before.empty()) << "the first start keeps its settings";
  gateway_.clearReceived();

  QProcess* second = startApp(home);
  ASSERT_TRUE(second->waitForFinished(30000)) << "the second start did not end";
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  ASSERT_TRUE(test::waitUntil([&] { return logOf(home).contains("the window comes forward"); }, 20000))
      << "the running copy was not asked to come forward";
  EXPECT_EQ(versionChecks(), 0) << "the second start talked to the gateway";
  EXPECT_TRUE(gateway_.received().empty());
  EXPECT_EQ(filesUnder(home + "/config"), before) << "the second start wrote the settings";

  // A copy on another home is a program of its own.
  QProcess* elsewhere = startApp(dir_.filePath("another-home"));
  ASSERT_TRUE(cameUp(dir_.filePath("another-home"), 1)) << elsewhere->readAllStandardError().toStdString();
  EXPECT_EQ(elsewhere->state(), QProcess::Running);
  EXPECT_EQ(first->state(), QProcess::Running);
}

// A second start from another session of the same user (another login, a terminal opened
// elsewhere) has a runtime folder of its own: it still finds the running copy on the same home,
// which comes forward, and ends.
TEST_F(SecondStartTest, FromAnotherRuntimeFolderTheRunningWindowStillComesForward) {
  const QString home = dir_.filePath("home");
  QProcess* first = startApp(home);
  ASSERT_TRUE(cameUp(home, 1)) << first->readAllStandardError().toStdString();
  gateway_.clearReceived();

  QProcess* second = startApp(home, QStringLiteral("another-run"));
  ASSERT_TRUE(second->waitForFinished(30000))
      << "the second start did not end: " << second->readAllStandardError().toStdString();
  EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_TRUE(test::waitUntil([&] { return logOf(home).contains("the window comes forward"); }, 20000))
      << "the running copy was not asked to come forward";
  EXPECT_TRUE(gateway_.received().empty()) << "the second start talked to the gateway";
}

// A running copy that does not answer (stopped here) still keeps its home: the second start says
// so and ends without a request or a write.
TEST_F(SecondStartTest, ARunningCopyThatDoesNotAnswerKeepsItsHomeAllTheSame) {
  const QString home = dir_.filePath("home");
  QProcess* first = startApp(home);
  ASSERT_TRUE(cameUp(home, 1)) << first->readAllStandardError().toStdString();
  const auto before = filesUnder(home + "/config");
  ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);
  gateway_.clearReceived();

  QProcess* second = startApp(home);
  QByteArray said;
  ASSERT_TRUE(test::waitUntil(
      [&] {
        said += second->readAllStandardError();
        return said.contains("已在运行");
      },
      30000))
      << "the second start did not say that a copy runs: " << said.toStdString();
  test::processPending();
  EXPECT_TRUE(gateway_.received().empty()) << "the second start talked to the gateway";
  EXPECT_EQ(filesUnder(home + "/config"), before) << "the second start wrote the settings";
}

}  // namespace
}  // namespace velkan
