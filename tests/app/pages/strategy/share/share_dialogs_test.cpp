// The export and import dialogs over real gRPC against the local gateway: a code shared as a
// QR code, scanned and imported; a file shared with a password, imported with the password typed
// before or after opening it; the refusals that keep the dialogs as they were.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <random>

#include "pages/agreement/agreement_page.h"
#include "pages/agreement/agreement_row.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/strategy/share/qr_code_view.h"
#include "pages/strategy/share/qr_decoder.h"
#include "pages/strategy/share/scan_view.h"
#include "share_fixture.h"
#include "user_input.h"
#include "widgets/busy_button.h"
#include "widgets/form_field/text_controller.h"

namespace velkan::strategy_test {
namespace {

namespace rules = gateway::rules::strategy;

// Adds the helpers the dialog tests share to ShareFixture: reading a strategy back from the
// gateway, exporting to a sandbox file, and reading or clearing the open toasts.
class ShareDialogs : public ShareFixture {
 protected:
  // The strategy as the gateway now holds it, or nothing.
  std::optional<spb::StrategyRsp> load(std::int64_t id) {
    spb::StrategyReq req;
    req.set_id(id);
    std::optional<spb::StrategyRsp> out;
    // done is set in finally, after success and failure alike, so the wait ends as soon as the
    // gateway answers, and out stays empty when it refuses.
    bool done = false;
    gateway::grpcRequest(gateway::cmd::USER_STRATEGY_REQ_CMD, req, {.quiet = true})
        .then([&](const spb::StrategyRsp& r) { out = r; })
        .finally([&] { done = true; });
    // If no answer comes within 10000 ms, the wait gives up and the caller gets an empty optional.
    waitUntil([&] { return done; }, 10000);
    return out;
  }
  // Exports the strategy to a file; its path.
  QString exportFile(const QString& password, const QString& name) {
    // Share type 2 is the file share. exported returns nullptr if the dialog never reaches step 1,
    // and that becomes an empty path here.
    auto* modal = exported(2, password);
    if (!modal) return {};
    // The fixture's save chooser answers with savePath_, so the file goes wherever this is set
    // before the press.
    savePath_ = sandbox_.filePath(name);
    test::press(child(modal, "exportFile"));
    // A successful write closes the dialog. If an overlay is still open, for instance after a
    // failed write, an empty string is returned instead of the path.
    if (!waitUntil([] { return Overlay::open().isEmpty(); })) return {};
    return savePath_;
  }
  // The newest toast's title, or an empty string when none is open.
  static QString lastToast() { return openToasts().isEmpty() ? QString() : openToasts().last()->title(); }
  static void dismissToasts() {
    // Every open toast is dismissed and the wait lets them go, so a later lastToast reads only
    // toasts raised afterwards.
    for (Toast* t : openToasts()) t->dismiss();
    waitUntil([] { return openToasts().isEmpty(); });
  }
};

TEST_F(ShareDialogs, ACodeSharedAsQrIsScannedAndImportedIntoTheEditorOnTheCopy) {
  // Share type 1 is the code share, made here without a password.
  auto* modal = exported(1);
  ASSERT_TRUE(modal);
  // Exactly one share request went out. It carries the strategy, the signed-in user, a 3600 s
  // expiry and no password.
  const auto shares = sent<spb::StrategyShareReq>(kShareCmd);
  ASSERT_EQ(shares.size(), 1u);
  const auto& asked = shares.front().info();
  EXPECT_EQ(asked.sharetype(), 1);
  EXPECT_EQ(asked.expiretime(), 3600);
  EXPECT_EQ(asked.strategyid(), strategy_.id());
  // value_or(-1) makes a missing user id fail the comparison instead of throwing.
  EXPECT_EQ(asked.userid(), user_->userId().value_or(-1));
  EXPECT_TRUE(asked.password().empty());

  // The label, the gateway's share info and the QR image must all carry the same eight-character
  // code.
  const QString code = modal->codeLabel()->text();
  EXPECT_EQ(code.size(), 8);
  EXPECT_EQ(code.toStdString(), modal->shareInfo().sharecode());
  ASSERT_TRUE(modal->qrCode());
  EXPECT_EQ(modal->qrCode()->size(), QSize(200, 200));
  // The grab of the 200×200 QR widget is decoded here, and the same image serves below as the
  // camera frame.
  const QImage grab = modal->qrCode()->grab().toImage();
  EXPECT_EQ(decodeQrCode(grab), std::optional<QString>(code));
  test::press(child<QToolButton>(modal, "copyCode"));
  EXPECT_EQ(QApplication::clipboard()->text(), code);
  EXPECT_TRUE(toastShown(QStringLiteral("已复制")));
  // Tapping the barrier closes the export dialog, and the import starts only once no overlay
  // remains.
  Overlay::of(modal)->tapBarrier();
  ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));

