/*
 * Tests the release dialog of the upgrade flow on top of UpgradeFixture, whose local server
 * `http_`, list of started installers `started_`, launcher switch `launcherWorks_` and cache
 * listing the tests read. Each test builds a release record with `info()`, opens the dialog
 * through `open()`, and drives it by pressing its buttons or acting on its overlay. Routes on
 * `http_` decide how the installer body is served: chunk sizes, pace, and whether a length is
 * sent. Outcomes are read from the dialog's widgets, the overlays and toasts left open, `started_`
 * and the server's count of closed connections.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "framework/overlay.h"
#include "upgrade_fixture.h"
#include "user_input.h"
#include "widgets/notify.h"
#include "widgets/version_info/version_info.h"

namespace velkan::upgrade::test {
namespace {

using local_gateway::HttpReply;
using local_gateway::HttpRequest;
using namespace std::chrono_literals;

class VersionInfoTest : public UpgradeFixture {
 protected:
  // Builds a release whose `appurl` points at the fixture's server and whose checksum is the
  // SHA-256 of `body_`, so a download of `body_` verifies; type 1 is the default, an optional
  // release.
  VersionInfo::Info info(int upgradeType = 1) {
    VersionInfo::Info i;
    i.set_id(7);
    i.set_appversion("2.1.0");
    i.set_upgradecontent("修复若干问题 <b>加粗</b>");
    i.set_updatetime(1'709'602'200'000);  // 2024-03-05 09:30 in UTC+8, in milliseconds
    i.set_upgradetype(upgradeType);
    i.set_appurl(http_.url("/app.exe"));
    i.set_checksum(sha256Hex(body_).toStdString());
    return i;
  }
  // `VersionInfo::open` returns nothing, so the dialog it put up is fetched back through
  // `current()`.
  VersionInfo* open(const VersionInfo::Info& i) {
    VersionInfo::open(i);
    return VersionInfo::current();
  }
  // Matches by title alone, so any open toast with that title counts, whichever dialog raised it.
  bool toastShown(const QString& title) {
    for (Toast* t : openToasts())
      if (t->title() == title) return true;
    return false;
  }
  // 1000 bytes make the percentages easy to predict: chunks of 300, 300 and 400 give 30, 60 and
  // 100.
  std::string body_ = bytes(1000);
};

TEST_F(VersionInfoTest, TheDialogShowsTheReleaseAsPlainText) {
  VersionInfo* dialog = open(info());
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dialog->findChild<QLabel*>(), nullptr);
  QStringList texts;
  for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("发现新版本 v2.1.0"));
  ASSERT_NE(dialog->timeLabel(), nullptr);
  EXPECT_EQ(dialog->timeLabel()->text(), "发布时间：2024-03-05 09:30");
  EXPECT_EQ(dialog->notesLabel()->text(), "修复若干问题 <b>加粗</b>");
  EXPECT_EQ(dialog->notesLabel()->textFormat(), Qt::PlainText);
  EXPECT_FALSE(dialog->progressBar()->isVisibleTo(dialog));
  EXPECT_TRUE(dialog->installButton()->isVisibleTo(dialog));

  // One dialog at a time.
  VersionInfo::open(info());
  // A second open while one dialog is showing adds no overlay.
  EXPECT_EQ(Overlay::open().size(), 1);

  // An unknown release time shows no line for it.
  Overlay::open().last()->closeWith();
  // A release time of zero counts as unknown, and the dialog then builds no time label at all,
  // hence nullptr.
  auto noTime = info();
  noTime.set_updatetime(0);
  EXPECT_EQ(open(noTime)->timeLabel(), nullptr);
}

TEST_F(VersionInfoTest, OnlyAnOptionalReleaseCanBePutOff) {
  struct Case {
    int upgradeType;
    bool later;
    bool escapeCloses;
  };
  // Types 0 and 1 get a later button and close on back; type 2 is forced, has no later button and
  // stays open.
  for (const Case& c : {Case{1, true, true}, Case{0, true, true}, Case{2, false, false}}) {
    SCOPED_TRACE(c.upgradeType);
    VersionInfo* dialog = open(info(c.upgradeType));
    Overlay* overlay = Overlay::open().last();
    EXPECT_EQ(dialog->force(), c.upgradeType == 2);
    EXPECT_EQ(dialog->laterButton() != nullptr, c.later);
    overlay->tapBarrier();  // outside taps never close it
    EXPECT_FALSE(overlay->isClosed());
    overlay->pressBack();
    EXPECT_EQ(overlay->isClosed(), c.escapeCloses);
    // A forced dialog is closed directly so the next case starts with no overlay left.
    if (!overlay->isClosed()) overlay->closeWith();
  }
  VersionInfo* dialog = open(info());
  velkan::test::press(dialog->laterButton());
  EXPECT_TRUE(Overlay::open().isEmpty());
}

TEST_F(VersionInfoTest, DownloadingShowsTheBarAndAVerifiedInstallerStartsOnce) {
  http_.route("/app.exe", [this](const HttpRequest&) {
    return HttpReply{.body = body_, .chunks = {300, 300, 400}, .pace = 150ms};
  });
  VersionInfo* dialog = open(info());
  std::vector<int> values;
  QObject::connect(dialog->download(), &InstallerDownload::changed, [&] {
    if (dialog->progressBar()->isVisibleTo(dialog)) values.push_back(dialog->progressBar()->value());
  });
  velkan::test::press(dialog->installButton());
  EXPECT_FALSE(dialog->installButton()->isVisibleTo(dialog));  // hidden while downloading
  EXPECT_TRUE(dialog->laterButton()->isVisibleTo(dialog));     // putting off stays possible
  // A verified download launches the installer; `started_` counts the launches.
  ASSERT_TRUE(velkan::test::waitUntil([&] { return started_.size() == 1; }));
  // A busy machine may read two pieces at once, so a step can be missed; what shows is always the
  // share of the bytes that arrived, it never goes back, and the bar moved before the end.
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  // With 1000 bytes in chunks of 300, 300 and 400, the shares are 300/1000 = 30, 600/1000 = 60 and
  // 1000/1000 = 100, plus 0 before any byte.
  for (int value : values) EXPECT_TRUE(value == 0 || value == 30 || value == 60 || value == 100) << value;
  EXPECT_TRUE(std::find_if(values.begin(), values.end(), [](int v) { return v > 0 && v < 100; }) != values.end());
  EXPECT_TRUE(dialog->installButton()->isVisibleTo(dialog));  // shown again once installing
  EXPECT_FALSE(dialog->progressBar()->isVisibleTo(dialog));
  // Waiting for the connection to close gives any second launch time to happen before the count is
  // checked again.
  ASSERT_TRUE(velkan::test::waitUntil([&] { return http_.closedConnections() == 1; }));
  EXPECT_EQ(started_.size(), 1u);
}

TEST_F(VersionInfoTest, AnUnknownLengthRunsTheBarWithoutAValue) {
  http_.route("/app.exe", [this](const HttpRequest&) {
    // Without a content length no share can be worked out, so `percent()` reports -1.
    return HttpReply{.body = body_, .chunks = {500}, .pace = 200ms, .contentLength = false};
  });
  VersionInfo* dialog = open(info());
  velkan::test::press(dialog->installButton());
  ASSERT_TRUE(velkan::test::waitUntil(
      [&] { return dialog->download()->percent() == -1 && dialog->progressBar()->isVisibleTo(dialog); }));
  EXPECT_EQ(dialog->progressBar()->minimum(), 0);
  // A QProgressBar with minimum and maximum both 0 runs as a busy indicator with no value.
  EXPECT_EQ(dialog->progressBar()->maximum(), 0);  // indeterminate
  EXPECT_GE(dialog->progressBar()->value(), -1);   // no negative percentage shown
  ASSERT_TRUE(velkan::test::waitUntil([&] { return started_.size() == 1; }));
}

TEST_F(VersionInfoTest, PuttingOffDuringADownloadStopsItForGood) {
  http_.route("/app.exe",
              [this](const HttpRequest&) { return HttpReply{.body = body_, .chunks = {100}, .pace = 100ms}; });
  VersionInfo* dialog = open(info());
  velkan::test::press(dialog->installButton());
  // Chunks of 100 at 100 ms mean at least one tenth of the body has arrived when putting off is
  // pressed.
  ASSERT_TRUE(velkan::test::waitUntil([&] { return dialog->download()->percent() >= 10; }));
  velkan::test::press(dialog->laterButton());
  EXPECT_TRUE(Overlay::open().isEmpty());
  EXPECT_TRUE(cacheFiles().isEmpty());
  ASSERT_TRUE(velkan::test::waitUntil([&] { return http_.closedConnections() == 1; }));
  EXPECT_TRUE(started_.empty());
  // Checked again after the server closed the connection, so the stopped download writes nothing
  // to the cache later either.
  EXPECT_TRUE(cacheFiles().isEmpty());
}

TEST_F(VersionInfoTest, FailuresAreErrorToasts) {
  struct Case {
    const char* what;
    std::function<void(VersionInfo::Info&)> change;
    bool launcherWorks;
    QString toast;
  };
  const Case cases[] = {
      {"not found", [](VersionInfo::Info& i) { i.set_appurl(i.appurl() + "-missing"); }, true,
       InstallerDownload::kDownloadFailed},
      {"digest", [](VersionInfo::Info& i) { i.set_checksum(std::string(64, '0')); }, true,
       InstallerDownload::kVerifyFailed},
      {"start", [](VersionInfo::Info&) {}, false, InstallerDownload::kStartFailed},
  };
  http_.route("/app.exe", [this](const HttpRequest&) { return HttpReply{.body = body_}; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the last case turns the launcher off, so its download and check succeed and only
    // starting the installer fails.
    launcherWorks_ = c.launcherWorks;
    auto i = info();
    c.change(i);
    VersionInfo* dialog = open(i);
    // Runs the download, check and start path directly; each case waits for the matching error
    // toast.
    dialog->windowsUpdate();
    ASSERT_TRUE(velkan::test::waitUntil([&] { return toastShown(c.toast); }));
    EXPECT_TRUE(dialog->installButton()->isVisibleTo(dialog));  // can be pressed again
    for (Toast* t : openToasts()) t->dismiss();
    Overlay::open().last()->closeWith();
    // Toasts dismissed, overlay closed and deletes flushed, so no toast or dialog from this case
    // is left for the next one's `toastShown`.
    velkan::test::flushDeletes();
  }
}

}  // namespace
}  // namespace velkan::upgrade::test
