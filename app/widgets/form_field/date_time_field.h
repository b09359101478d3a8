#pragma once
// A date, or a date and time of day, bound to a field of a message: read-only text that opens
// a date picker (and then a time picker). Written as whole seconds since the epoch (Int64) or
// through the caller's converter. The fields hold market times (back-test periods, trading
// hours): shown and picked on the exchanges' clock, whatever the machine's zone.
//
//   new DateTimeField(&backTest, "StartTime", {.label = "开始时间", .withTime = true});
//   new DateTimeField(&query, "TradingDay", {.clearable = true, .converter = toDayText});

#include <QDateTime>
#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

#include "widgets/form_field/bound_field.h"

class QLineEdit;
class QToolButton;

namespace velkan::form {

struct DateTimeFieldOptions {
  QString label{};
  QString hint{};
  bool withTime = false;
  bool clearable = false;
  // Makes the written value from the picked time; nothing means the default (Int64 seconds).
  std::function<std::optional<FieldValue>(const QDateTime&)> converter{};
  std::optional<QFont> style{};
  std::function<void(const QDateTime&)> onChanged{};
};

class DateTimeField : public QWidget {
  Q_OBJECT
 public:
  using Options = DateTimeFieldOptions;

  DateTimeField(google::protobuf::Message* message, std::string_view field, Options options = {},
                QWidget* parent = nullptr);

  // The epoch as a local time: no time at all.
  static QDateTime emptyTime();

  QString text() const;
  QDateTime initialDate() const { return initialDate_; }
  QLineEdit* input() const { return input_; }
  QToolButton* clearButton() const { return clear_; }
  int tag() const { return bound_.tag(); }

  // A new configuration: when the new message holds another Int64 other than 0 than the old
  // one, the pickers and the text follow it.
  void setMessage(google::protobuf::Message* message);

  void setText(const QDateTime& t);
  void pickDateTime();
  void update(const QDateTime& t);
  FieldValue defaultConvert(const QDateTime& t) const;

 private:
  // The Int64 other than 0 that the message holds, if any.
  std::optional<std::int64_t> storedSeconds() const;
  void followStored();

  BoundField bound_;
  Options options_;
  QDateTime initialDate_;
  QLineEdit* input_;
  QToolButton* clear_;
};

}  // namespace velkan::form
