/*
 * Lays out a centred, wrapping plain-text reason above a retry button. The button's clicks are
 * forwarded as the retry() signal.
 */
#include "widgets/load_failure.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velkan {

LoadFailure::LoadFailure(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setTextFormat(Qt::PlainText);  // a reason may hold the gateway's text
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignCenter);
  retry_ = new QPushButton(QStringLiteral("重试"), this);
  retry_->setObjectName(QStringLiteral("retryButton"));
  // The signal is connected straight to the signal, so listeners connect to the widget and never
  // to its button.
  connect(retry_, &QPushButton::clicked, this, &LoadFailure::retry);
  // The equal stretches above and below keep the text and button vertically centred at any height.
  column->addStretch(1);
  column->addWidget(text_);
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  column->addStretch(1);
}

void LoadFailure::setText(const QString& text) { text_->setText(text); }

QString LoadFailure::text() const { return text_->text(); }

}  // namespace velkan