  // The importer scans the code shown; the camera frame here is the grab.
  auto* import = importDialog();
  ASSERT_TRUE(import);
  import->scan();
  auto* scan = openModal<share::ScanView>();
  ASSERT_TRUE(scan);
  // The frame offered is the QR grab, so a successful decode fills the code field with the code
  // just exported.
  scan->offerFrame(grab);
  ASSERT_TRUE(waitUntil([&] { return import->codeController()->text() == code; }, 10000));
  // After the scan only the import dialog may remain, which means the scan view closed once it
  // read a code.
  ASSERT_TRUE(waitUntil([] { return Overlay::open().size() == 1; })) << "the scan dialog closed by itself";
  import->accepted.set(true);
  test::press(child(import, "importButton"));
  // opened_ grows only when the fixture's editor route is built, and that happens after the
  // gateway has answered the import.
  ASSERT_TRUE(waitUntil([&] { return !opened_.empty(); }, 10000));

  const auto imports = sent<spb::StrategyImportReq>(kImportCmd);
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports.front().info().sharetype(), 1);
  EXPECT_EQ(imports.front().info().sharecode(), code.toStdString());
  // The editor opens on a new strategy whose copyfromid equals its own id, not the shared
  // strategy's id.
  const std::int64_t copy = opened_.front().mainconfig().id();
  EXPECT_NE(copy, strategy_.id());
  EXPECT_EQ(opened_.front().mainconfig().copyfromid(), copy);
  EXPECT_TRUE(Overlay::open().isEmpty());
  // In the fixture's 1280×800 window the editor goes onto the page's nested navigator, bringing
  // its depth to 2.
  EXPECT_EQ(pageNav_->navigator()->depth(), 2) << "wide: beside the list, on the strategy page's navigator";
  // Reading the copy back checks that the gateway stored it under the current user with the shared
  // strategy's label.
  const auto stored = load(copy);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->mainconfig().label(), strategy_.strategylabel());
  EXPECT_EQ(stored->mainconfig().userid(), user_->userId().value_or(-1));

  // Narrow: the editor covers the window.
  sandbox_.root()->resize(800, 700);
  import = importDialog();
  ASSERT_TRUE(import);
  import->codeController()->setText(code);
  import->accepted.set(true);
  test::press(child(import, "importButton"));
  // This time the code is set directly. The same code imports again and yields a second, separate
  // strategy.
  ASSERT_TRUE(waitUntil([&] { return opened_.size() == 2; }, 10000));
  EXPECT_NE(opened_.back().mainconfig().id(), copy) << "each import is a strategy of its own";
  // In the 800-wide window the editor goes onto the root navigator, while the page's navigator
  // keeps the depth of 2 left by the first import.
  EXPECT_EQ(rootNav_->depth(), 2);
  EXPECT_EQ(pageNav_->navigator()->depth(), 2);
}

TEST_F(ShareDialogs, ADoubleClickMakesOneShareAndOneImport) {
  // The gateway holds its answers: the second click of each double click comes while the first
  // request is out.
  for (std::uint32_t cmd : {kShareCmd, kImportCmd})
    gateway_->setFault(gateway::kSelectorAdmin, cmd, Fault{.delay = std::chrono::milliseconds(300)});
  // With a 300 ms delay on both commands, each first request is still out when the double click's
  // second press arrives.
  showExportDialog(strategy_);
  auto* modal = openModal<ExportModal>();
  ASSERT_TRUE(modal);
  auto* generate = child(modal, "generateButton");
  test::doubleClickAt(generate);
  // The busy state right after the double click is what keeps the second press from sending a
  // second share.
  EXPECT_TRUE(isBusy(generate)) << "it takes no press while the share is being made";
  ASSERT_TRUE(waitUntil([&] { return modal->step() == 1; }, 10000));
  // Pending events are flushed before counting, so a late second request would still be counted.
  test::processPending();
  EXPECT_EQ(sentCount(kShareCmd), 1);
  const QString code = modal->codeLabel()->text();
  Overlay::of(modal)->tapBarrier();
  ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));

  auto* import = importDialog();
  ASSERT_TRUE(import);
  import->codeController()->setText(code);
  import->accepted.set(true);
  test::doubleClickAt(child(import, "importButton"));
  ASSERT_TRUE(waitUntil([&] { return !opened_.empty(); }, 10000));
  // The flush makes sure a second import queued by the double click would already be counted.
  test::processPending();
  EXPECT_EQ(sentCount(kImportCmd), 1) << "one copy of the strategy";
  EXPECT_EQ(opened_.size(), 1u);
}

