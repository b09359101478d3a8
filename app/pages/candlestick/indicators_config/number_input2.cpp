#include "pages/candlestick/indicators_config/number_input2.h"

#include <cmath>

#include "widgets/form_field/number_text.h"

namespace velkan {

std::optional<double> readNumberInput(const QString& text) {
  // Digits grouped by three read as the number they show (a pasted "1,000"); QString::toDouble
  // reads plain digits with an exponent, and "inf" and "nan", which no formula parameter can hold.
  if (auto grouped = form::readNumber(text)) return grouped;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

NumberInput2::NumberInput2(double value, std::function<void(double)> onChanged, QWidget* parent)
    // Without grouping and in full, so that the text reads back as the value it started from.
    : QLineEdit(form::formatNumber(value), parent), onChanged_(std::move(onChanged)) {
  setFixedWidth(kWidth);
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setStyleSheet(
      QStringLiteral("QLineEdit{border:1px solid palette(mid);border-radius:4px;padding:2px 6px;}"
                     "QLineEdit:focus{border-color:palette(highlight);}"));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (auto v = readNumberInput(text); v && onChanged_) onChanged_(*v);
  });
}

}  // namespace velkan
