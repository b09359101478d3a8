#include "pages/agreement/agreement_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>

#include "framework/page.h"
#include "pages/agreement/agreement_page.h"

namespace velkan {

AgreementRow::AgreementRow(Rx<bool>& agreed, QWidget* parent) : AgreementRow(agreed, loginAgreements(), parent) {}

AgreementRow::AgreementRow(Rx<bool>& agreed, QList<LegalDocument> documents, QWidget* parent)
    : QWidget(parent), agreed_(agreed), documents_(std::move(documents)), box_(new QCheckBox), text_(new QLabel) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(box_);
  row->addWidget(text_, 1);
  setCursor(Qt::PointingHandCursor);

  const QString link = palette().color(QPalette::Highlight).name();
  QString html = QStringLiteral("我已阅读并接受");
  QStringList links;
  for (const auto& doc : documents_)
    links << QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:none\">%3</a>")
                 .arg(doc.file.toHtmlEscaped(), link, doc.link.toHtmlEscaped());
  text_->setText(html + links.join(QStringLiteral("、")));
  text_->setTextFormat(Qt::RichText);
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  text_->installEventFilter(this);
  connect(text_, &QLabel::linkActivated, this, [this](const QString& file) {
    linkOpened_ = true;
    openDocument(file);
  });

  connect(box_, &QCheckBox::clicked, this, [this](bool checked) { agreed_.set(checked); });
  watch(
      this, [this] { box_->setChecked(agreed_()); }, agreed_);
}

void AgreementRow::openDocument(const QString& file) {
  for (const auto& doc : documents_)
    if (doc.file == file) to(this, new AgreementPage(doc.file, doc.title));
}

bool AgreementRow::eventFilter(QObject* watched, QEvent* event) {
  // The text keeps the releases it sees, for its links: it handles this one first, and when no
  // link opened the release toggles the box like one on the rest of the row.
  if (watched == text_ && event->type() == QEvent::MouseButtonRelease) {
    linkOpened_ = false;
    static_cast<QObject*>(text_)->event(event);
    const auto* release = static_cast<QMouseEvent*>(event);
    if (!linkOpened_ && release->button() == Qt::LeftButton && text_->rect().contains(release->position().toPoint()))
      agreed_.set(!agreed_());
    event->accept();  // handled here: the row must not toggle it a second time
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AgreementRow::mouseReleaseEvent(QMouseEvent* event) {
  // Taps on the text outside the links reach the row too.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) agreed_.set(!agreed_());
  QWidget::mouseReleaseEvent(event);
}

}  // namespace velkan
