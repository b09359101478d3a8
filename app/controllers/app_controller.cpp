#include "controllers/app_controller.h"

#include <spdlog/spdlog.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUuid>
#include <optional>

#include "framework/root.h"
#include "framework/storage.h"
#include "utils/log/log.h"
#include "utils/write_failure/write_failure.h"
#include "widgets/notify.h"

#ifndef VELKAN_VERSION
#define VELKAN_VERSION "0.0.0"
#endif
#ifndef VELKAN_BUILD_NUMBER
#define VELKAN_BUILD_NUMBER "1"
#endif

namespace velkan {
namespace {

std::optional<int>& startWidthOverride() {
  static std::optional<int> w;
  return w;
}

int startWidth() {
  if (startWidthOverride()) return *startWidthOverride();
  QWidget* root = rootWindow();
  return root ? root->width() : 0;
}

// A change that applies on screen but is not kept, a log that is not written: said once a run,
// with the file, so that the user can make room or give the folder back its rights.
void sayWriteFailure(WrittenFile what, const QString& path) {
  const bool settings = what == WrittenFile::Settings;
  spdlog::warn("{} cannot be written: {}", settings ? "the settings file" : "the log file", path.toStdString());
  if (!rootWindow()) return;
  showToast(settings ? QStringLiteral("设置无法保存") : QStringLiteral("日志无法写入"),
            QStringLiteral("请检查磁盘空间和写入权限：%1").arg(QDir::toNativeSeparators(path)), ToastType::Warning);
}

}  // namespace

QString PackageInfo::text() const {
  return QStringLiteral("PackageInfo(appName: %1, packageName: %2, version: %3, buildNumber: %4)")
      .arg(appName, packageName, version, buildNumber);
}

PackageInfo currentPackageInfo() {
  return {QStringLiteral("Orbenta"), QStringLiteral("velkan_app"), QStringLiteral(VELKAN_VERSION),
          QStringLiteral(VELKAN_BUILD_NUMBER)};
}

QString newTimeOrderedUuid() {
  QByteArray b(16, 0);
  auto* out = reinterpret_cast<quint32*>(b.data());
  QRandomGenerator::system()->fillRange(out, 4);
  const quint64 ms = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
  for (int i = 0; i < 6; ++i) b[i] = static_cast<char>((ms >> (8 * (5 - i))) & 0xFF);
  b[6] = static_cast<char>((b[6] & 0x0F) | 0x80);  // version 8
  b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);  // RFC variant
  return QUuid::fromRfc4122(b).toString(QUuid::WithoutBraces);
}

AppController::AppController()
    : userController_(registerSession()), notifySettingController_(nullptr), notifier_(makeDesktopNotifier()) {
  Registry::put(std::make_unique<ThemeController>());
  inited.set(true);
  notifySettingController_ = Registry::put(std::make_unique<NotifySettingController>());
}

void AppController::setStartWidthForTests(int width) { startWidthOverride() = width; }

void AppController::setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier) { notifier_ = std::move(notifier); }

void AppController::onInit() {
  setWriteFailureHandler(&sayWriteFailure);
  storage_ = &velkan::storage();
  // A wide window never shows the splash and stores nothing for it.
  inited.set(startWidth() > 768 || storage_->contains("inited"));

  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (!cache.isEmpty() && QDir().mkpath(cache)) {
    logFile_ = cache + QStringLiteral("/log.txt");
    if (!initLogger(logFile_)) logFile_.clear();
  }
  initGUID();
  initPackageInfo();
  userController_->restore();
}

void AppController::initGUID() {
  QString id = storage_->value("guid").toString();
  if (id.isEmpty()) {
    id = newTimeOrderedUuid();
    storage_->setValue("guid", id);
  }
  guid_ = id;
}

void AppController::initPackageInfo() {
  packageInfo_ = currentPackageInfo();
  spdlog::info(packageInfo_.text().toStdString());
}

void AppController::firstRun() {
  inited.set(true);
  storage_->setValue("inited", true);
}

void AppController::initPush() {
  if (pushReady_) return;
  pushReady_ = true;
  notifier_->setUp(packageInfo_.appName.isEmpty() ? QStringLiteral("Orbenta") : packageInfo_.appName);
}

void AppController::notify(const QString& title, const QString& content, const QString& textForm) {
  // As much of the gateway's text as a log line holds.
  spdlog::info("notification:\n{:.2000}", textForm.toStdString());
  deliver(title, content, title, content);
}

void AppController::notificationsHeld(std::uint64_t count) {
  // Where the notifications go, one line says how many more came; the notification centre
  // lists them all. While the toast of the last count is up it goes on counting: a flood that
  // lasts keeps one toast, not one more every second.
  const bool counting = heldToast_ && heldToast_->isVisible();
  heldCount_ = counting ? heldCount_ + count : count;
  const QString text = QStringLiteral("另有 %1 条通知未逐条显示，可在通知中心查看").arg(heldCount_);
  if (counting) heldToast_->setTitle(text);
  if (Toast* shown = deliver(text, {}, QStringLiteral("Orbenta"), text)) heldToast_ = shown;
}

Toast* AppController::deliver(const QString& toastTitle, const QString& toastContent, const QString& desktopTitle,
                              const QString& desktopContent) {
  // Both switches are read now, so a change of the settings applies to the next notification.
  const bool inApp = notifySettingController_->inApp();
  // Without a root window (at start, during a restart) there is nowhere to show a toast.
  Toast* shown = inApp && rootWindow() ? showToast(toastTitle, toastContent, ToastType::Info) : nullptr;
  if (notifySettingController_->local()) {
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // When the desktop cannot show it, the user still sees it in the app.
    notifier_->show(id, desktopTitle, desktopContent, [toastTitle, toastContent, inApp] {
      if (!inApp && rootWindow()) message(toastTitle, toastContent);
    });
  }
  return shown;
}

}  // namespace velkan
