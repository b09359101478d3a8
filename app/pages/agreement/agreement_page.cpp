/*
 * Builds a page that shows one legal document: the copy bundled in the app's resources is set at
 * construction, and when a base web address is known the same path is fetched from it and replaces
 * the bundled copy only if the reply is a non-empty HTML page with status 200. A stacked layout
 * shows grey placeholder bars while that request is outstanding and the browser afterwards.
 * File-local statics hold the base address, the time-out and the link opener, which the setters
 * replace; every change of the shown text emits changed.
 */
#include "pages/agreement/agreement_page.h"

#include <spdlog/spdlog.h>

#include <QDesktopServices>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "widgets/app_bar.h"

namespace velkan {
namespace {

// The flag is kept apart from the string so that setting an empty base turns the web copy off even
// when the environment variable names one.
QString& baseOverride() {
  static QString base;
  return base;
}
bool& baseOverridden() {
  static bool set = false;
  return set;
}
int& webTimeoutMs() {
  static int ms = AgreementPage::kWebTimeoutMs;
  return ms;
}
std::function<void(const QUrl&)>& linkOpener() {
  static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return opener;
}

// Grey bars in the shape of a document, shown until the web copy has answered.
class Skeleton : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 24));
    // Bars are 14 px high, every 28 px from y = 16, drawn while the top of the next plus 16 still
    // fits; widths cycle through ten fractions of the width less 32 px, so in a widget 332 px wide
    // the first bar is 0.4 × 300 = 120 px.
    int y = 16;
    const int w = width() - 32;
    const double widths[] = {0.4, 1.0, 0.95, 0.85, 1.0, 0.6, 0.3, 1.0, 0.9, 0.7};
    for (int i = 0; y + 16 < height(); ++i, y += 28) p.drawRoundedRect(16, y, int(w * widths[i % 10]), 14, 4, 4);
  }
};

// Documents show only their own text: nothing they name is fetched from disk or network.
class DocumentBrowser : public QTextBrowser {
 public:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

bool isHtmlReply(QNetworkReply* reply, const QByteArray& body) {
  // The content type is lowered first, so "Text/HTML; charset=utf-8" passes, while "text/plain" or
  // a blank body of any type does not.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
  return status == 200 && !body.trimmed().isEmpty() &&
         (type.startsWith(QLatin1String("text/html")) || type.startsWith(QLatin1String("application/xhtml+xml")));
}

}  // namespace

QString legalBaseUrl() {
  if (baseOverridden()) return baseOverride();
  return QString::fromUtf8(qgetenv("VELKAN_LEGAL_BASE_URL"));
}

void setLegalBaseUrl(const QString& base) {
  baseOverride() = base;
  baseOverridden() = true;
}

void setLegalWebTimeout(int ms) { webTimeoutMs() = ms; }

void setLinkOpener(std::function<void(const QUrl&)> opener) { linkOpener() = std::move(opener); }

AgreementPage::AgreementPage(QString file, QString title, QWidget* parent)
    : Page(parent),
      file_(std::move(file)),
      title_(std::move(title)),
      skeleton_(new Skeleton),
      browser_(new DocumentBrowser),
      network_(new QNetworkAccessManager(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(title_));
  auto* body = new QWidget;
  body_ = new QStackedLayout(body);
  body_->addWidget(skeleton_);
  body_->addWidget(browser_);
  column->addWidget(body, 1);

  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  browser_->setFrameShape(QFrame::NoFrame);
  // The app's input-field border is not for a document that fills the page.
  browser_->setStyleSheet(QStringLiteral("QTextBrowser{border:none;border-radius:0;padding:0;}"));
  browser_->document()->setDocumentMargin(16);
  connect(browser_, &QTextBrowser::anchorClicked, this, &AgreementPage::openLink);

  const QString path = QStringLiteral("legal/") + file_;
  QFile shipped(QStringLiteral(":/assets/") + path);
  if (shipped.open(QIODevice::ReadOnly)) {
    setHtml(QString::fromUtf8(shipped.readAll()));
  } else {
    // The page goes on with empty text, which a web copy can still replace.
    spdlog::warn("legal document {} is not shipped with the app", file_.toStdString());
  }

  const QString base = legalBaseUrl();
  // With no base there is nothing to wait for, so the browser shows at once, empty if nothing was
  // shipped.
  if (base.isEmpty()) {
    loading_ = false;
  } else {
    QNetworkRequest request(QUrl(base + QStringLiteral("/") + path));
    request.setTransferTimeout(webTimeoutMs());
    QNetworkReply* reply = network_->get(request);
    // The transfer time-out only notices silence; a server that trickles must end in time too.
    auto* deadline = new QTimer(reply);
    // The timer is a child of the reply, so it goes when the reply is deleted; its abort makes the
    // reply finish with an error, which webReplied handles like any other failure.
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(webTimeoutMs());
    connect(reply, &QNetworkReply::finished, this, [this, reply] { webReplied(reply); });
  }
  body_->setCurrentWidget(loading_ ? skeleton_ : static_cast<QWidget*>(browser_));
}

void AgreementPage::webReplied(QNetworkReply* reply) {
  // Deferred deletion, because this runs from the reply's own finished signal.
  reply->deleteLater();
  loading_ = false;
  const QByteArray body = reply->readAll();
  if (reply->error() == QNetworkReply::NoError && isHtmlReply(reply, body)) {
    webReplaced_ = true;
    setHtml(QString::fromUtf8(body));
  } else {
    // The shipped copy stays: an error page or a plain-text answer is no document.
    spdlog::info("web copy of {} not used: {}", file_.toStdString(),
                 reply->error() == QNetworkReply::NoError
                     ? "status " + std::to_string(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
                     : reply->errorString().toStdString());
  }
  // Whatever the outcome, loading is over and the browser replaces the skeleton, showing either
  // the web copy or the shipped one.
  body_->setCurrentWidget(browser_);
  emit changed();
}

void AgreementPage::setHtml(const QString& html) {
  html_ = html;
  browser_->setHtml(html);
  emit changed();
}

void AgreementPage::openLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // Schemes such as file or mailto are logged and dropped; only web addresses reach the opener.
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
    spdlog::warn("link not opened, only web addresses are: {}", url.toString().toStdString());
    return;
  }
  linkOpener()(url);
}

const QList<LegalDocument>& loginAgreements() {
  // Each entry is the resource file name, the page title and the link text of the agreement row;
  // the list is built once on first call and shared.
  static const QList<LegalDocument> docs = {
      {QStringLiteral("服务协议.html"), QStringLiteral("Orbenta用户服务协议"),
       QStringLiteral("《Orbenta用户服务协议》")},
      {QStringLiteral("隐私政策.html"), QStringLiteral("隐私政策"), QStringLiteral("《隐私政策》")},
      {QStringLiteral("免责声明.html"), QStringLiteral("免责声明"), QStringLiteral("《免责声明》")},
  };
  return docs;
}

}  // namespace velkan