// Enter in the share-code field imports, once however often it is pressed while the request is
// out.
TEST_F(ShareDialogs, EnterInTheShareCodeImportsOnce) {
  // Only the import is delayed, so this export runs at normal speed.
  auto* modal = exported(1);
  ASSERT_TRUE(modal);
  const QString code = modal->codeLabel()->text();
  Overlay::of(modal)->tapBarrier();
  ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  gateway_->setFault(gateway::kSelectorAdmin, kImportCmd, Fault{.delay = std::chrono::milliseconds(300)});
  auto* import = importDialog();
  ASSERT_TRUE(import);
  // Consent comes from a real press on the check box here, and the assertion confirms that the
  // press set accepted.
  test::press(import->agreementRow()->checkBox());
  ASSERT_TRUE(import->accepted());
  // The code field is a wrapper widget, and the QLineEdit inside it takes the typed keys.
  auto* field = child<QWidget>(import, "codeField")->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, code);
  // Both Return and the keypad Enter are pressed while the delayed import is out, yet only one
  // request may result.
  test::keyPress(field, Qt::Key_Return);
  test::keyPress(field, Qt::Key_Enter);
  ASSERT_TRUE(waitUntil([&] { return !opened_.empty(); }, 10000));
  test::processPending();
  EXPECT_EQ(sentCount(kImportCmd), 1);
  EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(ShareDialogs, AFileNeverCarriesThePasswordAndTheImportSendsWhatTheFieldShows) {
  // The capture records the gateway log for the whole test. The end of the test checks it for both
  // command names and for the absence of both passwords.
  gateway::testing::LogCapture log;
  // With echo on, the gateway returns the password in the share info. The dialog therefore holds
  // it, and the test can still prove that it stays off the disk.
  shares().setEchoPassword(true);
  auto* modal = exported(2, QStringLiteral("s3cret"));
  ASSERT_TRUE(modal);
  EXPECT_EQ(sent<spb::StrategyShareReq>(kShareCmd).front().info().password(), "s3cret");
  ASSERT_EQ(modal->shareInfo().password(), "s3cret") << "the gateway echoes it back";
  savePath_ = sandbox_.filePath(QStringLiteral("shared"));
  const std::string shared = modal->shareInfo().content();  // the dialog goes once it has written
  test::press(child(modal, "exportFile"));
  // The save chooser was offered the strategy's label as the file name.
  EXPECT_EQ(proposedName_, QString::fromStdString(strategy_.strategylabel()));
  ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  EXPECT_TRUE(toastShown(QStringLiteral("导出成功")));
  // The written file must not contain the password bytes anywhere. It must parse as a share record
  // with an empty password and the content the gateway issued.
  QFile file(savePath_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains("s3cret"));
  spb::StrategyShareInfo onDisk;
  ASSERT_TRUE(onDisk.ParseFromArray(bytes.constData(), int(bytes.size())));
  EXPECT_TRUE(onDisk.password().empty());
  EXPECT_EQ(onDisk.content(), shared);

  // From here on the open chooser answers with the file just written.
  openPath_ = savePath_;
  // Typing the password before or after opening the file must send the same request: the typed
  // password with the file's content and id.
  for (const bool typedFirst : {true, false}) {
    SCOPED_TRACE(typedFirst ? "password typed before opening the file" : "password typed after opening the file");
    // Clearing the received requests lets the size check below see only this round's import.
    gateway_->clearReceived();
    auto* import = importDialog();
    ASSERT_TRUE(import);
    import->setShareType(2);
    import->accepted.set(true);
    auto* password = child<QWidget>(import, "passwordField");
    // typeInto clears the line first, so the field holds exactly the password.
    if (typedFirst) typeInto(password, QStringLiteral("s3cret"));
    test::press(child(import, "openFile"));
    // The label shows the file's base name without the sandbox folder.
    EXPECT_EQ(child<QLabel>(import, "fileName")->text(), QStringLiteral("shared"));
    if (!typedFirst) typeInto(password, QStringLiteral("s3cret"));
    // before lets each round wait for exactly one more editor.
    const auto before = opened_.size();
    test::press(child(import, "importButton"));
    ASSERT_TRUE(waitUntil([&] { return opened_.size() == before + 1; }, 10000));
    const auto imports = sent<spb::StrategyImportReq>(kImportCmd);
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports.front().info().password(), "s3cret");
    EXPECT_EQ(imports.front().info().content(), onDisk.content());
    EXPECT_EQ(imports.front().info().id(), onDisk.id());
  }

  // A wrong password: the gateway's error, and the dialog as entered.
  auto* import = importDialog();
  ASSERT_TRUE(import);
  import->setShareType(2);
  import->accepted.set(true);
  // The file is opened first and the wrong password typed after it.
  test::press(child(import, "openFile"));
  typeInto(child<QWidget>(import, "passwordField"), QStringLiteral("wrong"));
  const auto before = opened_.size();
  // The recorded toasts are emptied so that the wait below fires on the gateway's reply.
  host_->toasts.clear();
  test::press(child(import, "importButton"));
  ASSERT_TRUE(waitUntil([&] { return !host_->toasts.empty(); }, 10000));
  // The toast is the share service's wrong-password text, and no editor opens.
  EXPECT_EQ(host_->toasts.back(), std::string(local_gateway::ShareService::kWrongPassword));
  EXPECT_EQ(opened_.size(), before);
  // The dialog keeps its file name, its typed password and its parsed record, so the import can be
  // retried after retyping.
  ASSERT_EQ(Overlay::open().size(), 1);
  EXPECT_EQ(import->fileName(), QStringLiteral("shared"));
  EXPECT_EQ(import->passwordController()->text(), QStringLiteral("wrong"));
  EXPECT_TRUE(import->fileRecord().has_value());

  // Both requests went to the log, never their passwords.
  EXPECT_TRUE(log.contains("STRATEGY_SHARE_REQ_CMD")) << log.dump();
  EXPECT_TRUE(log.contains("STRATEGY_IMPORT_REQ_CMD"));
  EXPECT_FALSE(log.contains("s3cret")) << log.dump();
  EXPECT_FALSE(log.contains("wrong")) << log.dump();
}

