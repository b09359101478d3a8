#include "widgets/form_field/pickers.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "framework/overlay.h"
#include "framework/page.h"

namespace velkan::form {
namespace {

// The dialog's panel: content above, 取消 and 确定 at the end of a row below; returns 确定.
QPushButton* frame(QFrame* panel, QWidget* content, const std::function<void()>& accept,
                   const std::function<void()>& cancel) {
  panel->setObjectName(QStringLiteral("pickerPanel"));
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setStyleSheet(QStringLiteral("#pickerPanel{background:palette(window);border-radius:12px;}"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(16, 16, 16, 12);
  column->addWidget(content);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* no = new QPushButton(QStringLiteral("取消"));
  auto* yes = new QPushButton(QStringLiteral("确定"));
  for (QPushButton* b : {no, yes}) {
    b->setProperty("flat", true);
    b->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(b);
  }
  QObject::connect(no, &QPushButton::clicked, panel, cancel);
  QObject::connect(yes, &QPushButton::clicked, panel, accept);
  column->addLayout(buttons);
  return yes;
}

// Opens `panel` over the window with the focus on `value`, the view of the value it opens at, so
// that the keys go on from there; Enter that no view there takes presses `ok`. Closed, the dialog
// gives the focus back to the field that opened it.
QFuture<QVariant> showPicker(QFrame* panel, QWidget* value, QPushButton* ok) {
  auto* overlay = new Overlay(panel, Overlay::Placement::Center, true);
  overlay->setDefaultButton(ok);
  value->setFocus(Qt::OtherFocusReason);
  return overlay->result();
}

}  // namespace

DatePicker::DatePicker(QDate initial, QDate first, QDate last) {
  calendar_ = new QCalendarWidget;
  calendar_->setDateRange(first, last);
  calendar_->setSelectedDate(initial);
  calendar_->setGridVisible(false);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  ok_ = frame(
      this, calendar_, [this] { accept(); }, [this] { cancel(); });
  connect(calendar_, &QCalendarWidget::activated, this, &DatePicker::accept);
}

void DatePicker::accept() { pop(this, calendar_->selectedDate()); }
void DatePicker::cancel() { pop(this); }

TimePicker::TimePicker(QTime initial) {
  editor_ = new QTimeEdit(initial);
  editor_->setDisplayFormat(QStringLiteral("HH:mm"));
  QFont big = editor_->font();
  big.setPixelSize(24);
  editor_->setFont(big);
  ok_ = frame(
      this, editor_, [this] { accept(); }, [this] { cancel(); });
}

void TimePicker::accept() {
  const QTime t = editor_->time();
  pop(this, QTime(t.hour(), t.minute()));
}
void TimePicker::cancel() { pop(this); }

QFuture<QVariant> pickDate(QDate initial, QDate first, QDate last) {
  auto* picker = new DatePicker(initial, first, last);
  return showPicker(picker, picker->calendar(), picker->okButton());
}

QFuture<QVariant> pickTime(QTime initial) {
  auto* picker = new TimePicker(initial);
  return showPicker(picker, picker->editor(), picker->okButton());
}

}  // namespace velkan::form
