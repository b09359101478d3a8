// The version check against the local gateway, and the download of the installer it serves.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "command/admin_commands.h"
#include "command/wire.h"
#include "controllers/app_gateway_host.h"
#include "framework/overlay.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/upgrade_service.h"
#include "upgrade_fixture.h"
#include "user_input.h"
#include "widgets/notify.h"
#include "widgets/version_info/version_info.h"

namespace velkan::upgrade::test {
namespace {

using local_gateway::UpgradeOffer;
using local_gateway::UpgradeService;
using namespace std::chrono_literals;

// Starts a local gateway for each test and points the app's gateway host at its endpoint, so
// checkUpdate reaches this gateway; check() records whether the check ended or failed, and the
// toast helpers read or clear what it showed.
class CheckUpdateTest : public UpgradeFixture {
 protected:
  // The gateway is started before its endpoint is read, and the host is built from that endpoint.
  void SetUp() override {
    UpgradeFixture::SetUp();
    ASSERT_TRUE(gateway_.start());
    gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gateway_.endpoint(), false}));
  }
  // Reverses SetUp: it closes every overlay a test left open, then unsets the host and stops the
  // gateway before the base fixture's teardown.
  void TearDown() override {
    for (Overlay* o : Overlay::open()) o->closeWith();
    gateway::setGatewayHost(nullptr);
    gateway_.stop();
    UpgradeFixture::TearDown();
  }
  // Runs a check; `ended` and `failed` tell how it completed.
  void check(bool quiet) {
    // Both flags are reset so that a flag from an earlier check in the same test cannot end the
    // next wait.
    ended_ = failed_ = false;
    // Only the callbacks record the outcome: `then` marks an ended check and `fail` a gateway
    // error; neither runs while an offer's dialog is still open.
    checkUpdate({.userId = std::nullopt, .version = "0.1.0"}, quiet)
        .then([this] { ended_ = true; })
        .fail([this](const gateway::GatewayError&) { failed_ = true; });
  }
  // Titles of the toasts open now, in the order openToasts() gives them.
  QStringList toasts() const {
    QStringList out;
    for (Toast* t : openToasts()) out << t->title();
    return out;
  }
  // Clears the toasts so that a later loop pass sees only its own.
  void dismissToasts() {
    for (Toast* t : openToasts()) t->dismiss();
  }

  // Port 0 is set here; the host in SetUp takes the endpoint from the running gateway.
  local_gateway::LocalGateway gateway_{{.port = 0}};
  bool ended_ = false;
  bool failed_ = false;
};

// A loud check and then a quiet one against a gateway with no offer: only the loud one shows the
// up-to-date toast, and neither opens a dialog.
TEST_F(CheckUpdateTest, UpToDateSaysSoOnlyWhenAsked) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet);
    dismissToasts();
    check(quiet);
    ASSERT_TRUE(velkan::test::waitUntil([&] { return ended_; }));
    EXPECT_EQ(toasts(), quiet ? QStringList{} : QStringList{"已是最新版"});
    EXPECT_TRUE(Overlay::open().isEmpty());
  }
  // One check per loop pass, and each reaches the service even when quiet.
  EXPECT_EQ(gateway_.service<UpgradeService>().checks(), 2);
}

// For a normal and a forced offer the check opens the version dialog, whose force flag follows the
// offer's kind, and the check ends only once that dialog closes.
TEST_F(CheckUpdateTest, AnOfferOpensTheDialogAndTheCheckEndsWithIt) {
  for (auto kind : {UpgradeOffer::Kind::Normal, UpgradeOffer::Kind::Forced}) {
    gateway_.service<UpgradeService>().offer({.kind = kind});
    check(/*quiet*/ true);
    ASSERT_TRUE(velkan::test::waitUntil([] { return VersionInfo::current() != nullptr; }));
    VersionInfo* dialog = VersionInfo::current();
    EXPECT_EQ(dialog->force(), kind == UpgradeOffer::Kind::Forced);
    QStringList texts;
    for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("发现新版本 v0.1.1"));
    // Queued events run first, so `ended_` staying false shows that the check waits on the dialog
    // and not on events not yet handled.
    velkan::test::processPending();
    EXPECT_FALSE(ended_);  // still open
    // Closing the newest overlay, the dialog, is what lets the check's `then` run.
    Overlay::open().last()->closeWith();
    ASSERT_TRUE(velkan::test::waitUntil([&] { return ended_; }));
  }
}

