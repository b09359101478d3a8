#pragma once
// The log management page "日志管理": the log file's size, clearing and uploading it.

#include <QByteArray>
#include <functional>

#include "controllers/app_controller.h"
#include "framework/page.h"

class QLabel;
class QPushButton;

namespace velkan {

class LogsSettingPageController : public Controller {
  Q_OBJECT
 public:
  // At most this many of the newest bytes of the log file are uploaded.
  static constexpr qint64 kUploadLimit = 10'000'000;

  LogsSettingPageController();
  AppController* appController;
  Rx<double> logFileSize{0};  // kilobytes
  Rx<bool> uploading{false};
  // Runs on a worker thread; gzip at level 6 unless a test watches it.
  std::function<QByteArray(const QByteArray&)> compress;

  void onInit() override;
  void getLogFileSize();
  // Compresses the newest part of the log on a worker, uploads it and reports its address.
  void upload();
  void clear();

  QString logFile() const;
  // The part of the log file an upload sends: its last kUploadLimit bytes at most.
  static QByteArray uploadPart(const QString& path);

 signals:
  // Emitted when an upload ended, with whether the gateway took it.
  void uploadFinished(bool ok);
};

class LogsSettingPage : public Page {
  Q_OBJECT
 public:
  explicit LogsSettingPage(QWidget* parent = nullptr);
  LogsSettingPageController* controller() const { return c_; }
  QPushButton* clearButton() const { return clear_; }
  QPushButton* uploadButton() const { return upload_; }
  QLabel* sizeLabel() const { return size_; }

 private:
  LogsSettingPageController* c_;
  QLabel* size_;
  QPushButton* clear_;
  QPushButton* upload_;
};

// "1.5 KB": the size in kilobytes with one decimal.
QString logSizeText(double kilobytes);

}  // namespace velkan
