/*
 * Drives InstallerDownload against the fixture's loopback server and checks how each download
 * ends: the progress percents, the single failure or launch signal, what is left in the cache and
 * what the recording launcher received. download() connects to the changed, failed and launched
 * signals, starts the download, optionally acts on it while it runs, and waits up to 15 s for a
 * failure or a launch. serve() swaps the reply for a path, so one test can change what the same
 * address returns between downloads. The cases cover chunked and length-less bodies, broken and
 * stalled transfers, digests, address and version rules, size limits, aborting and the
 * responsiveness of the event loop.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include "upgrade_fixture.h"

namespace velkan::upgrade::test {
namespace {

using local_gateway::HttpReply;
using local_gateway::HttpRequest;
using namespace std::chrono_literals;

// One download watched to its end.
struct Outcome {
  // Consecutive equal values collapse to one entry, so a chunk that leaves the percent unchanged
  // adds nothing.
  std::vector<int> percents;  // while downloading, in order, without repeats
  // One entry per failed signal; a correct run has at most one.
  std::vector<QString> failures;
  std::vector<QString> launched;
  // Set by either ending signal; download() waits on it.
  bool ended = false;
};

class InstallerDownloadTest : public UpgradeFixture {
 protected:
  // The download is a local of this call, so it is destroyed on return, after the wait; `during`
  // runs right after start() for tests that act on a live download.
  Outcome download(const Release& r, std::function<void(InstallerDownload&)> during = {}) {
    Outcome run;
    InstallerDownload d(r);
    // Percents are taken only in Downloading status, so values reported in other statuses never
    // reach the list.
    QObject::connect(&d, &InstallerDownload::changed, [&] {
      if (d.status() == InstallerDownload::Status::Downloading &&
          (run.percents.empty() || run.percents.back() != d.percent()))
        run.percents.push_back(d.percent());
    });
    QObject::connect(&d, &InstallerDownload::failed, [&](const QString& t) {
      run.failures.push_back(t);
      run.ended = true;
    });
    QObject::connect(&d, &InstallerDownload::launched, [&](const QString& p) {
      run.launched.push_back(p);
      run.ended = true;
    });
    d.start();
    if (during) during(d);
    // A timed-out wait fails the test but still returns the partial run.
    EXPECT_TRUE(velkan::test::waitUntil([&] { return run.ended; }, 15000));
    return run;
  }
  void serve(const std::string& path, HttpReply reply) {
    // The reply is copied into the handler, so each request to the path gets the same reply, and a
    // later serve() for that path replaces it.
    http_.route(path, [reply](const HttpRequest&) { return reply; });
  }
};

// 1000 bytes in chunks of 300, 300 and 400 give percents 0 at start, then 300/1000 = 30, 600/1000
// = 60 and 1000/1000 = 100.
TEST_F(InstallerDownloadTest, ProgressFollowsTheChunksOfAKnownLength) {
  const std::string body = bytes(1000);
  serve("/app.exe", {.body = body, .chunks = {300, 300, 400}, .pace = 60ms});
  const Outcome run = download(release("/app.exe", body));
  EXPECT_EQ(run.percents, (std::vector<int>{0, 30, 60, 100}));
  ASSERT_EQ(run.launched.size(), 1u);
  EXPECT_TRUE(run.failures.empty());

  // The one started file is the installer, in the cache directory under its release's name.
  ASSERT_EQ(started_.size(), 1u);
  // The file name comes from the release's version 2.1.0, not from the served path.
  EXPECT_EQ(started_[0], QDir(InstallerDownload::cacheDir()).filePath("Orbenta-2.1.0.exe"));
  QFile f(started_[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), body);
  // Only the finished file remains; the part file is gone.
  EXPECT_EQ(cacheFiles(), QStringList{"Orbenta-2.1.0.exe"});
}

TEST_F(InstallerDownloadTest, WithoutALengthTheProgressHasNoValue) {
  const std::string body = bytes(5000);
  serve("/app.exe", {.body = body, .chunks = {1000, 1000}, .pace = 20ms, .contentLength = false});
  const Outcome run = download(release("/app.exe", body));
  // The percent is 0 until the reply's headers arrive, then stays -1; later chunks add nothing
  // because repeats are dropped.
  EXPECT_EQ(run.percents, (std::vector<int>{0, -1}));  // -1 once the reply shows it has no length
  EXPECT_EQ(run.launched.size(), 1u);
}

// Each case first rewrites an installer with the same name and then checks that it still holds the
// same bytes, so a failed attempt must neither replace nor remove it.
TEST_F(InstallerDownloadTest, BrokenDownloadsLeaveNothingAndKeepAnEarlierInstaller) {
  const std::string body = bytes(1000);
  // An installer of this version already in the cache survives a failed attempt.
  const QString earlier = QDir(InstallerDownload::cacheDir()).filePath("Orbenta-2.1.0.exe");
  // The cache directory may not exist yet; it is made so the earlier file can be written.
  QDir().mkpath(InstallerDownload::cacheDir());
  struct Case {
    const char* what;
    HttpReply reply;
  };
  const Case cases[] = {
      {"not found", {.status = 404, .body = "missing"}},
      {"server error", {.status = 500, .body = body}},
      {"closed early", {.body = body, .chunks = {300}, .pace = 20ms, .closeAfter = 600}},
      {"redirect loop", {.status = 302, .headers = {{"Location", "/app.exe"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      QFile f(earlier);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("earlier");
    }
    serve("/app.exe", c.reply);
    const Outcome run = download(release("/app.exe", body));
    EXPECT_EQ(run.failures, std::vector<QString>{InstallerDownload::kDownloadFailed});
    EXPECT_TRUE(run.launched.empty());
    EXPECT_EQ(cacheFiles(), QStringList{"Orbenta-2.1.0.exe"});  // no part left
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier");
  }
  // No case launched anything, not even the earlier installer.
  EXPECT_TRUE(started_.empty());
}

// A download that stops bringing bytes ends once no byte came for the stall limit: with its
// own message, no part file left and nothing started, and it can be started again.
TEST_F(InstallerDownloadTest, AStalledDownloadEndsAndCanBeStartedAgain) {
  const std::string body = bytes(1000);
  // After 340 of the 1000 bytes the server waits an hour, so progress stops at 340/1000 = 34
  // percent.
  serve("/app.exe", {.body = body, .chunks = {340}, .pace = std::chrono::hours(1)});  // 340 bytes, then nothing
  Release r = release("/app.exe", body);
  // A 300 ms stall limit ends the download long before the 15 s wait runs out.
  r.stallLimit = 300ms;
  const Outcome stalled = download(r);
  EXPECT_EQ(stalled.percents, (std::vector<int>{0, 34}));
  EXPECT_EQ(stalled.failures, std::vector<QString>{InstallerDownload::kDownloadStalled});
  EXPECT_TRUE(stalled.launched.empty());
  EXPECT_TRUE(cacheFiles().isEmpty());

  // The same address now serves the whole body at once; the same release then downloads and
  // launches, so a stalled end does not block a later start.
  serve("/app.exe", {.body = body});
  const Outcome again = download(r);
  EXPECT_EQ(again.launched.size(), 1u);
  EXPECT_TRUE(again.failures.empty());
}

TEST_F(InstallerDownloadTest, OnlyAMatchingDigestStartsTheInstaller) {
  const std::string body = bytes(1000);
  serve("/app.exe", {.body = body});
  const QString right = sha256Hex(body);
  struct Case {
    const char* what;
    QString checkSum;
    bool starts;
  };
  // A digest of other bytes, a missing digest, 63 digits and a non-hex first digit are refused;
  // the upper-case form of the right digest is accepted.
  const Case cases[] = {
      {"other file's digest", sha256Hex(bytes(999)), false},
      {"empty", QString(), false},
      {"too short", right.left(63), false},
      {"not hex", QStringLiteral("z") + right.mid(1), false},
      {"upper case", right.toUpper(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    started_.clear();
    Release r = release("/app.exe", body);
    r.checkSum = c.checkSum;
    const Outcome run = download(r);
    // The launched signal and the launcher's record must agree: a start counts on both or on
    // neither.
    EXPECT_EQ(run.launched.size(), c.starts ? 1u : 0u);
    EXPECT_EQ(started_.size(), c.starts ? 1u : 0u);
    if (!c.starts) {
      EXPECT_EQ(run.failures, std::vector<QString>{InstallerDownload::kVerifyFailed});
      EXPECT_TRUE(cacheFiles().isEmpty());  // a file that failed is not kept
    }
  }
}

// A version that would put a path into the file name, or an address other than http or https,
// fails with the download-failed text before any request reaches the server.
TEST_F(InstallerDownloadTest, ReleaseTextCannotChooseThePathOrTheScheme) {
  const std::string body = bytes(100);
  serve("/app.exe", {.body = body});
  struct Case {
    const char* what;
    QString version;
    QString url;
  };
  const Case cases[] = {
      {"path in the version", "../../evil", QString::fromStdString(http_.url("/app.exe"))},
      {"file address", "2.1.0", "file:///etc/passwd"},
      {"data address", "2.1.0", "data:application/octet-stream;base64,TVqQ"},
      {"ftp address", "2.1.0", "ftp://127.0.0.1/app.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The release is built directly from version, address and digest, without release().
    const Outcome run = download({c.version, c.url, sha256Hex(body)});
    EXPECT_EQ(run.failures, std::vector<QString>{InstallerDownload::kDownloadFailed});
  }
  EXPECT_EQ(http_.requests("/app.exe"), 0);  // refused before any request
  EXPECT_TRUE(started_.empty());
  EXPECT_TRUE(cacheFiles().isEmpty());

  // Every redirect is checked like the first address.
  serve("/to-file", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
  // A redirect to a file address is refused like a first address would be, while a 301 to a served
  // path is followed and launches.
  EXPECT_EQ(download(release("/to-file", body)).failures, std::vector<QString>{InstallerDownload::kDownloadFailed});
  serve("/moved", {.status = 301, .headers = {{"Location", "/app.exe"}}});
  EXPECT_EQ(download(release("/moved", body)).launched.size(), 1u);
}

// A body is held to the size its server declares, or to the release's limit when it declares
// none: one that goes on past it is stopped and nothing of it is kept, even with the right digest.
TEST_F(InstallerDownloadTest, ABodyPastItsLimitIsStopped) {
  struct Case {
    const char* what;
    std::size_t size;
    bool declared;
    bool starts;
  };
  // The release allows 2000 bytes: 5000 bytes fail whether the size is declared up front or only
  // found while reading, and 2000 bytes pass both ways.
  const Case cases[] = {
      {"no declared size, past the limit", 5000, false, false},
      {"a declared size above the limit", 5000, true, false},
      {"no declared size, up to the limit", 2000, false, true},
      {"a declared size up to the limit", 2000, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    started_.clear();
    const std::string body = bytes(c.size);
    // size / 250 chunks of 250 bytes make up the whole body: 20 chunks for 5000 bytes, 8 for 2000.
    serve("/app.exe", {.body = body,
                       .chunks = std::vector<std::size_t>(c.size / 250, 250),
                       .pace = 10ms,
                       .contentLength = c.declared});
    Release r = release("/app.exe", body);
    r.maxBytes = 2000;
    const Outcome run = download(r);
    EXPECT_EQ(run.launched.size(), c.starts ? 1u : 0u);
    EXPECT_EQ(started_.size(), c.starts ? 1u : 0u);
    if (!c.starts) {
      EXPECT_EQ(run.failures, std::vector<QString>{InstallerDownload::kDownloadFailed});
      EXPECT_TRUE(cacheFiles().isEmpty());
    }
  }
}

#ifdef Q_OS_LINUX
// The verified installer is started by the real launcher: a small script that leaves a mark.
TEST_F(InstallerDownloadTest, TheVerifiedInstallerRunsOnLinux) {
  // Clearing the fixture's recording launcher leaves the real one to start the file.
  setInstallerLauncher(nullptr);
  const QString mark = sandbox_.filePath(QStringLiteral("installer-ran"));
  // The body is a shell script that writes the word "ran" into a file in the sandbox; its digest
  // comes from release() like that of any other body.
  const std::string script = "#!/bin/sh\necho ran > '" + mark.toStdString() + "'\n";
  serve("/app.exe", {.body = script});
  const Outcome run = download(release("/app.exe", script));
  // The streamed message runs only when the check fails, that is only when failures is not empty,
  // so front() has an element.
  EXPECT_TRUE(run.failures.empty()) << run.failures.front().toStdString();
  ASSERT_EQ(run.launched.size(), 1u);
  // The launched file has been made executable by its owner.
  EXPECT_TRUE(QFile::permissions(run.launched[0]) & QFileDevice::ExeOwner);
  // The shell creates the file before it writes the word: wait for the word itself.
  const auto markText = [&] {
    QFile ran(mark);
    return ran.open(QIODevice::ReadOnly) ? ran.readAll().trimmed() : QByteArray();
  };
  EXPECT_TRUE(velkan::test::waitUntil([&] { return markText() == "ran"; }, 15000))
      << "the installer did not run: '" << markText().toStdString() << "'";
}
#endif

// Downloads, aborts, starts again, then destroys the download mid-transfer: each stop closes its
// connection and removes the part file, and nothing is launched.
TEST_F(InstallerDownloadTest, AbortingStopsTheDownloadAndRemovesItsFile) {
  const std::string body = bytes(1000);
  // 100-byte chunks 100 ms apart keep the download running long enough to stop it at 10 percent or
  // more.
  serve("/app.exe", {.body = body, .chunks = {100}, .pace = 100ms});
  {
    InstallerDownload d(release("/app.exe", body));
    d.start();
    ASSERT_TRUE(velkan::test::waitUntil([&] { return d.percent() >= 10; }));
    // While the download runs, its bytes go to a part file beside the final name.
    EXPECT_EQ(cacheFiles(), QStringList{"Orbenta-2.1.0.exe.part"});
    d.abort();
    EXPECT_EQ(d.status(), InstallerDownload::Status::None);
    EXPECT_TRUE(cacheFiles().isEmpty());
    d.start();  // again after an abort
    ASSERT_TRUE(velkan::test::waitUntil([&] { return d.percent() >= 10; }));
  }  // destroyed while downloading: the same
  // Two closed connections: one from the abort and one from the destruction.
  ASSERT_TRUE(velkan::test::waitUntil([&] { return http_.closedConnections() == 2; }));
  EXPECT_TRUE(cacheFiles().isEmpty());
  EXPECT_TRUE(started_.empty());
}

// A 1 MiB body in 16 chunks of 64 KiB, 25 ms apart, followed by its digest; a 20 ms timer on the
// same event loop must keep firing throughout.
TEST_F(InstallerDownloadTest, TheUiKeepsRunningThroughAPacedDownloadAndItsDigest) {
  const std::string body = bytes(1 << 20);
  serve("/app.exe", {.body = body, .chunks = std::vector<std::size_t>(16, 1 << 16), .pace = 25ms});
  QTimer tick;
  int ticks = 0;
  qint64 longestGap = 0;
  QElapsedTimer since;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    longestGap = std::max(longestGap, since.restart());
  });
  since.start();
  tick.start(20);
  const Outcome run = download(release("/app.exe", body));
  tick.stop();
  EXPECT_EQ(run.launched.size(), 1u);
  // The 16 chunks 25 ms apart take about 400 ms, room for about 20 ticks, so 5 is a low bar.
  EXPECT_GE(ticks, 5);
  EXPECT_LT(longestGap, 1000);  // never held up for long, even on a loaded machine
}

}  // namespace
}  // namespace velkan::upgrade::test
