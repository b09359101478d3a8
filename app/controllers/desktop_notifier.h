#pragma once
// Desktop notifications through the desktop's notification service.

#include <QString>
#include <functional>
#include <memory>

namespace velkan {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // Prepares the service; `appName` is shown as the sender.
  virtual void setUp(const QString& appName) = 0;
  // Shows one notification; `failed` runs on the UI loop when it could not be shown.
  virtual void show(const QString& id, const QString& title, const QString& body, std::function<void()> failed) = 0;
};

// The notifier of the platform the app runs on (desktop_notifier_posix.cpp: the freedesktop
// notification service on the session bus; CMake picks the file of the platform).
std::unique_ptr<DesktopNotifier> makeDesktopNotifier();

}  // namespace velkan
