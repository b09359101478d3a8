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
  static std::function<bool(const QUrl&)> open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return open;
}

void setWikiOpener(std::function<bool(const QUrl&)> opener) {
  wikiOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

namespace {

bool openWiki(const QUrl& url) {
  if (wikiBase().isEmpty() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    spdlog::warn("help wiki address not configured or not a web address");
    return false;
  }
  return wikiOpener()(url);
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
