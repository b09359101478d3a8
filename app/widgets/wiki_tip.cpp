/*
 * Keeps the help wiki's base address, read from the environment and replaceable at run time, and
 * builds topic addresses from it. Opening goes through a replaceable opener that defaults to the
 * system browser; an empty base, a non-web scheme or a failed open is logged and passed to a
 * reporter the app may install. WikiTip is a help-icon button that opens its topic through
 * showWikiTip, and showHelpCentre opens the base address itself.
 */
#include "widgets/wiki_tip.h"

#include <spdlog/spdlog.h>

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

#include "widgets/paint_helpers.h"

namespace velkan {
namespace {

// The wiki's address belongs to the deployment, like the gateway's: none is built in.
QString& wikiBase() {
  static QString base = QString::fromUtf8(qgetenv("VELKAN_HELP_WIKI_URL"));
  return base;
}

}  // namespace

QString wikiBaseUrl() { return wikiBase(); }
void setWikiBaseUrl(const QString& base) { wikiBase() = base; }
QString wikiUrl(const QString& topic) { return wikiBase() + QStringLiteral("#/") + topic; }

static std::function<bool(const QUrl&)>& wikiOpener() {
  // The opener lives in a function-local static, built on first use with the system browser as the
  // default.
  static std::function<bool(const QUrl&)> open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return open;
}

void setWikiOpener(std::function<bool(const QUrl&)> opener) {
  // Passing an empty function restores the default opener.
  wikiOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

static std::function<void(const QString&)>& wikiFailureReporter() {
  static std::function<void(const QString&)> report;
  return report;
}

void setWikiFailureReporter(std::function<void(const QString&)> report) { wikiFailureReporter() = std::move(report); }

namespace {

bool wikiFailed(const QString& why) {
  spdlog::warn("help wiki not opened: {}", why.toStdString());
  // The failure is always logged; the reporter is called only once one has been set. Returning
  // false lets callers write return wikiFailed(...).
  if (wikiFailureReporter()) wikiFailureReporter()(why);
  return false;
}

bool openWiki(const QUrl& url) {
  // An empty base is checked before the scheme, so an unconfigured wiki gets its own message.
  if (wikiBase().isEmpty()) return wikiFailed(QStringLiteral("帮助中心地址未配置"));
  if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
    return wikiFailed(QStringLiteral("帮助中心地址不是网页地址"));
  // A failure is reported only when the opener itself returns false.
  return wikiOpener()(url) || wikiFailed(QStringLiteral("无法打开帮助中心"));
}

}  // namespace

bool showWikiTip(const QString& topic) { return openWiki(QUrl(wikiUrl(topic))); }

bool showHelpCentre() { return openWiki(QUrl(wikiBase())); }

WikiTip::WikiTip(const QString& wikiKey, QWidget* parent) : QToolButton(parent), key_(wikiKey) {
  setAutoRaise(true);
  setIcon(paint::outlineIcon(paint::OutlineMark::Help, paint::secondary(this), 14));
  setIconSize({14, 14});
  setMinimumSize(16, 16);
  setStyleSheet(QStringLiteral("QToolButton{border:none;margin-left:2px;}"));
  setCursor(Qt::PointingHandCursor);
  connect(this, &QToolButton::clicked, this, [this] { showWikiTip(key_); });
}

void WikiTip::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange)
    setIcon(paint::outlineIcon(paint::OutlineMark::Help, paint::secondary(this), 14));
}

}  // namespace velkan
