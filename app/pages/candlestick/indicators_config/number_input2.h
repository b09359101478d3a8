#pragma once
// A small number input: starts with a value written plainly and in full, and reports every text
// that reads as a number (grouped digits included). Text that does not read (empty, letters,
// "inf") changes nothing.
//
//   auto* input = new NumberInput2(paint.strokewidth(), [&paint](double v) { paint.set_strokewidth(v); });

#include <QLineEdit>
#include <functional>
#include <optional>

namespace velkan {

// The number a typed text stands for: plain digits with an optional sign, point and exponent,
// or digits grouped by three with commas. None for empty text, letters and values that are not
// finite.
std::optional<double> readNumberInput(const QString& text);

class NumberInput2 : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kWidth = 100;
  NumberInput2(double value, std::function<void(double)> onChanged, QWidget* parent = nullptr);

 private:
  std::function<void(double)> onChanged_;
};

}  // namespace velkan
