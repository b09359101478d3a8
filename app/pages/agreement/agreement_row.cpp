#include "pages/agreement/agreement_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/page.h"
#include "pages/agreement/agreement_page.h"
#include "widgets/flow_layout.h"
#include "widgets/focus_ring.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

// One document's link: its text in the accent colour, clear of the ring that marks it when the
// keyboard comes to it.
class AgreementLink : public QWidget {
 public:
  AgreementLink(const QString& text, std::function<void()> open) : text_(text) {
    setObjectName(QStringLiteral("agreementLink"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    makeTapTarget(this, std::move(open));
  }
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(text_) + 2 * kFocusRingWidth, fontMetrics().height() + 2 * kFocusRingWidth};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Highlight));
    p.drawText(rect().marginsRemoved(QMargins(kFocusRingWidth, kFocusRingWidth, kFocusRingWidth, kFocusRingWidth)),
               Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  QString text_;
};

// Words of the sentence between the links, on the links' line.
QLabel* words(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  label->setContentsMargins(0, kFocusRingWidth, 0, kFocusRingWidth);
  return label;
}

}  // namespace

AgreementRow::AgreementRow(Rx<bool>& agreed, QWidget* parent) : AgreementRow(agreed, loginAgreements(), parent) {}

AgreementRow::AgreementRow(Rx<bool>& agreed, QList<LegalDocument> documents, QWidget* parent)
    : QWidget(parent), agreed_(agreed), documents_(std::move(documents)), box_(new QCheckBox) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  // The box level with the sentence's first line.
  auto* boxColumn = new QVBoxLayout;
  boxColumn->setContentsMargins(0, 0, 0, 0);
  const int lineHeight = fontMetrics().height() + 2 * kFocusRingWidth;
  boxColumn->addSpacing(std::max(0, (lineHeight - box_->sizeHint().height()) / 2));
  boxColumn->addWidget(box_);
  boxColumn->addStretch();
  row->addLayout(boxColumn);
  setCursor(Qt::PointingHandCursor);

  // The sentence wraps between its words and its links, each link whole.
  auto* sentence = new QWidget;
  auto* flow = new FlowLayout(sentence, 0, 0);
  flow->setContentsMargins(0, 0, 0, 0);
  text_ = words(QStringLiteral("我已阅读并接受"));
  flow->addWidget(text_);
  for (const auto& doc : documents_) {
    if (!links_.isEmpty()) flow->addWidget(words(QStringLiteral("、")));
    auto* link = new AgreementLink(doc.link, [this, file = doc.file] { openDocument(file); });
    flow->addWidget(link);
    links_ << link;
  }
  row->addWidget(sentence, 1);

  connect(box_, &QCheckBox::clicked, this, [this](bool checked) { agreed_.set(checked); });
  watch(
      this, [this] { box_->setChecked(agreed_()); }, agreed_);
}

void AgreementRow::openDocument(const QString& file) {
  for (const auto& doc : documents_)
    if (doc.file == file) to(this, new AgreementPage(doc.file, doc.title));
}

void AgreementRow::mouseReleaseEvent(QMouseEvent* event) {
  // Taps on the words and beside them reach the row; the links keep theirs.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) agreed_.set(!agreed_());
  QWidget::mouseReleaseEvent(event);
}

}  // namespace velkan
