/*
 * The contact page reads the contact texts from the settings store through ContactInfo. Each
 * configured text goes into a selectable rich-text label, with the e-mail and phones as links, and
 * then whichever QR code images exist are added. Every link tap goes through one replaceable
 * opener, which by default hands the address to the desktop.
 */
#include "pages/settings/contact_page.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "assets/assets.h"
#include "framework/storage.h"
#include "widgets/app_bar.h"

namespace velkan {
namespace {

std::function<void(const QUrl&)>& opener() {
  // A function-local static: set up once, then replaced for the whole process by setLinkOpener.
  static std::function<void(const QUrl&)> open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return open;
}

QLabel* selectable(const QString& html) {
  auto* label = new QLabel(html);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // Qt's own link opening is off so that taps reach opener() through linkActivated.
  label->setOpenExternalLinks(false);
  QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { opener()(QUrl(link)); });
  return label;
}

QString link(const QString& scheme, const QString& text) {
  // Everything but letters, digits, -._~ and the kept @ and + is percent-encoded in the address,
  // while the shown text is HTML-escaped; "010 1234" as a tel link becomes href "tel:010%201234"
  // showing 010 1234.
  const QString target = QString::fromLatin1(QUrl::toPercentEncoding(text, "@+"));
  return QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(scheme, target, text.toHtmlEscaped());
}

// A QR code 200 wide with its caption in the hint colour 4 below it.
QWidget* qrCode(const QString& asset, const QString& caption) {
  const QString path = assetPath(asset);
  // A missing image gives nullptr, and the caller then adds neither the code nor the spacing after
  // it.
  if (!QFile::exists(path)) return nullptr;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* image = new QLabel;
  image->setPixmap(QPixmap(path).scaledToWidth(200, Qt::SmoothTransformation));
  column->addWidget(image, 0, Qt::AlignLeft);
  auto* text = new QLabel(caption);
  QPalette hint = text->palette();
  hint.setColor(QPalette::WindowText, hint.color(QPalette::PlaceholderText));
  text->setPalette(hint);
  column->addWidget(text, 0, Qt::AlignLeft);
  return box;
}

}  // namespace

ContactInfo ContactInfo::fromStorage() {
  QSettings& s = storage();
  ContactInfo info;
  info.company = s.value(QStringLiteral("contact-company")).toString();
  info.address = s.value(QStringLiteral("contact-address")).toString();
  info.email = s.value(QStringLiteral("contact-email")).toString();
  // The phones are split on commas and trimmed, with empty pieces dropped: " 1, ,2" gives 1 and 2,
  // and an absent key gives no phones.
  for (const QString& phone : s.value(QStringLiteral("contact-phones")).toString().split(QLatin1Char(',')))
    if (!phone.trimmed().isEmpty()) info.phones << phone.trimmed();
  return info;
}

void ContactPage::setLinkOpener(std::function<void(const QUrl&)> open) { opener() = std::move(open); }

ContactPage::ContactPage(QWidget* parent) : Page(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(new AppBar(QStringLiteral("联系我们")));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(4);

  // What the deployment did not configure is left out rather than shown as a bare label.
  const ContactInfo info = ContactInfo::fromStorage();
  // where covers company and address, and reach covers e-mail and phones; the 16 gap between the
  // two groups is added only when both have something.
  const bool where = !info.company.isEmpty() || !info.address.isEmpty();
  const bool reach = !info.email.isEmpty() || !info.phones.isEmpty();
  // Stored text is escaped before it goes into a rich-text label.
  if (!info.company.isEmpty()) column->addWidget(selectable(info.company.toHtmlEscaped()));
  if (!info.address.isEmpty())
    column->addWidget(selectable(QStringLiteral("中国公司地址：") + info.address.toHtmlEscaped()));
  if (where && reach) column->addSpacing(16);
  if (!info.email.isEmpty()) column->addWidget(selectable(QStringLiteral("邮箱：") + link("mailto", info.email)));
  if (!info.phones.isEmpty()) {
    QStringList phones;
    for (const QString& phone : info.phones) phones << link(QStringLiteral("tel"), phone);
    column->addWidget(selectable(QStringLiteral("客服电话：") + phones.join(QStringLiteral("，"))));
  }
  // The not-configured note appears only when all four values are empty.
  if (!where && !reach) {
    auto* none = new QLabel(QStringLiteral("未配置联系方式"));
    none->setObjectName(QStringLiteral("contactNotConfigured"));
    QPalette hint = none->palette();
    hint.setColor(QPalette::WindowText, hint.color(QPalette::PlaceholderText));
    none->setPalette(hint);
    column->addWidget(none);
  }
  column->addSpacing(32);
  if (QWidget* qr = qrCode(QStringLiteral("qrcode-wechat.png"), QStringLiteral("公众号"))) {
    column->addWidget(qr);
    column->addSpacing(16);
  }
  if (QWidget* qr = qrCode(QStringLiteral("qrcode-wechat-cs.png"), QStringLiteral("企业微信客服")))
    column->addWidget(qr);
  column->addStretch();
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
}

}  // namespace velkan
