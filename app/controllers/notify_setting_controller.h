#pragma once
// The two notification switches: in the app ("notify-in-app") and on the desktop ("notify-local").

#include "framework/observable.h"
#include "framework/registry.h"

namespace velkan {

class NotifySettingController : public Controller {
  Q_OBJECT
 public:
  Rx<bool> inApp{true};
  Rx<bool> local{true};
  void onInit() override;
  void setInApp(bool on);
  void setLocal(bool on);
};

}  // namespace velkan
