#pragma once
// Light and dark themes and the controller that applies and stores the theme mode.

#include <QPalette>

#include "framework/observable.h"
#include "framework/registry.h"

namespace velkan {

// Stored under "theme-mode" as its position: 0 system, 1 light, 2 dark.
enum class ThemeMode { System = 0, Light = 1, Dark = 2 };

// The stored theme mode; a value outside 0 to 2 counts as following the system.
ThemeMode storedThemeMode();
QPalette themePalette(bool dark);
QString appStyleSheet();
bool systemIsDark();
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

 private:
  void store(ThemeMode mode);
};

}  // namespace velkan