TEST_F(ShareDialogs, AFailedWriteKeepsTheExportDialogAndSaysWhy) {
  auto* modal = exported(2);
  ASSERT_TRUE(modal);
  // The folder does not exist in the sandbox, so the write fails.
  savePath_ = sandbox_.filePath(QStringLiteral("no-such-folder/shared"));
  test::press(child(modal, "exportFile"));
  // A failed write shows a toast instead of closing the dialog.
  ASSERT_TRUE(waitUntil([] { return !openToasts().isEmpty(); }));
  EXPECT_EQ(lastToast(), QStringLiteral("无法写入文件"));
  EXPECT_FALSE(toastShown(QStringLiteral("导出成功")));
  // The dialog stays open at step 1 and still offers its export button.
  ASSERT_EQ(Overlay::open().size(), 1);
  EXPECT_EQ(modal->step(), 1);
  EXPECT_TRUE(child(modal, "exportFile"));

  // A cancelled save dialog changes nothing either.
  savePath_.clear();
  // With savePath_ empty the save chooser never calls back, as when the save dialog is cancelled,
  // and the press changes nothing.
  test::press(child(modal, "exportFile"));
  EXPECT_EQ(Overlay::open().size(), 1);
}

TEST_F(ShareDialogs, FilesThatAreNoShareRecordAreRefusedAndLeaveNothingToSend) {
  // A password-less file export gives the good file that each case opens first.
  const QString good = exportFile({}, QStringLiteral("good"));
  ASSERT_FALSE(good.isEmpty());
  struct Case {
    const char* name;
    std::function<void(QFile&)> fill;
  };
  const Case cases[] = {
      {"17 MiB", [](QFile& f) { f.resize(17LL * 1024 * 1024); }},
      {"random bytes",
       [](QFile& f) {
         // The fixed seed gives the same 4096 noise bytes on every run.
         std::mt19937 random(29);
         QByteArray noise(4096, '\0');
         for (char& c : noise) c = char(random() & 0xFF);
         f.write(noise);
       }},
      {"empty", [](QFile&) {}},
  };
  // From here the count covers only the imports sent by the cases below.
  gateway_->clearReceived();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = sandbox_.filePath(QString::fromLatin1(c.name));
    {
      // The file is closed at the end of this block, before anything reads it.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      c.fill(f);
    }
    // The rules reader is called directly to get the expected refusal, and its warning is the text
    // the dialog must show.
    const auto refusal = rules::readShareRecordFile(std::filesystem::path(path.toStdString()));
    ASSERT_FALSE(refusal.ok());
    auto* import = importDialog();
    ASSERT_TRUE(import);
    import->setShareType(2);
    import->accepted.set(true);
    // A good file first: the refused one must not leave it to be sent under the new name.
    openPath_ = good;
    test::press(child(import, "openFile"));
    ASSERT_TRUE(import->fileRecord().has_value());
    // Dismissing the good file's toasts leaves lastToast to the refusal.
    dismissToasts();
    openPath_ = path;
    test::press(child(import, "openFile"));
    EXPECT_EQ(lastToast(), QString::fromStdString(refusal.warning()));
    // A refused file clears the name and the record and hides the label, so nothing from the good
    // file is left.
    EXPECT_TRUE(import->fileName().isEmpty());
    EXPECT_FALSE(import->fileRecord().has_value());
    EXPECT_FALSE(child<QLabel>(import, "fileName")->isVisible());
    // The import press then gives the no-file warning, so no record remained to send.
    test::press(child(import, "importButton"));
    EXPECT_EQ(lastToast(), QStringLiteral("请选择文件"));
    // closeWith closes the import dialog, and the next case opens a fresh one.
    Overlay::open().last()->closeWith();
    dismissToasts();
  }
  test::processPending();
  // No case sent an import request.
  EXPECT_EQ(sentCount(kImportCmd), 0);
}

