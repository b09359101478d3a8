#pragma once
// Desktop notifications through the desktop's notification service.

#include <QString>
#include <functional>

namespace velkan {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Prepares the service; `appName` is shown as the sender.
  virtual void setUp(const QString& appName) = 0;
  // Shows one notification; `failed` runs on the UI loop when it could not be shown.
  virtual void show(const QString& id, const QString& title, const QString& body, std::function<void()> failed) = 0;
};

// The freedesktop notification service on the session bus.
class BusNotifier : public DesktopNotifier {
 public:
  void setUp(const QString& appName) override;
  void show(const QString& id, const QString& title, const QString& body, std::function<void()> failed) override;

 private:
  QString appName_ = QStringLiteral("Orbenta");
};

}  // namespace velkan
