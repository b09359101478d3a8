#include "widgets/web_view_window.h"

#include <spdlog/spdlog.h>

#include <QCloseEvent>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QTextDocumentFragment>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "widgets/load_failure.h"
#include "widgets/notify.h"
#include "widgets/web_engine_start.h"

namespace velkan {
namespace {

// The network stack's code of a navigation that was stopped (by the page or by this window), which
// is not a failure to show.
constexpr int kAbortedError = -3;

int defaultPort(const QUrl& url) {
  if (url.scheme() == QLatin1String("http")) return 80;
  if (url.scheme() == QLatin1String("https")) return 443;
  return -1;
}

// What a page that did not load says. For an HTTP error the engine gives the summary of its own
// error page, markup whose slots the page's template fills with the address and the host: filled
// here, and the markup made plain text. Network errors come as plain codes and stay as they are.
QString loadFailureText(const QWebEngineLoadingInfo& info) {
  static const QRegularExpression slot(QStringLiteral(R"re(<(\w+)[^>]*\bjscontent="(\w+)"[^>]*>[^<]*</\1>)re"));
  const QUrl url = info.url();
  const QString html = info.errorString();
  QString filled;
  qsizetype from = 0;
  for (const QRegularExpressionMatch& m : slot.globalMatch(html)) {
    filled += html.mid(from, m.capturedStart() - from);
    const QString name = m.captured(2);
    if (name == QLatin1String("failedUrl")) filled += url.toDisplayString(QUrl::RemoveUserInfo).toHtmlEscaped();
    if (name == QLatin1String("hostName")) filled += url.host().toHtmlEscaped();
    from = m.capturedEnd();
  }
  filled += html.mid(from);
  return QTextDocumentFragment::fromHtml(filled).toPlainText().trimmed();
}

bool isWebAddress(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
         !url.host().isEmpty();
}

// Keeps its view on the window's site.
class SitePage : public QWebEnginePage {
 public:
  SitePage(const QUrl& site, QObject* parent)
      : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent), site_(site) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    switch (webNavigation(url, site_, type == NavigationTypeLinkClicked)) {
      case WebNavigation::Load:
        return true;
      case WebNavigation::OpenInBrowser:
        QDesktopServices::openUrl(url);
        return false;
      case WebNavigation::Refuse:
        spdlog::warn("web view: refused to leave {} for {} ({})", site_.host().toStdString(),
                     url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment).toStdString(),
                     isMainFrame ? "page" : "frame");
        return false;
    }
    return false;
  }
  // Links that ask for a new window are not given one; the window shows one site only.
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    if (level == ErrorMessageLevel)
      spdlog::warn("web view: {}:{}: {}", QUrl(source).fileName().toStdString(), line, message.toStdString());
  }

 private:
  QUrl site_;
};

}  // namespace

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(defaultPort(a)) == b.port(defaultPort(b));
}

WebNavigation webNavigation(const QUrl& target, const QUrl& site, bool followedLink) {
  if (isWebAddress(site) && sameOrigin(target, site)) return WebNavigation::Load;
  if (followedLink && isWebAddress(target)) return WebNavigation::OpenInBrowser;
  return WebNavigation::Refuse;
}

WebViewWindow::WebViewWindow(const QString& title, const QUrl& start, QWidget* parent)
    : QWidget(parent, Qt::Window), start_(start) {
  prepareWebEngine();
  setAttribute(Qt::WA_DeleteOnClose);
  // A window beside the app's own: it never keeps the app running after the main window closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(title);
  resize(1280, 720);

  stack_ = new QStackedLayout(this);
  view_ = new QWebEngineView(this);
  view_->setPage(new SitePage(start_, view_));
  stack_->addWidget(view_);

  fallback_ = new LoadFailure(this);
  stack_->addWidget(fallback_);
  connect(fallback_, &LoadFailure::retry, this, &WebViewWindow::retry);

  connect(page(), &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            spdlog::warn("web view: the page renderer stopped (status {}, exit code {})", static_cast<int>(status),
                         exitCode);
            // Never shown a page: the web view did not start, which the user hears of in the app
            // too, since the window may be behind it or already gone.
            if (!shownOnce_) errorMessage(QStringLiteral("网页组件未能启动，%1无法显示").arg(windowTitle()));
            showFallback(QStringLiteral("网页组件未能启动或意外退出，页面无法显示。"));
          });
  connect(page(), &QWebEnginePage::loadFinished, this, [this](bool ok) { shownOnce_ = shownOnce_ || ok; });
  connect(page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kAbortedError) return;
    spdlog::warn("web view: page did not load ({} {})", info.errorCode(), info.errorString().toStdString());
    showFallback(QStringLiteral("页面无法加载：%1").arg(loadFailureText(info)));
  });
  view_->load(start_);
}

WebViewWindow::~WebViewWindow() = default;

QWebEnginePage* WebViewWindow::page() const { return view_->page(); }

bool WebViewWindow::fallbackShown() const { return stack_->currentWidget() == fallback_; }

QString WebViewWindow::fallbackText() const { return fallback_->text(); }

void WebViewWindow::showFallback(const QString& reason) {
  fallback_->setText(reason);
  stack_->setCurrentWidget(fallback_);
}

void WebViewWindow::retry() {
  stack_->setCurrentWidget(view_);
  view_->load(start_);
}

void WebViewWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

}  // namespace velkan
