/*
 * Shows desktop notifications by calling Notify on the freedesktop notification service over the
 * session bus, without waiting for the reply. Failure is reported only through the `failed`
 * callback: at once when the bus is not connected, or when the asynchronous call ends in an error
 * or times out. `setUp` only replaces the sender name sent with each notification.
 */
#include "controllers/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace velkan {
namespace {

// The freedesktop notification service on the session bus.
class BusNotifier : public DesktopNotifier {
 public:
  void setUp(const QString& appName) override;
  void show(const QString& id, const QString& title, const QString& body, std::function<void()> failed) override;

 private:
  QString appName_ = QStringLiteral("Orbenta");
};

void BusNotifier::setUp(const QString& appName) { appName_ = appName; }

void BusNotifier::show(const QString& id, const QString& title, const QString& body, std::function<void()> failed) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // No bus connection: `failed` runs directly, before `show` returns.
    if (failed) failed();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("x-velkan-id"), id);
  // Notify's arguments in order: app name, replaces-id 0 for a new notification, no icon, summary,
  // body, no actions, hints carrying `id`, and expire timeout -1 for the server's default.
  call << appName_ << 0u << QString() << title << body << QStringList() << hints << -1;
  // A 5000 ms timeout; a call that times out finishes as an error and so runs `failed`.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
  // The watcher is the connection's context, so the connection ends when `deleteLater` frees the
  // watcher after its single `finished`.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [failed = std::move(failed)](QDBusPendingCallWatcher* w) {
                     if (w->isError() && failed) failed();
                     w->deleteLater();
                   });
}

}  // namespace

std::unique_ptr<DesktopNotifier> makeDesktopNotifier() { return std::make_unique<BusNotifier>(); }

}  // namespace velkan
