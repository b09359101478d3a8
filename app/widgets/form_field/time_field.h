#pragma once
// A time of day "HH:mm" bound to a string field: read-only text that opens a time picker, and
// a clear button while it holds a time.
//
//   new TimeField(&strategy, "StartHour", {.label = "开始", .initialTime = "00:00"});

#include <QWidget>
#include <string_view>

#include "widgets/form_field/bound_field.h"

class QLineEdit;
class QToolButton;

namespace velkan::form {

struct TimeFieldOptions {
  QString label{};
  QString hint{};
  // Where the picker opens, "HH:mm".
  QString initialTime = QStringLiteral("00:00");
};

class TimeField : public QWidget {
  Q_OBJECT
 public:
  using Options = TimeFieldOptions;

  TimeField(google::protobuf::Message* message, std::string_view field, Options options = {},
            QWidget* parent = nullptr);
  QString text() const;
  QLineEdit* input() const { return input_; }
  QToolButton* clearButton() const { return clear_; }
  int tag() const { return bound_.tag(); }
  void setMessage(google::protobuf::Message* message) { bound_.setMessage(message); }
  void pickTime();

 private:
  void showTime(const QString& text);

  BoundField bound_;
  Options options_;
  QLineEdit* input_;
  QToolButton* clear_;
};

}  // namespace velkan::form
