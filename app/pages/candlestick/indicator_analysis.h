#pragma once
// The fifteen verdicts of classic indicators on the newest bar that the candlestick page shows
// in its analysis panel, each with its help topic.

#include <string>
#include <vector>

#include "tulip_binding/bindings.h"

namespace velkan {

enum class IndicatorTrend { buy, sell, hold };

struct IndicatorAnalysisItem {
  std::string name;     // display name, most with the period in brackets
  std::string wikiKey;  // help topic, a path on the help site
  double value;         // the indicator's latest value, NaN when it has none yet
  IndicatorTrend trend;
};

// The bars' series, oldest first, one value per bar and all of equal length.
struct IndicatorBars {
  std::vector<double> open, high, low, close;
};

// The verdicts, in their fixed order: SMA and EMA over 10, 20, 30, 50 and 100 bars, RSI, CCI,
// MACD, Williams %R and momentum. Empty without bars, and empty when the indicator library is
// missing (the failure is logged once). Bounds are exclusive; a NaN value gives hold.
std::vector<IndicatorAnalysisItem> analyzeIndicators(const IndicatorBars& bars,
                                                     tulip::NativeLibrary& lib = tulip::bindings());

// The verdict rules, on the newest bar's close and open and the indicators' latest values.
// An average M above the close by more than 0.1% of its size sells, below buys.
IndicatorTrend averageTrend(double average, double close);
IndicatorTrend rsiTrend(double rsi, double close, double open);
IndicatorTrend cciTrend(double cci, double close, double open);
// The signal line S against the MACD line D, by (S - D) / |D|: above sells, below buys.
IndicatorTrend macdTrend(double macd, double signal);
// `previous` is NaN when there is only one bar.
IndicatorTrend willrTrend(double last, double previous);
IndicatorTrend momentumTrend(double last, double previous);

}  // namespace velkan
