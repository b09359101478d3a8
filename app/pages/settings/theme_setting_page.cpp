/*
 * Builds the theme page from two switch rows that pass the user's choice to the ThemeController.
 * The watch redraws both rows from the controller's themeMode whenever it changes, so the switches
 * show the controller's mode rather than their own clicks.
 */
#include "pages/settings/theme_setting_page.h"

#include <QVBoxLayout>

#include "controllers/theme_controller.h"
#include "pages/settings/setting_row.h"
#include "widgets/app_bar.h"
#include "widgets/form_field/switch.h"

namespace velkan {

ThemeSettingPage::ThemeSettingPage(QWidget* parent) : Page(parent), c_(&Registry::find<ThemeController>()) {
  attach(c_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("主题")));
  follow_ = new SettingRow(QStringLiteral("跟随系统"), [this](bool on) { c_->updateFollowSystem(on); });
  dark_ = new SettingRow(QStringLiteral("深色模式"), [this](bool on) { c_->updateDarkMode(on); });
  column->addWidget(follow_);
  column->addWidget(dark_);
  column->addStretch();
  watch(
      this,
      [this] {
        const ThemeMode mode = c_->themeMode();
        // With Dark, only the dark switch is checked and its row shows; with System, follow is
        // checked and the dark row hides.
        follow_->toggle()->setChecked(mode == ThemeMode::System);
        dark_->setVisible(mode != ThemeMode::System);
        dark_->toggle()->setChecked(mode == ThemeMode::Dark);
      },
      c_->themeMode);
}

}  // namespace velkan
