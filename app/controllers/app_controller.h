#pragma once
// The application-wide controller: settings store, package information, log file, device
// identifier, first-start confirmation and the display of pushed notifications.
//
//   auto& app = velkan::Registry::find<velkan::AppController>();
//   app.guid(); app.packageInfo().version; app.userController()->userId();

#include <QPointer>
#include <QSettings>
#include <QString>
#include <cstdint>
#include <memory>

#include "controllers/desktop_notifier.h"
#include "controllers/notify_setting_controller.h"
#include "controllers/session.h"
#include "controllers/theme_controller.h"

namespace velkan {

class Toast;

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

  // False until the first start is confirmed (the splash shows meanwhile).
  Rx<bool> inited{true};

  // The settings store; set by the init step.
  QSettings* storage() const { return storage_; }
  const PackageInfo& packageInfo() const { return packageInfo_; }
  // The log file in the cache folder; empty when it could not be opened.
  const QString& logFile() const { return logFile_; }
  // Tests point the app at a log file of their own.
  void setLogFile(QString path) { logFile_ = std::move(path); }
  // The session, registered by the constructor.
  Session* userController() const { return userController_; }
  // The device identifier, kept in the settings store.
  const QString& guid() const { return guid_; }
  NotifySettingController* notifySettingController() const { return notifySettingController_; }

  void onInit() override;
  void initGUID();
  void initPackageInfo();
  void firstRun();
  void initPush();
  // Shows a pushed notification; `textForm` is the message as written to the log.
  void notify(const QString& title, const QString& content, const QString& textForm);
  // Says how many pushed notifications came too fast to be shown one by one.
  void notificationsHeld(std::uint64_t count);

  void setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier);
  // The window width that decides whether the first-start splash is due (tests set it).
  static void setStartWidthForTests(int width);

 private:
  // A toast when in-app notifications are on, and the desktop's notification when local ones are
  // (a toast in its place when the desktop cannot show it and no toast went up).
  // Returns the toast that went up, if one did.
  Toast* deliver(const QString& toastTitle, const QString& toastContent, const QString& desktopTitle,
                 const QString& desktopContent);

  QSettings* storage_ = nullptr;
  PackageInfo packageInfo_;
  QString logFile_;
  Session* userController_;
  QString guid_;
  NotifySettingController* notifySettingController_;
  std::unique_ptr<DesktopNotifier> notifier_;
  bool pushReady_ = false;
  // The toast that counts the notifications held back, while it is up, and its count.
  QPointer<Toast> heldToast_;
  std::uint64_t heldCount_ = 0;
};

}  // namespace velkan
