#include "qt_app.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

namespace velkan::test {

QApplication& app() {
  static int argc = 1;
  static char name[] = "velkan_test";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    // A program that made its own (the error guard's) uses that one.
    if (auto* own = qobject_cast<QApplication*>(QCoreApplication::instance())) return own;
    // Headless unless the test run names a platform (the tests of real windows under xvfb-run).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* created = new QApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("velkan-test"));
    QCoreApplication::setApplicationName(QStringLiteral("velkan-test"));
    return created;
  }();
  return *a;
}

bool waitUntil(const std::function<bool()>& done, int ms) {
  app();
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qSleep(2);
  }
  return true;
}

void processPending(int turns) {
  app();
  for (int i = 0; i < turns; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace velkan::test
