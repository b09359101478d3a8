/*
 * Tracks the help window in one function-local QPointer, which reads null once the window is
 * destroyed. openHelpWindow rejects anything that is not an http or https address with a host. It
 * reloads the open window when sameOrigin accepts its site and the new address. Otherwise it
 * closes that window and opens a new one. installHelpWindow makes wiki tips open through
 * openHelpWindow.
 */
#include "widgets/help_window/help_window.h"

#include <spdlog/spdlog.h>
#include <QDesktopServices>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "widgets/web_view_window.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

QPointer<WebViewWindow>& window() {
  static QPointer<WebViewWindow> w;
  return w;
}

}  // namespace

WebViewWindow* helpWindow() { return window(); }

void installHelpWindow() { setWikiOpener(&openHelpWindow); }

bool openHelpWindow(const QUrl& url) {
  if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
      url.host().isEmpty()) {
    spdlog::warn("help wiki address not configured or not a web address");
    return false;
  }
  if (WebViewWindow* open = window(); open && sameOrigin(open->site(), url)) {
    open->view()->load(url);
    open->raise();
    open->activateWindow();
    return true;
  }
  // Another site gets a new window rather than navigating the old one away from its own site.
  if (window()) window()->close();
  auto* w = new WebViewWindow(kHelpWindowTitle, url);
  window() = w;
  // A web view whose renderer cannot start shows nothing: the system browser takes over.
  auto loaded = std::make_shared<bool>(false);
  // `loaded` becomes true on the first successful load and stays true. Both handlers hold the
  // shared flag after this function returns.
  QObject::connect(w->page(), &QWebEnginePage::loadFinished, w, [loaded](bool ok) { *loaded = *loaded || ok; });
  QObject::connect(w->page(), &QWebEnginePage::renderProcessTerminated, w,
                   [w, url, loaded](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                     // Only a renderer that ended abnormally before any page loaded hands the
                     // address to the system browser.
                     if (status == QWebEnginePage::NormalTerminationStatus || *loaded) return;
                     spdlog::warn("help window: the web view did not start; opening the system browser");
                     QDesktopServices::openUrl(url);
                     w->close();
                   });
  w->show();
  return true;
}

}  // namespace velkan
