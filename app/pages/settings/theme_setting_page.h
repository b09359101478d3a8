#pragma once
// The theme page "主题": follow the system's look, or choose dark or light.

#include "framework/page.h"

namespace velkan {

class SettingRow;
class ThemeController;

class ThemeSettingPage : public Page {
  Q_OBJECT
 public:
  explicit ThemeSettingPage(QWidget* parent = nullptr);
  SettingRow* followSystemRow() const { return follow_; }
  // Shown only while the theme does not follow the system.
  SettingRow* darkModeRow() const { return dark_; }

 private:
  ThemeController* c_;
  SettingRow* follow_;
  SettingRow* dark_;
};

}  // namespace velkan
