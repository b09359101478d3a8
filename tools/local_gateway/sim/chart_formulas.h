#pragma once
// The chart formulas every user sees and the chart configuration the demo user starts with.

#include <cstdint>
#include <vector>

#include "goproto/quant/indicator/indicator.pb.h"

namespace velkan::local_gateway::sim {

// IDs of the system formulas that the demo configuration names.
inline constexpr std::int64_t kFormulaMa = 101;
inline constexpr std::int64_t kFormulaVol = 104;
inline constexpr std::int64_t kFormulaMacd = 105;

// System formulas (IndicatorType 1, Status 1), written in the formula language: MA, EMA and BOLL
// on the main pane; VOL (volume sticks), MACD (coloured sticks), KDJ, RSI and CCI in panes of
// their own; MTM with no paint type.
const std::vector<goproto::quant::indicator::KLineFormulaInfo>& systemFormulas();

// The demo user's stored configuration: five-minute bars, MA on the main pane, VOL and MACD
// under it.
goproto::quant::indicator::Indicators demoChartConfiguration();

}  // namespace velkan::local_gateway::sim
