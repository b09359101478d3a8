#pragma once
// One legal document as formatted text. The copy shipped with the app shows at once; the
// publisher's web copy replaces it when it arrives in time.
//
//   velkan::to(this, new velkan::AgreementPage("隐私政策.html", "隐私政策"));

#include <QNetworkAccessManager>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

#include "framework/page.h"

class QNetworkReply;

namespace velkan {

// The publisher's web site (no built-in value): the environment's VELKAN_LEGAL_BASE_URL unless
// set here. Empty means there is no web copy to ask for.
QString legalBaseUrl();
void setLegalBaseUrl(const QString& base);
// How long the web copy may take in all (AgreementPage::kWebTimeoutMs unless a test shortens it).
void setLegalWebTimeout(int ms);
// How links inside a document are opened (the system's browser unless a test replaces it).
void setLinkOpener(std::function<void(const QUrl&)> opener);

class AgreementPage : public Page {
  Q_OBJECT
 public:
  static constexpr int kWebTimeoutMs = 8000;

  AgreementPage(QString file, QString title, QWidget* parent = nullptr);
  const QString& file() const { return file_; }
  const QString& title() const { return title_; }
  bool loading() const { return loading_; }
  const QString& html() const { return html_; }
  QTextBrowser* browser() const { return browser_; }
  // What a tap on a link does.
  void openLink(const QUrl& url);

 signals:
  void changed();

 private:
  void webReplied(QNetworkReply* reply);
  void setHtml(const QString& html);

  QString file_;
  QString title_;
  bool loading_ = true;
  bool webReplaced_ = false;
  QString html_;
  QStackedLayout* body_;
  QWidget* skeleton_;
  QTextBrowser* browser_;
  QNetworkAccessManager* network_;
};

// The documents a user accepts before logging in or registering.
struct LegalDocument {
  QString file;
  QString title;
  QString link;
};
const QList<LegalDocument>& loginAgreements();

}  // namespace velkan
