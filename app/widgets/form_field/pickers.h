#pragma once
// Date and time pickers as dialogs over the root window. Each completes with the picked
// QDate or QTime, or an empty value when the user cancelled (or tapped outside, or pressed
// Escape). Each opens with the focus on the value it shows: the arrows move it, Enter takes it.
//
//   form::pickDate(initial, first, last).then(this, [this](QVariant picked) { ... });

#include <QDate>
#include <QFrame>
#include <QFuture>
#include <QTime>
#include <QVariant>

class QCalendarWidget;
class QPushButton;
class QTimeEdit;

namespace velkan::form {

class DatePicker : public QFrame {
  Q_OBJECT
 public:
  DatePicker(QDate initial, QDate first, QDate last);
  QCalendarWidget* calendar() const { return calendar_; }
  QPushButton* okButton() const { return ok_; }
  void accept();
  void cancel();

 private:
  QCalendarWidget* calendar_;
  QPushButton* ok_;
};

class TimePicker : public QFrame {
  Q_OBJECT
 public:
  explicit TimePicker(QTime initial);
  QTimeEdit* editor() const { return editor_; }
  QPushButton* okButton() const { return ok_; }
  void accept();
  void cancel();

 private:
  QTimeEdit* editor_;
  QPushButton* ok_;
};

QFuture<QVariant> pickDate(QDate initial, QDate first, QDate last);
QFuture<QVariant> pickTime(QTime initial);

}  // namespace velkan::form