TEST_F(ShareDialogs, TheImportChecksWarnInTheirOrderAndSendNothing) {
  struct Case {
    const char* name;
    bool accepted;
    int shareType;
    QString code;
    QString warning;
  };
  // Consent is checked first, so every case without it gets the consent warning whatever code or
  // file it has. Then comes the code, where whitespace counts as none, and then the file.
  const Case cases[] = {
      {"nothing given", false, 1, {}, QStringLiteral("需阅读并同意《导入外部策略的风险声明》")},
      {"a code but not accepted", false, 1, QStringLiteral("ABCD2345"),
       QStringLiteral("需阅读并同意《导入外部策略的风险声明》")},
      {"no file, not accepted", false, 2, {}, QStringLiteral("需阅读并同意《导入外部策略的风险声明》")},
      {"accepted without a code", true, 1, QStringLiteral("   "), QStringLiteral("请输入分享码")},
      {"accepted without a file", true, 2, QStringLiteral("ABCD2345"), QStringLiteral("请选择文件")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* import = importDialog();
    ASSERT_TRUE(import);
    import->codeController()->setText(c.code);
    import->setShareType(c.shareType);
    // The consent line toggles by a tap on the check box.
    if (c.accepted) test::press(import->agreementRow()->checkBox());
    // The press on the check box has set accepted exactly when the case asks for it.
    EXPECT_EQ(import->accepted(), c.accepted);
    test::press(child(import, "importButton"));
    // Each refusal leaves the dialog open, and the case then closes it.
    EXPECT_EQ(lastToast(), c.warning);
    EXPECT_EQ(Overlay::open().size(), 1);
    Overlay::open().last()->closeWith();
    dismissToasts();
  }
  test::processPending();
  EXPECT_EQ(sentCount(kImportCmd), 0);

  // The risk statement opens over the dialog, which stays as it was.
  auto* import = importDialog();
  ASSERT_TRUE(import);
  // Activating the agreement row's link opens the statement page as a second overlay.
  emit import->agreementRow()->text()->linkActivated(QStringLiteral("导入外部策略的风险声明.html"));
  ASSERT_TRUE(waitUntil([] { return Overlay::open().size() == 2; }));
  auto* statement = Overlay::open().last()->findChild<AgreementPage*>();
  ASSERT_TRUE(statement);
  EXPECT_EQ(statement->title(), QStringLiteral("导入外部策略的风险声明"));
  // The first overlay still holds the same import dialog.
  EXPECT_EQ(Overlay::open().first()->findChild<ImportModal*>(), import);
}

TEST_F(ShareDialogs, TheListRowsExportOpensTheDialogOnItsStrategy) {
  // The list controller comes from the registry. The wait allows up to 20 s for its strategies to
  // load.
  auto& list = *Registry::findOrNull<MyStrategyListController>();
  ASSERT_TRUE(waitUntil([&] { return !list.strategies().empty(); }, 20000));
  const auto row = list.strategies().back();
  list.activate(row);
  QPushButton* entry = nullptr;
  // The export button is found by its text among the page's buttons, keeping the last one visible
  // in the page.
  ASSERT_TRUE(waitUntil([&] {
    for (auto* b : page_->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("导出") && b->isVisibleTo(page_)) entry = b;
    return entry != nullptr;
  }));
  test::press(entry);
  auto* modal = openModal<ExportModal>();
  ASSERT_TRUE(modal);
  // The dialog opens on the activated row's strategy, at step 0, before any share is made.
  EXPECT_EQ(modal->shareInfo().strategyid(), row.id());
  EXPECT_EQ(modal->step(), 0);
}

}  // namespace
}  // namespace velkan::strategy_test
