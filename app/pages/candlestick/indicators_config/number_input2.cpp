#include "pages/candlestick/indicators_config/number_input2.h"

#include <cmath>

#include "utils/format/format.h"

namespace velkan {

std::optional<double> readNumberInput(const QString& text) {
  // QString::toDouble reads the C locale without group separators, so "1,000" fails as it
  // should; it does read "inf" and "nan", which no formula parameter can hold.
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

NumberInput2::NumberInput2(double value, std::function<void(double)> onChanged, QWidget* parent)
    : QLineEdit(decimal(value), parent), onChanged_(std::move(onChanged)) {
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
