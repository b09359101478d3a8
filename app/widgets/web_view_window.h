#pragma once
// A window that shows web pages of one site: pages of the site load in it, web addresses of other
// sites that the user follows by a link open in the system browser, anything else is refused.
// When the web view cannot show the page (its renderer failed to start or crashed, the page did
// not load) the window says so instead of staying blank; a renderer that never showed a page is
// reported as an error toast as well. The web engine never ends the app (web_engine_start.h).
//
//   auto* w = new WebViewWindow("帮助中心", QUrl("https://help.example/"));   // 1280 x 720
//   connect(w, &WebViewWindow::closed, ...);  w->show();                       // deleted on close

#include <QUrl>
#include <QWidget>

class QStackedLayout;
class QWebEnginePage;
class QWebEngineView;

namespace velkan {

class LoadFailure;

// What becomes of a navigation in a window kept to `site`.
enum class WebNavigation { Load, OpenInBrowser, Refuse };
// Same scheme, host and port (the scheme's default port when none is written).
bool sameOrigin(const QUrl& a, const QUrl& b);
// Pages of the site load; a link the user follows to another http or https address opens in the
// system browser; every other navigation (other schemes, redirects and scripts leaving the site)
// is refused.
WebNavigation webNavigation(const QUrl& target, const QUrl& site, bool followedLink);

class WebViewWindow : public QWidget {
  Q_OBJECT
 public:
  // Opens `start`; its origin is the window's site.
  WebViewWindow(const QString& title, const QUrl& start, QWidget* parent = nullptr);
  ~WebViewWindow() override;

  QWebEngineView* view() const { return view_; }
  QWebEnginePage* page() const;
  const QUrl& site() const { return start_; }
  // True while the notice of a page that cannot be shown stands in for the view.
  bool fallbackShown() const;
  QString fallbackText() const;

 signals:
  // The window has been closed (it is deleted right after).
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void showFallback(const QString& reason);
  void retry();

  QUrl start_;
  QStackedLayout* stack_;
  QWebEngineView* view_;
  LoadFailure* fallback_;
  bool shownOnce_ = false;  // a page has loaded
};

}  // namespace velkan
