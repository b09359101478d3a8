/*
 * Tests the logs settings page and its controller against a local gateway started for each test.
 * SetUp points the app at that gateway and gives it a log file in the sandbox. It starts the
 * logger on that file, adds a capture sink so every logged message can be scanned, and then
 * registers the controller; TearDown detaches and stops the gateway. runUpload starts an upload
 * and waits for uploadFinished, and requests() picks out what the gateway received by command
 * number. The cases cover a good upload, empty and unreadable logs, failed requests and
 * compression, one upload at a time, and the page's size label, spinner and keyboard focus.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "command/admin_commands.h"
#include "command/product_commands.h"
#include "controllers/app_gateway_host.h"
#include "framework/storage.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/product/product.pb.h"
#include "held_replies.h"
#include "local_gateway/local_gateway.h"
#include "pages/settings/logs_setting_page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "utils/log/gzip.h"
#include "utils/log/log.h"
#include "widgets/busy_button.h"
#include "widgets/focus_ring.h"
#include "widgets/loading.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

namespace cmd = gateway::cmd;

// Every line of the log, as written, for scanning.
struct CaptureSink : spdlog::sinks::base_sink<std::mutex> {
  // Payload text of each message, in the order logged; the upload test clears it before each run
  // and scans every entry afterwards.
  std::vector<std::string> lines;
  // spdlog's payload is a view into its own buffer, so the bytes are copied into an owned string;
  // level and time formatting are left out.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  // Nothing is buffered here, so there is nothing to flush.
  void flush_() override {}
};

class LogsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gateway must be listening before its endpoint is handed to the host; port 0 in its field
    // lets the system pick a free port.
    ASSERT_TRUE(gateway_.start());
    gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gateway_.endpoint(), false}));
    AppController::setStartWidthForTests(1280);
    app_ = Registry::put(std::make_unique<AppController>());
    app_->setLogFile(sandbox_.filePath("log.txt"));  // a log of this test's own
    // The logger writes to the same file that writeLog fills and the controller uploads, so the
    // test's own log lines land in it too.
    ASSERT_TRUE(initLogger(app_->logFile()));
    capture_ = std::make_shared<CaptureSink>();
    // Added beside the default logger's existing sinks, so it sees every message logged from here
    // on without changing where the file output goes.
    spdlog::default_logger()->sinks().push_back(capture_);
    controller_ = Registry::put(std::make_unique<LogsSettingPageController>());
  }
  void TearDown() override {
    // The host is cleared before the gateway stops, so nothing is left pointing at a closed
    // endpoint.
    gateway::setGatewayHost(nullptr);
    gateway_.stop();
  }
  // Truncate replaces whatever was logged so far; the QFile closes at the end of the call, so the
  // bytes are on disk before the controller reads them.
  void writeLog(const QByteArray& content) {
    QFile f(app_->logFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }
  // Keeps every received message whose cmd equals number, in arrival order; an empty vector means
  // no such request arrived.
  std::vector<goproto::quant::msg::Msg> requests(std::uint32_t number) const {
    std::vector<goproto::quant::msg::Msg> out;
    for (const auto& m : gateway_.received())
      if (m.cmd() == number) out.push_back(m);
    return out;
  }
  // Runs one upload to its end; true when the gateway took it.
  bool runUpload() {
    // Stays empty until uploadFinished reports; the 20 s wait leaves room for compressing ten
    // million bytes on a worker.
    std::optional<bool> result;
    QObject::connect(controller_, &LogsSettingPageController::uploadFinished, controller_,
                     [&](bool ok) { result = ok; });
    controller_->upload();
    EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 20000));
    // On a timeout this yields false, and the EXPECT above has already recorded the failure.
    return result.value_or(false);
  }

  test::Sandbox sandbox_{true};
  local_gateway::LocalGateway gateway_{{.port = 0}};
  AppController* app_ = nullptr;
  LogsSettingPageController* controller_ = nullptr;
  std::shared_ptr<CaptureSink> capture_;
};

TEST_F(LogsPageTest, UploadsTheLastTenMillionBytesGzippedOnAWorkerAndClearsTheLog) {
  // Two runs. For 25,000,000 bytes, from = 15,000,000, so only the last ten million must be sent.
  // For exactly 10,000,000 bytes, from = 0, so the whole file is sent.
  for (qint64 total : {qint64{25'000'000}, qint64{10'000'000}}) {
    SCOPED_TRACE(total);
    gateway_.clearReceived();
    capture_->lines.clear();
    // Older bytes are all "o"; the newest ten million carry a counter pattern.
    QByteArray content(total, 'o');
    const qint64 from = std::max<qint64>(0, total - 10'000'000);
    // Letters vary with i (i=0 'a', i=1 'h', i=2 'o'), so a window taken from the wrong offset
    // fails the decompressed comparison.
    for (qint64 i = from; i < total; ++i) content[i] = static_cast<char>('a' + (i * 7) % 26);
    writeLog(content);
    const QByteArray expected = content.mid(from);

    QThread* compressedOn = nullptr;
    // The hook records the thread it runs on but still compresses for real at level 6, so the sent
    // bytes can be decompressed and compared.
    controller_->compress = [&](const QByteArray& data) {
      compressedOn = QThread::currentThread();
      return gzipCompress(data, 6);
    };
    ASSERT_TRUE(runUpload());
    // A null thread would mean the hook never ran.
    EXPECT_NE(compressedOn, nullptr);
    EXPECT_NE(compressedOn, QThread::currentThread());  // not on the UI loop

    // clearReceived at the start of the run makes this count only this upload's file request.
    const auto files = requests(cmd::FILE_UPLOAD_REQ_CMD.number);
    ASSERT_EQ(files.size(), 1u);
    goproto::quant::product::FileUploadReq file;
    ASSERT_TRUE(file.ParseFromString(files[0].body()));
    EXPECT_EQ(file.contenttype(), "application/gzip");
    EXPECT_EQ(file.userid(), 0);  // nobody logged in
    const QByteArray gz = QByteArray::fromStdString(file.content());
    // Every gzip stream begins with these two magic bytes.
    EXPECT_EQ(gz.left(2), QByteArray("\x1f\x8b"));
    EXPECT_EQ(gzipDecompress(gz), expected);

    // After the file, exactly one log report follows; its logcontent starts with the local
    // gateway's http address rather than with log bytes.
    const auto reports = requests(cmd::APP_LOG_UPLOAD_REQ_CMD.number);
    ASSERT_EQ(reports.size(), 1u);
    goproto::quant::admin::AppLogsUploadReq report;
    ASSERT_TRUE(report.ParseFromString(reports[0].body()));
    EXPECT_TRUE(report.logcontent().starts_with("http://127.0.0.1:")) << report.logcontent();

    // The whole log is emptied, older part included.
    EXPECT_EQ(controller_->logFileSize(), 0.0);
    EXPECT_FALSE(controller_->uploading());
    ASSERT_FALSE(openToasts().isEmpty());
    EXPECT_EQ(openToasts().last()->title(), "日志上传成功");

    // The payload never reaches the log.
    const std::string marker = expected.left(64).toStdString();
    const std::string gzHead = gz.mid(10, 32).toStdString();
    for (const std::string& line : capture_->lines) {
      EXPECT_LT(line.size(), 4096u);
      EXPECT_EQ(line.find(marker), std::string::npos);
      EXPECT_EQ(line.find(gzHead), std::string::npos);
    }
    // After clearing, the file holds only what was logged since then, which stays small.
    EXPECT_LT(QFile(app_->logFile()).size(), 4096);
  }
}

// An empty log returns at once: uploading never turns on, and no request or toast appears.
TEST_F(LogsPageTest, EmptyLogUploadsNothing) {
  writeLog({});
  controller_->upload();
  EXPECT_FALSE(controller_->uploading());
  // The predicate is never true, so this just runs the event loop for 100 ms, giving any stray
  // request or toast time to arrive.
  test::waitUntil([] { return false; }, 100);
  EXPECT_TRUE(requests(cmd::FILE_UPLOAD_REQ_CMD.number).empty());
  EXPECT_TRUE(openToasts().isEmpty());
}

// Each case makes one of the two requests fail: the file upload, or the log report that follows
// it.
TEST_F(LogsPageTest, FailedUploadKeepsTheLogAndAllowsAnotherTry) {
  const QByteArray content = "[I] 2026-01-01 00:00:00.000 line\n";
  struct Case {
    std::uint32_t selector, number;
  } cases[] = {{cmd::FILE_UPLOAD_REQ_CMD.defaultSelector, cmd::FILE_UPLOAD_REQ_CMD.number},
               {cmd::APP_LOG_UPLOAD_REQ_CMD.defaultSelector, cmd::APP_LOG_UPLOAD_REQ_CMD.number}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // The previous case's fault is removed first, so only this case's request fails.
    gateway_.clearFaults();
    gateway_.setFault(c.selector, c.number, {.innerError = std::string("存储失败")});
    writeLog(content);
    // The upload logs its own lines, so the file can only grow; a size at least as large shows the
    // log was not cleared.
    const qint64 before = QFile(app_->logFile()).size();
    EXPECT_FALSE(runUpload());
    EXPECT_FALSE(controller_->uploading());
    EXPECT_GE(QFile(app_->logFile()).size(), before);  // kept (the request lines are added)
    ASSERT_FALSE(openToasts().isEmpty());
    EXPECT_EQ(openToasts().last()->title(), "存储失败");  // shown by the request function
  }
}

TEST_F(LogsPageTest, FailedCompressionSendsNothingAndKeepsTheLog) {
  writeLog("[I] 2026-01-01 00:00:00.000 line\n");
  // An empty result counts as a compression failure: nothing is sent and an error toast is shown.
  controller_->compress = [](const QByteArray&) { return QByteArray(); };
  const qint64 before = QFile(app_->logFile()).size();
  EXPECT_FALSE(runUpload());
  EXPECT_FALSE(controller_->uploading());
  EXPECT_TRUE(requests(cmd::FILE_UPLOAD_REQ_CMD.number).empty());
  EXPECT_GE(QFile(app_->logFile()).size(), before);
  ASSERT_FALSE(openToasts().isEmpty());
  EXPECT_EQ(openToasts().last()->type(), ToastType::Error);
  EXPECT_EQ(openToasts().last()->title(), "日志压缩失败");
}

// A log that cannot be read (removed, or no file any more) is a read failure, not a
// compression one.
TEST_F(LogsPageTest, UnreadableLogIsAReadFailure) {
  // Stays false when reading fails before compression is reached.
  bool compressed = false;
  controller_->compress = [&](const QByteArray& data) {
    compressed = true;
    return gzipCompress(data, 6);
  };
  // A folder in the log's place: it has a size, but it cannot be read as a file.
  const QString folder = sandbox_.filePath("log-folder");
  ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
  app_->setLogFile(folder);
  EXPECT_FALSE(runUpload());
  EXPECT_FALSE(compressed);
  EXPECT_TRUE(requests(cmd::FILE_UPLOAD_REQ_CMD.number).empty());
  ASSERT_FALSE(openToasts().isEmpty());
  EXPECT_EQ(openToasts().last()->title(), "日志读取失败");
  EXPECT_EQ(openToasts().last()->type(), ToastType::Error);
}

TEST_F(LogsPageTest, OneUploadAtATime) {
  // A log big enough that the first upload is still running when the second call comes.
  writeLog(QByteArray(100'000, 'x'));
  std::optional<bool> result;
  QObject::connect(controller_, &LogsSettingPageController::uploadFinished, controller_, [&](bool ok) { result = ok; });
  controller_->upload();
  // Made while the first upload is still out, so it must start nothing.
  controller_->upload();
  ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 20000));
  // An extra 100 ms for a second file request to show up if one had been sent.
  test::waitUntil([] { return false; }, 100);
  EXPECT_EQ(requests(cmd::FILE_UPLOAD_REQ_CMD.number).size(), 1u);
}

TEST_F(LogsPageTest, PageShowsSizeAndSwapsTheUploadTextForTheSpinner) {
  // logSizeText takes kilobytes and prints one decimal: 1536 / 1024 = 1.5 gives "1.5 KB", and 0
  // gives "0.0 KB".
  EXPECT_EQ(logSizeText(1536.0 / 1024), "1.5 KB");
  EXPECT_EQ(logSizeText(0), "0.0 KB");
  // With no controller registered, the page makes and registers its own, which it removes again
  // when destroyed.
  Registry::remove<LogsSettingPageController>();
  writeLog(QByteArray(1536, 'x'));
  auto page = std::make_unique<LogsSettingPage>(sandbox_.root());
  page->show();
  EXPECT_EQ(page->sizeLabel()->text(), "1.5 KB");
  EXPECT_EQ(page->uploadButton()->text(), "上传日志文件");
  // Setting the property directly puts the button into its busy state: the text is emptied and a
  // Loading spinner is shown in its place.
  page->controller()->uploading.set(true);
  EXPECT_TRUE(isBusy(page->uploadButton()));
  EXPECT_TRUE(page->uploadButton()->text().isEmpty());
  ASSERT_NE(page->uploadButton()->findChild<Loading*>(), nullptr);
  EXPECT_TRUE(page->uploadButton()->findChild<Loading*>()->isVisibleTo(page.get()));
  page->controller()->uploading.set(false);
  // Clearing empties the log, so the label drops to "0.0 KB".
  test::press(page->clearButton());
  EXPECT_EQ(page->sizeLabel()->text(), "0.0 KB");
  LogsSettingPageController* c = page->controller();
  page.reset();  // the page removes the controller it registered
  EXPECT_FALSE(Registry::isRegistered<LogsSettingPageController>());
  (void)c;
}

// 上传日志文件 pressed from the keyboard keeps the focus while the upload is out: a second Return
// sends nothing more, and the answer, a refusal here, leaves the focus on the button.
TEST_F(LogsPageTest, TheUploadButtonKeepsTheFocusWhileTheUploadIsOut) {
  // Keyboard focus display and Return-pressing of buttons are turned on, so Return on a focused
  // button presses it and its focus ring shows.
  showKeyboardFocus();
  pressButtonsWithEnter();
  Registry::remove<LogsSettingPageController>();
  writeLog(QByteArray(2048, 'x'));
  QWidget* window = sandbox_.root();
  // Parented to the sandbox root, which owns and deletes it.
  auto* page = new LogsSettingPage(window);
  page->resize(600, 400);
  window->resize(600, 400);
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // Holds every file-upload request until release, then answers each with the error string, so the
  // upload stays out meanwhile.
  test::HeldReplies held(
      gateway_, cmd::FILE_UPLOAD_REQ_CMD.defaultSelector, cmd::FILE_UPLOAD_REQ_CMD.number,
      [](const local_gateway::CallInfo&) { return local_gateway::HandlerResult::error("存储失败"); });
  QPushButton* upload = page->uploadButton();
  const auto focused = [] { return QApplication::focusWidget(); };
  const auto name = [&] { return focused() ? focused()->metaObject()->className() : "nothing"; };
  // Focus starts on the clear button and Tab brings it to upload, as a keyboard user would get
  // there.
  page->clearButton()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(test::tabTo(upload));
  test::keyToFocus(Qt::Key_Return);
  // One held request means the upload is out.
  ASSERT_TRUE(test::waitUntil([&] { return held.waiting() == 1; }, 20000));
  test::processPending();
  EXPECT_EQ(focused(), upload) << "the focus is on " << name();
  // The focus ring is still drawn around the button.
  EXPECT_NE(focusRingOf(upload), nullptr);
  test::keyToFocus(Qt::Key_Return);
  test::processPending();
  // Still one request: the second Return sent nothing.
  EXPECT_EQ(requests(cmd::FILE_UPLOAD_REQ_CMD.number).size(), 1u);
  held.release();
  // Releasing delivers the error answer, which ends the upload.
  ASSERT_TRUE(test::waitUntil([&] { return !page->controller()->uploading(); }, 20000));
  EXPECT_EQ(focused(), upload) << "the answer leaves the focus where it was, not on " << name();
}

}  // namespace
}  // namespace velkan
