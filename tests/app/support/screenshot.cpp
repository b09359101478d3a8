/*
 * Writes a widget's rendering to a PNG in a folder named by the environment, for looking at pages.
 */
#include "screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace velkan::test {

QString saveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("VELKAN_SCREENSHOT_DIR");
  if (folder.isEmpty() || !widget) return {};
  QDir().mkpath(folder);
  const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
  // An empty text also when the save fails.
  return widget->grab().save(file) ? file : QString();
}

}  // namespace velkan::test
