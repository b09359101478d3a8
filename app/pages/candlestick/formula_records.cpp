#include "pages/candlestick/formula_records.h"

#include "pages/candlestick/indicator_rules.h"
#include "tarvine_binding/tarvine.h"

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

}  // namespace

FormulaParams buildParams(const KLineFormulaInfo& record, const Indicators& config) {
  const IndicatorUserConfigItem* item = userItem(record, config);
  FormulaParams params;
  for (const auto& param : record.indicatorinfo().paramconfig()) {
    double value = param.value();
    if (item) {
      const auto it = item->params().find(param.name());
      if (it != item->params().end()) value = it->second;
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