TEST_F(CheckUpdateTest, AGatewayErrorIsShownEvenWhenQuietAndReachesTheCaller) {
  // The last-version request on the admin selector fails with an inner error text; that text must
  // appear as a toast even for a quiet check, with `fail` running instead of `then` and no dialog
  // opening.
  gateway_.setFault(gateway::kSelectorAdmin, gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD.number,
                    local_gateway::Fault{.innerError = std::string("服务维护中")});
  check(/*quiet*/ true);
  ASSERT_TRUE(velkan::test::waitUntil([&] { return failed_; }));
  EXPECT_TRUE(toasts().contains("服务维护中"));
  EXPECT_FALSE(ended_);
  EXPECT_TRUE(Overlay::open().isEmpty());
}

// The installer as the gateway serves it, under each of its faults.
TEST_F(CheckUpdateTest, TheServedInstallerStartsOnlyWhenWholeAndVerified) {
  // `shown` lists the distinct progress values expected while downloading; when it is empty,
  // progress is not compared.
  struct Case {
    const char* what;
    UpgradeOffer offer;
    QString toast;  // empty: the installer starts
    std::vector<int> shown{};
  };
  // The first three cases reach the installer; the rest must end with the named toast, for a
  // broken transfer, a failed digest, or a version or address that is refused. A 1000-byte body in
  // chunks of 300, 300 and 400 shows 30, 60 and 100 percent.
  const Case cases[] = {
      {"paced in three chunks", {.fileSize = 1000, .chunks = {300, 300, 400}, .pace = 60ms}, {}, {30, 60, 100}},
      {"without a length", {.fileSize = 5000, .chunks = {2500}, .pace = 60ms, .contentLength = false}, {}},
      {"redirected", {.fileSize = 1000, .redirect = true}, {}},
      {"closed early",
       {.fileSize = 1000, .chunks = {300}, .pace = 30ms, .closeAfter = 600},
       InstallerDownload::kDownloadFailed},
      {"not found", {.fileSize = 1000, .status = 404}, InstallerDownload::kDownloadFailed},
      {"wrong digest", {.fileSize = 1000, .wrongCheckSum = true}, InstallerDownload::kVerifyFailed},
      {"no digest", {.fileSize = 1000, .emptyCheckSum = true}, InstallerDownload::kVerifyFailed},
      {"version with a path", {.appVersion = "../../x", .fileSize = 1000}, InstallerDownload::kDownloadFailed},
      {"file address", {.appUrl = "file:///etc/passwd", .fileSize = 1000}, InstallerDownload::kDownloadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dismissToasts();
    started_.clear();
    UpgradeOffer offer = c.offer;
    // The kind is set here, so each case states only how its download behaves.
    offer.kind = UpgradeOffer::Kind::Normal;
    gateway_.service<UpgradeService>().offer(offer);
    check(/*quiet*/ false);
    ASSERT_TRUE(velkan::test::waitUntil([] { return VersionInfo::current() != nullptr; }));
    VersionInfo* dialog = VersionInfo::current();
    std::vector<int> shown;
    // Records the bar's value after each change, but only while the bar is visible, has a maximum
    // above 0 and a value above 0, and only when the value differs from the last one recorded.
    QObject::connect(dialog->download(), &InstallerDownload::changed, [&] {
      if (dialog->progressBar()->isVisibleTo(dialog) && dialog->progressBar()->maximum() > 0 &&
          dialog->progressBar()->value() > 0 && (shown.empty() || shown.back() != dialog->progressBar()->value()))
        shown.push_back(dialog->progressBar()->value());
    });
    velkan::test::press(dialog->installButton());
    if (c.toast.isEmpty()) {
      ASSERT_TRUE(velkan::test::waitUntil([&] { return started_.size() == 1; }, 10000));
      // The recording launcher got the cached installer named from the offered version 0.1.1.
      EXPECT_EQ(started_[0], QDir(InstallerDownload::cacheDir()).filePath("Orbenta-0.1.1.exe"));
      QFile f(started_[0]);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // The started file holds exactly the bytes the service serves, including after a redirect or
      // without a length.
      EXPECT_EQ(f.readAll().toStdString(), gateway_.service<UpgradeService>().file());
      if (!c.shown.empty()) {
        EXPECT_EQ(shown, c.shown);
      }
    } else {
      ASSERT_TRUE(velkan::test::waitUntil([&] { return toasts().contains(c.toast); }, 10000));
      EXPECT_TRUE(started_.empty());
      // A failing case leaves neither an installer nor a part file in the cache.
      EXPECT_TRUE(cacheFiles().isEmpty());
    }
    // Closing the dialog ends the check, so the next pass's check() starts from a completed one.
    Overlay::open().last()->closeWith();
    ASSERT_TRUE(velkan::test::waitUntil([&] { return ended_; }));
    QDir cache(InstallerDownload::cacheDir());
    // Removes the installers this pass left, so the next case starts with an empty cache.
    for (const QString& f : cache.entryList({QStringLiteral("Orbenta-*")}, QDir::Files)) cache.remove(f);
  }
}

}  // namespace
}  // namespace velkan::upgrade::test
