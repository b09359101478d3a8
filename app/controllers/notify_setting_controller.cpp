/*
 * Loads the two notification switches from storage on init, both on by default, and each setter
 * updates its observable and saves it under the same key.
 */
#include "controllers/notify_setting_controller.h"

#include "framework/storage.h"

namespace velkan {

void NotifySettingController::onInit() {
  inApp.set(storage().value("notify-in-app", true).toBool());
  local.set(storage().value("notify-local", true).toBool());
}

void NotifySettingController::setInApp(bool on) {
  inApp.set(on);
  storage().setValue("notify-in-app", on);
}

void NotifySettingController::setLocal(bool on) {
  local.set(on);
  storage().setValue("notify-local", on);
}

}  // namespace velkan
