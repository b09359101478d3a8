#pragma once
// A text input bound to a string field of a message; every edit is written at once.
//
//   new EditField(&transfer, "FundPassword", {.label = "资金密码", .maxLines = 1,
//                                             .keyboardType = EditKeyboard::VisiblePassword});

#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

#include "widgets/form_field/bound_field.h"
#include "widgets/form_field/text_controller.h"

class QLineEdit;
class QPlainTextEdit;

namespace velkan::form {

// The kind of text input.
enum class EditKeyboard { Text, Phone, VisiblePassword };

struct EditFieldOptions {
  QString label{};
  QString hint{};
  TextController* controller = nullptr;
  // Without it the input has no line limit and grows with its text.
  std::optional<int> maxLines{};
  EditKeyboard keyboardType = EditKeyboard::Text;
  QWidget* suffixIcon = nullptr;
  std::optional<QFont> style{};
  std::function<void(const QString&)> onChanged{};
};

class EditField : public QWidget {
  Q_OBJECT
 public:
  using Keyboard = EditKeyboard;
  using Options = EditFieldOptions;

  EditField(google::protobuf::Message* message, std::string_view field, Options options = {},
            QWidget* parent = nullptr);

  TextController* text() const { return text_; }
  int tag() const { return bound_.tag(); }
  void setMessage(google::protobuf::Message* message) { bound_.setMessage(message); }
  // The input: a QLineEdit for one line, else a QPlainTextEdit.
  QWidget* input() const { return input_; }
  // The text from the message, when it holds one.
  void updateText();
  void onChanged(const QString& text);

 private:
  void showText(const QString& text);
  void fitHeight();

  BoundField bound_;
  Options options_;
  TextController* text_;
  QWidget* input_;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* block_ = nullptr;
};

}  // namespace velkan::form
