/*
 * Log management: LogsSettingPageController measures the log file, clears it and uploads it.
 * LogsSettingPage shows the size and two buttons and follows the controller's logFileSize and
 * uploading through watch. An upload reads and compresses the file's newest part on a worker
 * thread and stores it with a file upload request. It then sends the address the gateway returned
 * in an app log request, and the log is cleared only after that succeeds. uploading stays true
 * through the whole chain, and each ending path resets it and emits uploadFinished.
 */
#include "pages/settings/logs_setting_page.h"

#include <spdlog/spdlog.h>

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "command/admin_commands.h"
#include "command/product_commands.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/product/product.pb.h"
#include "grpc/grpc_request.h"
#include "utils/log/gzip.h"
#include "utils/log/log.h"
#include "widgets/app_bar.h"
#include "widgets/busy_button.h"
#include "widgets/loading.h"
#include "widgets/notify.h"

namespace velkan {

namespace cmd = gateway::cmd;

LogsSettingPageController::LogsSettingPageController()
    : appController(&Registry::find<AppController>()),
      compress([](const QByteArray& data) { return gzipCompress(data, 6); }) {}

void LogsSettingPageController::onInit() { getLogFileSize(); }

QString LogsSettingPageController::logFile() const { return appController->logFile(); }

void LogsSettingPageController::getLogFileSize() {
  // The size is in kilobytes: 1536 bytes give 1.5, shown as "1.5 KB"; a missing file gives 0.
  logFileSize.set(static_cast<double>(QFileInfo(logFile()).size()) / 1024.0);
}

QByteArray LogsSettingPageController::uploadPart(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const qint64 length = f.size();
  // Only the tail is read: a 12,000,000 byte file starts at 2,000,000 and returns its last
  // 10,000,000 bytes, while a smaller file is read whole; a file that cannot be opened gives an
  // empty array.
  const qint64 start = std::max<qint64>(0, length - kUploadLimit);
  f.seek(start);
  return f.read(length - start);
}

void LogsSettingPageController::upload() {
  if (uploading()) return;  // one upload at a time
  const QString path = logFile();
  if (QFileInfo(path).size() <= 0) return;  // nothing to send
  uploading.set(true);
  // The user id is read here, before the work leaves the UI thread, and is used by both requests;
  // without one, neither request carries a user id.
  const std::optional<qint64> user = appController->userController()->userId();

  auto finish = [this](bool ok) {
    uploading.set(false);
    emit uploadFinished(ok);
  };
  // Reading and compressing megabytes takes a moment; the UI loop stays free meanwhile.
  struct Packed {
    bool read = false;  // false: the log file could not be read (gone, or not a file)
    QByteArray gz;
  };
  // The worker gets its own copy of compress, and the continuation runs back on this controller's
  // thread.
  QtConcurrent::run([path, compress = compress] {
    const QByteArray part = uploadPart(path);
    // An empty part is reported as not read, so that a failed read and an empty compression result
    // are told apart below.
    return part.isEmpty() ? Packed{} : Packed{true, compress(part)};
  }).then(this, [this, user, finish](const Packed& packed) {
    // Sending nothing would only be refused; the log stays for another try.
    if (!packed.read) {
      spdlog::error("log file could not be read: {}", logFile().toStdString());
      errorMessage(QStringLiteral("日志读取失败"));
      finish(false);
      return;
    }
    const QByteArray& gz = packed.gz;
    if (gz.isEmpty()) {
      spdlog::error("log compression failed");
      errorMessage(QStringLiteral("日志压缩失败"));
      finish(false);
      return;
    }
    goproto::quant::product::FileUploadReq file;
    if (user) file.set_userid(*user);
    file.set_content(gz.toStdString());
    file.set_contenttype("application/gzip");
    gateway::grpcRequest(cmd::FILE_UPLOAD_REQ_CMD, file, {.context = this, .userStarted = true})
        .then([this, user, finish](const goproto::quant::product::FileUploadRsp& stored) {
          goproto::quant::admin::AppLogsUploadReq report;
          if (user) report.set_userid(*user);
          // The second request carries the address the first one stored the file under, not the
          // log itself.
          report.set_logcontent(stored.ossurl());
          gateway::grpcRequest(cmd::APP_LOG_UPLOAD_REQ_CMD, report, {.context = this, .userStarted = true})
              .then([this, finish] {
                message(QStringLiteral("日志上传成功"));
                // The log is cleared only after both requests succeeded; any failure keeps it.
                clear();
                finish(true);
              })
              .fail([finish](const gateway::GatewayError&) { finish(false); });
        })
        .fail([finish](const gateway::GatewayError&) { finish(false); });
  });
}

void LogsSettingPageController::clear() {
  // When the logger is up and writing to this same file, the file is cleared through it; otherwise
  // it is truncated by reopening it.
  if (loggerReady() && logFilePath() == logFile()) {
    clearLogFile();
  } else {
    QFile f(logFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
  }
  getLogFileSize();
}

QString logSizeText(double kilobytes) { return QString::number(kilobytes, 'f', 1) + QStringLiteral(" KB"); }

LogsSettingPage::LogsSettingPage(QWidget* parent) : Page(parent) {
  c_ = useController(std::make_unique<LogsSettingPageController>());
  // The size is read here as well as in onInit.
  c_->getLogFileSize();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("日志管理")));

  auto* note =
      new QLabel(QStringLiteral("日志仅用于 bug 排查，不会收集任何隐私数据。且日志文件保存在本地，仅由用户主动上传。"));
  note->setWordWrap(true);
  note->setContentsMargins(16, 8, 16, 8);
  QFont small = note->font();
  small.setPixelSize(12);
  note->setFont(small);
  QPalette secondary = note->palette();
  secondary.setColor(QPalette::WindowText, secondary.color(QPalette::Link));
  note->setPalette(secondary);
  column->addWidget(note);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 12, 16, 12);
  row->addWidget(new QLabel(QStringLiteral("日志文件大小")));
  row->addStretch();
  size_ = new QLabel;
  row->addWidget(size_);
  column->addLayout(row);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 16, 16, 16);
  buttons->setSpacing(16);
  clear_ = new QPushButton(QStringLiteral("清除日志文件"));
  clear_->setProperty("tonal", true);
  upload_ = new QPushButton;
  upload_->setDefault(true);
  for (QPushButton* b : {clear_, upload_}) {
    b->setFixedHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(b, 1);
  }
  // The spinner lives in a layout inside the upload button, so while busy the button's text is
  // emptied and the spinner shows in its place.
  auto* uploadRow = new QHBoxLayout(upload_);
  uploadRow->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new Loading;
  uploadRow->addWidget(spinner, 0, Qt::AlignCenter);
  column->addLayout(buttons);
  column->addStretch();

  connect(clear_, &QPushButton::clicked, c_, &LogsSettingPageController::clear);
  connect(upload_, &QPushButton::clicked, c_, &LogsSettingPageController::upload);
  watch(
      size_, [this] { size_->setText(logSizeText(c_->logFileSize())); }, c_->logFileSize);
  watch(
      upload_,
      [this, spinner] {
        const bool busy = c_->uploading();
        setBusy(upload_, busy);
        upload_->setText(busy ? QString() : QStringLiteral("上传日志文件"));
        spinner->setVisible(busy);
      },
      c_->uploading);
}

}  // namespace velkan
