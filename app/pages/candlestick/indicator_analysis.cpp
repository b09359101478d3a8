/*
 * Turns the bars' series into fifteen buy, sell or hold verdicts for the newest bar.
 * analyzeIndicators has the tulip library compute each indicator series, keeps the last value
 * (and, for Williams %R and momentum, the one before it), and passes them to the rule functions.
 * Averages and MACD share a relative-distance test, and RSI and CCI share a band test. A library
 * error discards the whole list.
 */
#include "pages/candlestick/indicator_analysis.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cmath>
#include <limits>

#include "tulip_binding/indicators.h"

namespace velkan {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Relative distance with the reference's size as the scale, so that the sign of the difference
// decides alone (a negative MACD line must not turn "signal above" into a buy).
IndicatorTrend byRelativeDistance(double value, double reference) {
  // Worked: an average of 10.2 against a close of 10 gives f = 0.02, above 0.001, so sell; 9.995
  // gives -0.0005 and holds. A NaN on either side makes every comparison false, so hold.
  const double f = (value - reference) / std::fabs(reference);
  if (f > 0.001) return IndicatorTrend::sell;
  if (f < -0.001) return IndicatorTrend::buy;
  return IndicatorTrend::hold;
}

// Being outside the band is not enough: the newest bar must also move the other way. RSI 25 with
// close 10.5 over open 10 buys; with the close under the open it holds.
IndicatorTrend oscillatorTrend(double value, double low, double high, double close, double open) {
  if (value < low && close - open > 0) return IndicatorTrend::buy;
  if (value > high && close - open < 0) return IndicatorTrend::sell;
  return IndicatorTrend::hold;
}

// An empty series reads as NaN, so an indicator without output yet gets a hold verdict.
double last(const std::vector<double>& series) { return series.empty() ? kNaN : series.back(); }
double beforeLast(const std::vector<double>& series) { return series.size() < 2 ? kNaN : series[series.size() - 2]; }

}  // namespace

IndicatorTrend averageTrend(double average, double close) { return byRelativeDistance(average, close); }

IndicatorTrend rsiTrend(double rsi, double close, double open) { return oscillatorTrend(rsi, 30, 70, close, open); }

IndicatorTrend cciTrend(double cci, double close, double open) { return oscillatorTrend(cci, -100, 100, close, open); }

IndicatorTrend macdTrend(double macd, double signal) { return byRelativeDistance(signal, macd); }

IndicatorTrend willrTrend(double last, double previous) {
  // Buying needs %R below -80 and rising: -85 after -90 buys, and -85 after -80 holds.
  if (last < -80 && last > previous) return IndicatorTrend::buy;
  if (last > -20 && last < previous) return IndicatorTrend::sell;
  return IndicatorTrend::hold;
}

IndicatorTrend momentumTrend(double last, double previous) {
  if (last > previous) return IndicatorTrend::buy;
  if (last < previous) return IndicatorTrend::sell;
  return IndicatorTrend::hold;
}

std::vector<IndicatorAnalysisItem> analyzeIndicators(const IndicatorBars& bars, tulip::NativeLibrary& lib) {
  const auto& close = bars.close;
  if (close.empty()) return {};
  const double c = close.back();
  // Without opens, close minus open is NaN, so RSI and CCI can only hold.
  const double o = bars.open.empty() ? kNaN : bars.open.back();

  std::vector<IndicatorAnalysisItem> items;
  // Five periods with two averages each, plus five single indicators.
  items.reserve(15);
  try {
    for (int period : {10, 20, 30, 50, 100}) {
      const std::string p = std::to_string(period);
      const double s = last(tulip::sma(close, period, lib));
      items.push_back({"简单移动平均线(" + p + ")", "blog/106", s, averageTrend(s, c)});
      const double e = last(tulip::ema(close, period, lib));
      items.push_back({"指数移动平均线(" + p + ")", "blog/107", e, averageTrend(e, c)});
    }
    const double r = last(tulip::rsi(close, lib));
    items.push_back({"相对强弱指数(14)", "blog/108", r, rsiTrend(r, c, o)});
    const double k = last(tulip::cci(bars.high, bars.low, close, lib));
    items.push_back({"顺势指标(20)", "blog/109", k, cciTrend(k, c, o)});
    const tulip::Macd m = tulip::macd(close, lib);
    const double d = last(m.macd);
    items.push_back({"指数平滑移动平均线", "blog/110", d, macdTrend(d, last(m.signal))});
    const auto w = tulip::willr(bars.high, bars.low, close, lib);
    items.push_back({"威廉百分比变动(14)", "blog/111", last(w), willrTrend(last(w), beforeLast(w))});
    const auto n = tulip::mom(close, lib);
    items.push_back({"动量指标(10)", "blog/112", last(n), momentumTrend(last(n), beforeLast(n))});
  } catch (const tulip::LibraryError& e) {
    // The summary refreshes every second; one line says why it stays empty.
    static std::atomic_flag logged;
    // test_and_set reports the flag as clear only once, so only the first failure is logged.
    if (!logged.test_and_set()) spdlog::error("indicator analysis unavailable: {}", e.what());
    return {};
  }
  return items;
}

}  // namespace velkan
