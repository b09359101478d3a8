#pragma once
// Light and dark themes and the controller that applies and stores the theme mode.

#include <QPalette>
#include <optional>

#include "framework/observable.h"
#include "framework/registry.h"

namespace velkan {

// Stored under "theme-mode" as its position: 0 system, 1 light, 2 dark.
enum class ThemeMode { System = 0, Light = 1, Dark = 2 };

// The stored theme mode; a value outside 0 to 2 counts as following the system.
ThemeMode storedThemeMode();
QPalette themePalette(bool dark);
QString appStyleSheet();
// The platform's light or dark setting as it is now.
bool systemIsDark();
// Tests stand in for the platform's setting; nullopt gives the platform's own back.
void setSystemDarkForTests(std::optional<bool> dark);
// Switches the whole app to the mode's palette.
void applyThemeMode(ThemeMode mode);
// The theme the app shows now.
bool appIsDark();

class ThemeController : public Controller {
  Q_OBJECT
 public:
  Rx<ThemeMode> themeMode{ThemeMode::System};
  void onInit() override;
  void updateFollowSystem(bool on);
  void updateDarkMode(bool on);

 protected:
  // Watches for the platform's theme changes while the mode follows the system.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void store(ThemeMode mode);
  bool followPending_ = false;
};

}  // namespace velkan
