#pragma once
// The help wiki in a window of its own, "Orbenta - 帮助中心", 1280 by 720, kept to the wiki's
// site. One window serves every topic: opening another topic shows it in the open window. When
// the web view cannot start, the system browser shows the page instead.

#include <QUrl>

namespace velkan {

class WebViewWindow;

inline const QString kHelpWindowTitle = QStringLiteral("Orbenta - 帮助中心");

// Shows `url` in the help window; false when it is not a web address.
bool openHelpWindow(const QUrl& url);
// The help window while it is open.
WebViewWindow* helpWindow();
// Makes the wiki tips and the help centre open in the help window.
void installHelpWindow();

}  // namespace velkan
