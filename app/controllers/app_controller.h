#pragma once
// The application-wide controller: settings store, package information, log file, device
// identifier, first-start confirmation and the display of pushed notifications.
//
//   auto& app = velkan::Registry::find<velkan::AppController>();
//   app.guid; app.packageInfo.version; app.userController->userId();

#include <QSettings>
#include <QString>
#include <memory>

#include "controllers/desktop_notifier.h"
#include "controllers/notify_setting_controller.h"
#include "controllers/session.h"
#include "controllers/theme_controller.h"

namespace velkan {

struct PackageInfo {
  QString appName;
  QString packageName;
  QString version;
  QString buildNumber;
  QString text() const;
};
PackageInfo currentPackageInfo();

// A version-8 UUID: the current UTC time in milliseconds in the leading 48 bits, the rest random.
QString newTimeOrderedUuid();

class AppController : public Controller {
  Q_OBJECT
 public:
  // Registers the session, theme and notification-setting controllers (or takes the registered ones).
  AppController();

  QSettings* storage = nullptr;
  PackageInfo packageInfo;
  QString logFile;
  Session* userController;
  QString guid;
  Rx<bool> inited{true};
  NotifySettingController* notifySettingController;

  void onInit() override;
  void initGUID();
  void initPackageInfo();
  void firstRun();
  void initPush();
  // Shows a pushed notification; `textForm` is the message as written to the log.
  void notify(const QString& title, const QString& content, const QString& textForm);

  void setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier);
  // The window width that decides whether the first-start splash is due (tests set it).
  static void setStartWidthForTests(int width);

 private:
  std::unique_ptr<DesktopNotifier> notifier_;
  bool pushReady_ = false;
};

}  // namespace velkan
