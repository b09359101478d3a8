#pragma once
// The notification settings page "通知设置": notifications inside the app and on the desktop.

#include "framework/page.h"

namespace velkan {

class NotifySettingController;
class SettingRow;

class NotifySettingPage : public Page {
  Q_OBJECT
 public:
  explicit NotifySettingPage(QWidget* parent = nullptr);
  SettingRow* inAppRow() const { return inApp_; }
  SettingRow* localRow() const { return local_; }

 private:
  NotifySettingController* c_;
  SettingRow* inApp_;
  SettingRow* local_;
};

}  // namespace velkan
