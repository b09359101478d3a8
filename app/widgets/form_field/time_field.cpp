#include "widgets/form_field/time_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/form_field/pickers.h"

namespace velkan::form {

TimeField::TimeField(google::protobuf::Message* message, std::string_view field, Options options, QWidget* parent)
    : QWidget(parent), bound_(message, field), options_(std::move(options)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (!options_.label.isEmpty()) {
    auto* label = new QLabel(options_.label);
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
  }
  auto* row = new QHBoxLayout;
  input_ = new QLineEdit;
  input_->setReadOnly(true);
  input_->setPlaceholderText(options_.hint);
  input_->setCursor(Qt::PointingHandCursor);
  input_->installEventFilter(this);
  row->addWidget(input_, 1);
  clear_ = new QToolButton;
  clear_->setText(QStringLiteral("×"));
  clear_->setAutoRaise(true);
  clear_->setCursor(Qt::PointingHandCursor);
  row->addWidget(clear_);
  column->addLayout(row);
  connect(clear_, &QToolButton::clicked, this, [this] {
    showTime({});
    bound_.clear();
  });
  const FieldValue v = bound_.read();
  const auto* s = std::get_if<std::string>(&v);
  showTime(s ? QString::fromStdString(*s) : QString());
}

QString TimeField::text() const { return input_->text(); }

void TimeField::showTime(const QString& text) {
  input_->setText(text);
  clear_->setVisible(!text.isEmpty());
}

void TimeField::pickTime() {
  QTime at = QTime::fromString(options_.initialTime, QStringLiteral("H:m"));
  if (!at.isValid()) at = QTime(0, 0);
  QPointer<TimeField> self(this);
  form::pickTime(at).then(this, [self](const QVariant& picked) {
    if (!self || !picked.isValid()) return;
    const QString text = picked.toTime().toString(QStringLiteral("HH:mm"));
    self->showTime(text);
    self->bound_.write(text.toStdString());
  });
}

bool TimeField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_ && event->type() == QEvent::MouseButtonRelease) pickTime();
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkan::form
