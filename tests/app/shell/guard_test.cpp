// The error guard needs its own application object, so it has a binary of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <stdexcept>

#include "qt_app.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "user_input.h"
#include "utils/log/log.h"

namespace velkan {
namespace {

class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
    return QObject::event(e);
  }
};

GuardedApplication& guardedApp() {
  static int argc = 1;
  static char name[] = "guard_test";
  static char* argv[] = {name, nullptr};
  static auto* app = new GuardedApplication(argc, argv);
  return *app;
}

TEST(GuardTest, AnErrorEscapingAHandlerIsLoggedAndTheLoopGoesOn) {
  guardedApp();
  QTemporaryDir dir;
  const QString log = dir.filePath("log.txt");
  ASSERT_TRUE(initLogger(log));
  installErrorHooks();
  Thrower thrower;
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  bool later = false;
  QTimer::singleShot(0, [&] {
    later = true;
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  EXPECT_TRUE(later);  // the app kept running after the error
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.startsWith("[E] ")) << text.toStdString();
  EXPECT_TRUE(text.contains(" handler failed\n"));
  EXPECT_GT(text.count('\n'), 2);  // the stack trace follows on its own lines
  qInstallMessageHandler(nullptr);
  dropLogsUntilInit();
}

// The program runs under LC_ALL=de_DE.UTF-8 (CMakeLists.txt): the toolkit takes the
// environment's locale, and the C library's numbers still write and read a ".", as every number
// the app shows, sends or stores must.
TEST(GuardTest, NumbersKeepThePointUnderALocaleWithADecimalComma) {
  guardedApp();
  // The locale is installed (scripts/install-deps) and was taken for the text categories.
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  EXPECT_STREQ(text, "2.5");
}

TEST(GuardTest, AFailedStartShowsAMessage) {
  guardedApp();
  showStartFailure("settings store unavailable");
  QMessageBox* box = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains("settings store unavailable"));
  box->close();
}

// Before anything else of the app is up, a second start may have to say that the running copy
// does not answer: in the app's language, its button too, which a press closes.
TEST(GuardTest, ACopyThatDoesNotAnswerIsToldInChinese) {
  guardedApp();
  QString text;
  QStringList buttons;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
      return box != nullptr;
    }));
    text = box->text();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    ASSERT_EQ(box->buttons().size(), 1);
    test::press(box->buttons()[0]);
  });
  EXPECT_EQ(showRunningElsewhere(), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("已在运行"))) << text.toStdString();
  EXPECT_EQ(buttons.join(QLatin1Char(',')).toStdString(), "确定");
}

}  // namespace
}  // namespace velkan
