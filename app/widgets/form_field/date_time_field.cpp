#include "widgets/form_field/date_time_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "utils/format/format.h"

#include "widgets/form_field/pickers.h"
#include "widgets/form_field/field_layout.h"

namespace velkan::form {

DateTimeField::DateTimeField(google::protobuf::Message* message, std::string_view field, Options options,
                             QWidget* parent)
    : QWidget(parent),
      bound_(message, field),
      options_(std::move(options)),
      initialDate_(QDateTime::currentDateTime().toTimeZone(exchangeTimeZone())) {
  QVBoxLayout* column = labelledColumn(this, options_.label);
  const PickerRow row = pickerRow(options_.hint, [this] { pickDateTime(); });
  input_ = row.input;
  clear_ = row.clear;
  if (options_.style) input_->setFont(*options_.style);
  clear_->hide();
  column->addLayout(row.row);
  connect(clear_, &QToolButton::clicked, this, [this] { update(emptyTime()); });
  // Read once the first frame is drawn, as the pickers' starting point and the text.
  QTimer::singleShot(0, this, [this] { followStored(); });
}

QDateTime DateTimeField::emptyTime() { return QDateTime::fromMSecsSinceEpoch(0); }

QString DateTimeField::text() const { return input_->text(); }

std::optional<std::int64_t> DateTimeField::storedSeconds() const {
  const FieldValue v = bound_.read();
  if (const auto* s = std::get_if<std::int64_t>(&v); s && *s != 0) return *s;
  return std::nullopt;
}

void DateTimeField::followStored() {
  if (auto s = storedSeconds()) {
    initialDate_ = QDateTime::fromSecsSinceEpoch(*s, exchangeTimeZone());
    setText(initialDate_);
  }
}

void DateTimeField::setMessage(google::protobuf::Message* message) {
  const FieldValue before = bound_.read();
  bound_.setMessage(message);
  if (bound_.read() != before && storedSeconds()) followStored();
}

void DateTimeField::setText(const QDateTime& t) {
  QString text;
  if (t != emptyTime()) {
    // The date pattern "yMd" of zh_CN: 2024/3/5; a time of day follows as 09:30.
    const QDate d = t.date();
    text = QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day());
    if (options_.withTime) text += t.time().toString(QStringLiteral(" HH:mm"));
  }
  input_->setText(text);
  clear_->setVisible(options_.clearable && !text.isEmpty());
}

void DateTimeField::pickDateTime() {
  const QDate last = QDate::currentDate().addDays(36500);
  // No context object for the continuations: Qt requires one to outlive the picker, and the
  // form may close under an open picker. They run where the picker closes, on this thread,
  // and the guard drops an answer that comes after the field has gone.
  QPointer<DateTimeField> self(this);
  pickDate(initialDate_.date(), QDate(1900, 1, 1), last).then([self](const QVariant& day) {
    if (!self || !day.isValid()) return;
    const QDate picked = day.toDate();
    if (!self->options_.withTime) {
      self->update(picked.startOfDay(exchangeTimeZone()));
      return;
    }
    const QTime at(self->initialDate_.time().hour(), self->initialDate_.time().minute());
    pickTime(at).then([self, picked](const QVariant& time) {
      // A cancelled time drops the picked day too.
      if (!self || !time.isValid()) return;
      self->update(QDateTime(picked, time.toTime(), exchangeTimeZone()));
    });
  });
}

void DateTimeField::update(const QDateTime& t) {
  setText(t);
  std::optional<FieldValue> value;
  if (options_.converter) value = options_.converter(t);
  bound_.write(value ? *value : defaultConvert(t));
  if (options_.onChanged) options_.onChanged(t);
}

FieldValue DateTimeField::defaultConvert(const QDateTime& t) const {
  if (t == emptyTime()) return std::int64_t{0};
  // Whole seconds, rounded down also before the epoch.
  const qint64 ms = t.toMSecsSinceEpoch();
  return static_cast<std::int64_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

}  // namespace velkan::form
