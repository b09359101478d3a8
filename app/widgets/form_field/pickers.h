#pragma once
// Date and time pickers as dialogs over the root window. Each completes with the picked
// QDate or QTime, or an empty value when the user cancelled (or tapped outside).
//
//   form::pickDate(initial, first, last).then(this, [this](QVariant picked) { ... });

#include <QDate>
#include <QFrame>
#include <QFuture>
#include <QTime>
#include <QVariant>

class QCalendarWidget;
class QTimeEdit;

namespace velkan::form {

class DatePicker : public QFrame {
  Q_OBJECT
 public:
  DatePicker(QDate initial, QDate first, QDate last);
  QCalendarWidget* calendar() const { return calendar_; }
  void accept();
  void cancel();

 private:
  QCalendarWidget* calendar_;
};

class TimePicker : public QFrame {
  Q_OBJECT
 public:
  explicit TimePicker(QTime initial);
  QTimeEdit* editor() const { return editor_; }
  void accept();
  void cancel();

 private:
  QTimeEdit* editor_;
};

QFuture<QVariant> pickDate(QDate initial, QDate first, QDate last);
QFuture<QVariant> pickTime(QTime initial);

}  // namespace velkan::form
