// A setting changed on a home that takes no more writes (a read-only or full disk): the change
// applies on screen, and the user is told once, with the file, that it is not kept.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <optional>

#include "controllers/app_controller.h"
#include "controllers/theme_controller.h"
#include "framework/storage.h"
#include "full_disk.h"
#include "pages/settings/setting_row.h"
#include "pages/settings/theme_setting_page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "utils/write_failure/write_failure.h"
#include "widgets/form_field/switch.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

QList<Toast*> toastsTitled(const QString& title) {
  QList<Toast*> out;
  for (Toast* t : openToasts())
    if (t->title() == title) out.append(t);
  return out;
}

TEST(UnsavedSettingsTest, ADarkThemeThatCannotBeKeptIsSaidOnceWithTheFile) {
  test::Sandbox sandbox(true);
  struct Case {
    const char* name;
    bool full;  // else the home's folder is gone, a file in its place: nothing can be made in it
  } cases[] = {{"a home that turned into a file", false}, {"a full disk", true}};
  setSystemDarkForTests(false);
  int run = 0;
  for (const Case& c : cases) {
    for (const test::ToggleWay& way : test::kToggleWays) {
      SCOPED_TRACE(std::string(c.name) + ", " + way.how);
      resetWriteFailures();
      const QString home = sandbox.filePath(QStringLiteral("home-%1").arg(++run));
      const QString settings = home + "/settings.ini";
      setStorageFile(settings);
      AppController::setStartWidthForTests(1280);
      Registry::put(std::make_unique<AppController>());  // starts writing the settings
      applyThemeMode(ThemeMode::System);
      // Beside the toasts' corner, which a toast would otherwise cover.
      auto* page = new ThemeSettingPage(sandbox.root());
      page->setGeometry(0, 0, 600, sandbox.root()->height());
      test::showExposed(sandbox.root());
      page->show();
      test::processPending();
      ASSERT_TRUE(toastsTitled("设置无法保存").isEmpty()) << "the start's writes went through";
      {
        std::optional<test::FullDisk> full;
        if (c.full) {
          full.emplace();
        } else {
          QDir(home).removeRecursively();
          QFile(home).open(QIODevice::WriteOnly);
        }
        way.toggle(page->followSystemRow()->toggle());
        ASSERT_TRUE(page->darkModeRow()->isVisible());
        way.toggle(page->darkModeRow()->toggle());
        EXPECT_TRUE(appIsDark()) << "the change applies on screen";
        ASSERT_TRUE(test::waitUntil([] { return !toastsTitled("设置无法保存").isEmpty(); }))
            << "nothing says the settings cannot be saved";
        // Another change to the same file says nothing more.
        way.toggle(page->darkModeRow()->toggle());
        test::processPending();
      }
      const QList<Toast*> said = toastsTitled("设置无法保存");
      ASSERT_EQ(said.size(), 1);
      EXPECT_EQ(said[0]->type(), ToastType::Warning);
      EXPECT_TRUE(said[0]->description().contains(QDir::toNativeSeparators(settings)))
          << said[0]->description().toStdString();
      for (Toast* t : openToasts()) t->dismiss();
      sandbox.closeWindows();
      test::Sandbox::resetRegistry();
    }
  }
  applyThemeMode(ThemeMode::Light);
  setSystemDarkForTests(std::nullopt);
  setWriteFailureHandler({});
  resetWriteFailures();
}

}  // namespace
}  // namespace velkan
