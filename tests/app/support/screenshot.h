#pragma once
// Screenshots of widgets under test, for looking at a page without running the app.
//
//   VELKAN_SCREENSHOT_DIR=/tmp/shots ctest -R code_editor     -> /tmp/shots/<name>.png

#include <QString>

class QWidget;

namespace velkan::test {

// Saves `widget` as <name>.png in the folder named by VELKAN_SCREENSHOT_DIR; does nothing when
// the variable is not set. Returns the file written, or an empty text.
QString saveScreenshot(QWidget* widget, const QString& name);

}  // namespace velkan::test
