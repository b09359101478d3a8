/*
 * Builds EditField's input and keeps three copies of the text in step: the widget, the
 * TextController (the caller's when given) and the message's string field. User edits go into the
 * controller. Its changed signal shows the text in the widget and, through onChanged, writes it to
 * the message and calls the caller's handler. The multi-line input also sets its own height from
 * its line count.
 */
#include "widgets/form_field/edit_field.h"
#include "widgets/form_field/field_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

namespace velkan::form {

EditField::EditField(google::protobuf::Message* message, std::string_view field, Options options, QWidget* parent)
    : QWidget(parent), bound_(message, field), options_(std::move(options)) {
  // A caller's controller is used as it is; otherwise this widget makes and parents its own.
  text_ = options_.controller ? options_.controller : new TextController(this);
  QVBoxLayout* column = labelledColumn(this, options_.label);
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  // Only exactly 1 gives the one-line input; no maxLines, or any other count, gives the multi-line
  // editor.
  if (options_.maxLines == 1) {
    line_ = new QLineEdit;
    line_->setPlaceholderText(options_.hint);
    if (options_.keyboardType == EditKeyboard::VisiblePassword) line_->setEchoMode(QLineEdit::Password);
    if (options_.keyboardType == EditKeyboard::Phone) line_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // textEdited comes from typing only, so the setText in showText does not feed back into the
    // controller.
    connect(line_, &QLineEdit::textEdited, text_, &TextController::setText);
    input_ = line_;
  } else {
    block_ = new QPlainTextEdit;
    block_->setPlaceholderText(options_.hint);
    block_->setTabChangesFocus(true);
    block_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(block_, &QPlainTextEdit::textChanged, this, [this] {
      // setPlainText in showText also raises textChanged; the comparison keeps that echo from
      // going back into the controller.
      if (block_->toPlainText() != text_->text()) text_->setText(block_->toPlainText());
      fitHeight();
    });
    input_ = block_;
  }
  if (options_.style) input_->setFont(*options_.style);
  row->addWidget(input_, 1);
  if (options_.suffixIcon) row->addWidget(options_.suffixIcon);
  column->addLayout(row);

  connect(text_, &TextController::changed, this, [this](const QString& t) {
    showText(t);
    onChanged(t);
  });
  showText(text_->text());
  // Replaces the controller's text with the message's string when the field holds one.
  updateText();
  fitHeight();
}

void EditField::updateText() {
  // A message without the field set keeps whatever the controller already holds.
  if (!bound_.has()) return;
  const auto value = bound_.read();
  if (const auto* s = std::get_if<std::string>(&value)) text_->setText(QString::fromStdString(*s));
}

void EditField::showText(const QString& text) {
  if (line_ && line_->text() != text) line_->setText(text);
  if (block_ && block_->toPlainText() != text) block_->setPlainText(text);
}

void EditField::onChanged(const QString& text) {
  const auto value = bound_.read();
  const auto* current = std::get_if<std::string>(&value);
  const std::string next = text.toStdString();
  // The same text writes nothing and skips the caller's handler. A field that holds no string is
  // always written.
  if (current && *current == next) return;
  bound_.write(next);
  if (options_.onChanged) options_.onChanged(text);
}

void EditField::fitHeight() {
  if (!block_) return;
  // Grows with its text, up to maxLines when given.
  const int lines = std::max(1, block_->document()->lineCount());
  const int shown = options_.maxLines ? std::min(lines, *options_.maxLines) : lines;
  const QFontMetrics fm(block_->font());
  const QMargins m = block_->contentsMargins();
  // For 3 lines, a line spacing of 20, no contents margins and a document margin of 4: 3*20 + 0 +
  // 8 + 14 = 82 pixels.
  block_->setFixedHeight(shown * fm.lineSpacing() + m.top() + m.bottom() +
                         static_cast<int>(2 * block_->document()->documentMargin()) + 14);
}

}  // namespace velkan::form
