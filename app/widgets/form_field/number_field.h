#pragma once
// A number input with a minus button before it and a plus button after it, bound to a number
// field of a message. Every change of the text is written into the message at once.
//
//   new NumberField<double>(&order, "orderPrice", {.hint = "价格", .min = 0, .step = tick, .showZero = false});
//   new NumberField<std::int32_t>(&indicator, "Period", {.min = 1});   // whole numbers, truncated
//
// The buttons keep within min and max; typed text is written as typed. Text that is not a
// number writes 0. Once the first frame is drawn the field shows the value it read (unless
// showZero is false and it is 0), in full, and leaves the message as it was. While the input has
// the focus the mouse wheel and the Up and Down keys step like the buttons; without it the wheel
// scrolls the page. Tab comes to −, the input and + in that order; a click on − or + leaves the
// focus where it was.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>

#include "widgets/form_field/bound_field.h"
#include "widgets/form_field/number_text.h"
#include "widgets/form_field/text_controller.h"

class QLineEdit;
class QToolButton;

namespace velkan::form {

class NumberFieldState;

// Where the step buttons start on a field that holds 0: a fixed number, or one read at each
// press (the order form's live buy price); none starts from 0, unless the start is required:
// then a press finds nothing to step from and does nothing.
class StepStart {
 public:
  StepStart() = default;
  StepStart(double value) : read_([value] { return std::optional<double>(value); }) {}
  template <class F>
  requires std::is_invocable_r_v<std::optional<double>, F> StepStart(F read) : read_(std::move(read)) {}
  template <class F>
  requires std::is_invocable_r_v<std::optional<double>, F>
  static StepStart required(F read) {
    StepStart start(std::move(read));
    start.required_ = true;
    return start;
  }
  std::optional<double> operator()() const { return read_ ? read_() : std::nullopt; }
  bool isRequired() const { return required_; }

 private:
  std::function<std::optional<double>()> read_;
  bool required_ = false;
};

// What NumberField<T> passes on to the part that does not depend on T.
struct NumberFieldSettings {
  QString label;
  QString hint;
  TextController* controller = nullptr;
  QString suffixText;
  QWidget* suffix = nullptr;
  std::optional<double> min;
  std::optional<double> max;
  double step = 1;
  bool decimal = false;
  StepStart defaultValue;
  bool showZero = true;
  std::function<QWidget*(NumberFieldState&)> sheetBuilder;
  // False for a field inside another that puts its own text in first (the seconds field).
  bool fillText = true;
};

// The part of NumberField that does not depend on the written type; what a sheetBuilder gets.
class NumberFieldState : public QWidget {
  Q_OBJECT
 public:
  ~NumberFieldState() override;

  TextController* text() const { return text_; }
  // The input that holds the focus; a panel takes the focus away through it.
  QLineEdit* focusNode() const { return input_; }
  int tag() const { return bound_.tag(); }
  // The last value parsed or stepped.
  double value() const { return value_; }
  QToolButton* minusButton() const { return minus_; }
  QToolButton* plusButton() const { return plus_; }
  // The panel of sheetBuilder while it shows.
  QWidget* panel() const { return panel_; }
  void setMessage(google::protobuf::Message* message) { bound_.setMessage(message); }

  void add();
  void subtract();
  // Converts the value, writes it and tells the caller.
  void onChanged();

 protected:
  NumberFieldState(google::protobuf::Message* message, std::string_view field, NumberFieldSettings settings,
                   QWidget* parent);
  const BoundField& bound() const { return bound_; }
  virtual void write(double value) = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void textChanged(const QString& text);
  void step(double delta, const std::optional<double>& bound, bool above);
  void wheel(int angleDelta);
  void openPanel();
  void closePanel();
  // `w` is the input, its − or +, or in the panel: the panel stays while the focus is there.
  bool keepsPanel(const QWidget* w) const;

  BoundField bound_;
  NumberFieldSettings settings_;
  TextController* text_;
  QLineEdit* input_;
  QToolButton* minus_;
  QToolButton* plus_;
  double value_ = 0;
  // True while the field puts the value it read into the text: shown, not written back.
  bool filling_ = false;
  // Wheel turns short of one notch (fine-grained wheels and touchpads send parts of one).
  int wheelRest_ = 0;
  QPointer<QWidget> panel_;
};

template <class T>
struct NumberFieldOptions {
  QString label{};
  QString hint{};
  TextController* controller = nullptr;
  QString suffixText{};
  QWidget* suffix = nullptr;
  std::optional<double> min{};
  std::optional<double> max{};
  double step = 1;
  // Makes the written value; without it a double is written as it is and a whole number
  // truncated toward zero (within the type's range).
  std::function<T(double)> converter{};
  bool decimal = false;
  std::function<void(T)> onChanged{};
  StepStart defaultValue{};
  bool showZero = true;
  std::function<QWidget*(NumberFieldState&)> sheetBuilder{};
};

template <class T = double>
class NumberField : public NumberFieldState {
 public:
  NumberField(google::protobuf::Message* message, std::string_view field, NumberFieldOptions<T> o = {},
              QWidget* parent = nullptr, bool fillText = true)
      : NumberFieldState(message, field,
                         {o.label, o.hint, o.controller, o.suffixText, o.suffix, o.min, o.max, o.step, o.decimal,
                          o.defaultValue, o.showZero, std::move(o.sheetBuilder), fillText},
                         parent),
        converter_(std::move(o.converter)),
        onChanged_(std::move(o.onChanged)) {}

 protected:
  void write(double v) override {
    const T out = converter_ ? converter_(v) : plain(v);
    bound().write(toFieldValue(out));
    if (onChanged_) onChanged_(out);
  }

 private:
  static T plain(double v) {
    if constexpr (std::is_integral_v<T>) {
      return truncateTo<T>(v);
    } else {
      return static_cast<T>(v);
    }
  }
  std::function<T(double)> converter_;
  std::function<void(T)> onChanged_;
};

}  // namespace velkan::form
