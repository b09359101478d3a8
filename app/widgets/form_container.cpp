#include "widgets/form_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/page.h"
#include "widgets/widgets.h"

namespace velkan {

FormContainer::FormContainer(QList<QWidget*> children, QWidget* parent) : QWidget(parent), frame_(new QFrame) {
  frame_->setObjectName(QStringLiteral("formCard"));
  rows_ = new QVBoxLayout(frame_);
  rows_->setSpacing(16);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame_, 0, Qt::AlignTop | Qt::AlignHCenter);
  for (QWidget* w : children) addRow(w);
  relayout();
}

void FormContainer::addRow(QWidget* row) { rows_->addWidget(row); }

void FormContainer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (window() != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
  relayout();
}

bool FormContainer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

void FormContainer::relayout() {
  const bool wide = lg(this);
  card_ = wide;
  auto* outer = static_cast<QHBoxLayout*>(layout());
  if (wide) {
    frame_->setFixedWidth(480);
    rows_->setContentsMargins(32, 48, 32, 24);
    frame_->setFrameShape(QFrame::StyledPanel);
    frame_->setStyleSheet(QStringLiteral(
        "#formCard{background:palette(base);border:1px solid palette(mid);border-radius:12px;}"));
    outer->setAlignment(frame_, Qt::AlignTop | Qt::AlignHCenter);
  } else {
    frame_->setMinimumWidth(0);
    frame_->setMaximumWidth(QWIDGETSIZE_MAX);
    rows_->setContentsMargins(0, 0, 0, 0);
    frame_->setFrameShape(QFrame::NoFrame);
    frame_->setStyleSheet({});
    outer->setAlignment(frame_, Qt::AlignTop);
  }
}

SubmitButton::SubmitButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), text_(text), spinner_(new Loading(this)) {
  setFixedHeight(40);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setDefault(true);
  spinner_->hide();
}

void SubmitButton::setBusy(bool busy) {
  busy_ = busy;
  setEnabled(!busy);
  setText(busy ? QString() : text_);
  spinner_->setVisible(busy);
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void SubmitButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

QWidget* titledScrollPage(QWidget* page, const QString& title, QWidget* content) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(title));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* inner = new QVBoxLayout(body);
  inner->setContentsMargins(16, 16, 16, 16);
  inner->addWidget(content);
  inner->addStretch();
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  return page;
}

void bindText(QLineEdit* edit, Rx<QString>& text) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [&text](const QString& now) { text.set(now); });
  watch(edit, [edit, &text] {
    if (edit->text() != text()) edit->setText(text());
  }, text);
}

QWidget* labeled(const QString& label, QWidget* input) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* caption = new QLabel(label);
  caption->setObjectName(QStringLiteral("fieldLabel"));
  column->addWidget(caption);
  column->addWidget(input);
  return box;
}

}  // namespace velkan
