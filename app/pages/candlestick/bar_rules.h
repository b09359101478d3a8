#pragma once
// How gateway bars become chart bars and which replies change the bars the page holds. No Qt
// event loop is involved; the page controller applies these rules to its replies.
//
//   const auto divisor = averageDivisor("SHFE", instrument.VolumeMultiple());
//   CandlestickData bar = toCandlestickData(info, divisor);
//   switch (refreshAction(bars, bar)) { ... }

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "candlestick_chart/candlestick_data.h"
#include "goproto/quant/quote/quote.pb.h"

namespace velkan {

// The divisor of a bar's todayAvgPrice, by the chart's own exchange: "CZCE" sends the price
// itself, "SSE" and "SZSE" send it times 10000, every other exchange times the instrument's
// volume multiple. None while that multiple is not known (or not positive): the average then
// stays unknown rather than off by the multiple.
std::optional<double> averageDivisor(const std::string& exchangeId, std::optional<double> volumeMultiple);

// One chart bar from one gateway bar; `average` is 0 (no average) without a divisor. A price or a
// volume that cannot be true (below 0, beyond any market, no number) is no value (NaN) on the
// chart: it neither stretches a pane's scale nor enters an indicator as a figure.
CandlestickData toCandlestickData(const goproto::quant::quote::BarInfo& bar, std::optional<double> divisor);

// Whether a load's reply ends the history: no bar, or more than a load asks for.
bool endsHistory(int barsInReply);

// What the one-bar refresh does with the newest bar it got.
enum class RefreshAction {
  ignore,   // no bars yet, the same close and volume, or a bar older than the newest
  replace,  // the newest bar again, changed
  append,   // a newer bar
};
RefreshAction refreshAction(const std::vector<CandlestickData>& bars, const CandlestickData& bar);

// The part of a page of older bars that is older than `oldest` (all of it without an oldest):
// a late page must not repeat or interleave bars already held.
std::vector<CandlestickData> olderThan(std::vector<CandlestickData> page, const CandlestickData* oldest);

}  // namespace velkan
