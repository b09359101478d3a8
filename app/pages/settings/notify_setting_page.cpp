/*
 * Notification settings page: two switch rows write to the shared NotifySettingController, and
 * watch sets both switches from its inApp and local values whenever either one changes.
 */
#include "pages/settings/notify_setting_page.h"

#include <QVBoxLayout>

#include "controllers/notify_setting_controller.h"
#include "pages/settings/setting_row.h"
#include "widgets/app_bar.h"
#include "widgets/form_field/switch.h"

namespace velkan {

NotifySettingPage::NotifySettingPage(QWidget* parent) : Page(parent), c_(&Registry::find<NotifySettingController>()) {
  // The controller is the registry's shared one, not one made for this page.
  attach(c_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("通知设置")));
  inApp_ = new SettingRow(QStringLiteral("应用内通知"), [this](bool on) { c_->setInApp(on); });
  local_ = new SettingRow(QStringLiteral("系统通知"), [this](bool on) { c_->setLocal(on); });
  column->addWidget(inApp_);
  column->addWidget(local_);
  column->addStretch();
  watch(
      this,
      [this] {
        inApp_->toggle()->setChecked(c_->inApp());
        local_->toggle()->setChecked(c_->local());
      },
      c_->inApp, c_->local);
}

}  // namespace velkan
