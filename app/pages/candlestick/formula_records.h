#pragma once
// The user's formula records as the chart draws them: parameters and output lines with the
// user's own settings laid over the record's.
//
//   Formula f = buildFormula(record, controller.indicatorsConfig, isDark(widget));

#include "candlestick_chart/formula.h"
#include "goproto/quant/indicator/indicator.pb.h"
#include "pages/candlestick/constants.h"

namespace velkan {

// The record's parameters in order: each name folded to the engine's lower case, with the
// user's value for it (looked up under the name as written) or else the record's. A value that
// cannot be true (not a figure, or outside the range the record gives the parameter) is passed
// over; NaN when neither can be true.
FormulaParams buildParams(const goproto::quant::indicator::KLineFormulaInfo& record,
                          const goproto::quant::indicator::Indicators& config);

// The record as a chart formula: its name, code and parameters, and one line per paint of the
// record (with the user's settings of the lines they name, rules::indicator::userPaints),
// coloured from the Material palette at the theme's shade and labelled by the paint's name
// format.
Formula buildFormula(const goproto::quant::indicator::KLineFormulaInfo& record,
                     const goproto::quant::indicator::Indicators& config, bool dark);

}  // namespace velkan
