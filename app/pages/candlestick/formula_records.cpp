#include "pages/candlestick/formula_records.h"

#include <limits>

#include "pages/candlestick/indicator_rules.h"
#include "tarvine_binding/tarvine.h"
#include "utils/format/number_text.h"

namespace velkan {

namespace {

using goproto::quant::indicator::Indicators;
using goproto::quant::indicator::IndicatorUserConfigItem;
using goproto::quant::indicator::KLineFormulaInfo;

const IndicatorUserConfigItem* userItem(const KLineFormulaInfo& record, const Indicators& config) {
  const auto it = config.userconfig().find(record.id());
  return it == config.userconfig().end() ? nullptr : &it->second;
}

QString text(const std::string& s) { return QString::fromStdString(s); }

// A value the parameter can take: a figure at all, and within the range its formula gives it.
bool possibleValue(const goproto::quant::indicator::IndicatorParamConfig& param, double value) {
  return !impossibleFigure(value) && gateway::rules::indicator::withinParamRange(param, value);
}

}  // namespace

FormulaParams buildParams(const KLineFormulaInfo& record, const Indicators& config) {
  const IndicatorUserConfigItem* item = userItem(record, config);
  FormulaParams params;
  for (const auto& param : record.indicatorinfo().paramconfig()) {
    // A stored value that cannot be true (a period of -6) gives way to the formula's own; where
    // that cannot be true either the value is not known, and the chart leaves the formula out.
    double value = possibleValue(param, param.value()) ? param.value() : std::numeric_limits<double>::quiet_NaN();
    if (item) {
      const auto it = item->params().find(param.name());
      if (it != item->params().end() && possibleValue(param, it->second)) value = it->second;
    }
    params.emplace_back(Tarvine::lowerName(text(param.name())), value);
  }
  return params;
}

Formula buildFormula(const KLineFormulaInfo& record, const Indicators& config, bool dark) {
  const IndicatorUserConfigItem* item = userItem(record, config);
  Formula formula;
  formula.name = text(record.indicatorinfo().name());
  formula.code = text(record.indicatorinfo().code());
  formula.params = buildParams(record, config);
  // The user's settings follow the formula's lines by name, so that lines renamed, added or
  // removed in the formula editor are drawn as the formula now has them.
  const auto paints =
      item ? gateway::rules::indicator::userPaints(record.indicatorinfo(), *item) : record.indicatorinfo().paint();
  for (const auto& paint : paints) {
    const Swatch swatch = colorSwatch(text(paint.color()));
    const QString name = text(paint.name());
    const QString format = text(paint.nameformat());
    std::function<QString()> label;
    if (format.isEmpty()) {
      label = [name] { return name; };
    } else {
      label = [format, params = formula.params] { return nameFormat(format, params); };
    }
    formula.indicators.append(Indicator(name, text(paint.type()), dark ? swatch.shade300 : swatch.shade700,
                                        paint.strokewidth(), !paint.enable(), std::move(label)));
  }
  return formula;
}

}  // namespace velkan
