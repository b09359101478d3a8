/*
 * The about page lists four setting rows in a column under its app bar; the version row checks for
 * updates on a tap and the others open further pages.
 */
#include "pages/settings/about_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controllers/app_controller.h"
#include "controllers/user_controller.h"
#include "pages/agreement/agreement_page.h"
#include "pages/settings/contact_page.h"
#include "pages/settings/setting_row.h"
#include "widgets/app_bar.h"
#include "widgets/version_info/version_info.h"

namespace velkan {
namespace {

QString appVersion() {
  auto* app = Registry::findOrNull<AppController>();
  // The registered AppController's package info is preferred; without one the current package info
  // is read directly.
  return app ? app->packageInfo().version : currentPackageInfo().version;
}

}  // namespace

AboutPage::AboutPage(QWidget* parent) : Page(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(QStringLiteral("关于Orbenta")));

  // The version shows as v followed by the number, in a small hint-coloured plain-text label.
  auto* version = new QLabel(QStringLiteral("v") + appVersion());
  version->setTextFormat(Qt::PlainText);
  QFont small = version->font();
  small.setPixelSize(12);
  version->setFont(small);
  QPalette hint = version->palette();
  hint.setColor(QPalette::WindowText, hint.color(QPalette::PlaceholderText));
  version->setPalette(hint);
  rows_ << new SettingRow(QStringLiteral("当前版本"), version, [] {
    auto* user = UserController::current();
    // With no user controller the user id is left empty.
    checkUpdate({.userId = user ? user->userId() : std::nullopt, .version = appVersion()}, /*quiet*/ false)
        .fail([](const gateway::GatewayError&) {
          // The request function has shown the gateway's error.
        });
  });
  rows_ << new SettingRow(QStringLiteral("服务协议"), nullptr, [this] {
    to(this, new AgreementPage(QStringLiteral("服务协议.html"), QStringLiteral("Orbenta用户服务协议")));
  });
  rows_ << new SettingRow(QStringLiteral("免责声明"), nullptr, [this] {
    to(this, new AgreementPage(QStringLiteral("免责声明.html"), QStringLiteral("免责声明")));
  });
  rows_ << new SettingRow(QStringLiteral("联系我们"), nullptr, [this] { to(this, new ContactPage); });
  for (SettingRow* row : rows_) column->addWidget(row);
  // The stretch keeps the rows at the top.
  column->addStretch();
}

}  // namespace velkan
