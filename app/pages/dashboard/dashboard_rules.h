#pragma once
// Rules of the account overview that need no widgets: its requests, and which tiles a trade mode
// shows and how their values read.
//
//   for (const auto& tile : velkan::dashboard::tilesFor(1)) ...      // the 15 tiles of 模拟盘
//   velkan::dashboard::tileTone(true, -3.5) == Tone::Loss            // drawn green
//   velkan::dashboard::tileFigure(tile, info)                         // none: shown as "--"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "goproto/quant/trade_report/trade_report.pb.h"
#include "utils/format/number_text.h"

namespace velkan::dashboard {

// Trade modes of the overview; requests carry these values.
inline constexpr std::int32_t kRealMode = 2;       // 实盘
inline constexpr std::int32_t kSimulatedMode = 1;  // 模拟盘

// The overview asks each of its three commands per trade mode.
goproto::quant::trade_report::UserAccountInvestStatReq investStatRequest(std::int64_t userId, std::int32_t tradeMode);
goproto::quant::trade_report::UserDailyProfitReq dailyProfitRequest(std::int64_t userId, std::int32_t tradeMode);
goproto::quant::trade_report::UserAccumulateProfitListReq accumulateProfitRequest(std::int64_t userId,
                                                                                  std::int32_t tradeMode);
// The profit lists are charted by TradeDate, oldest first.
void sortByTradeDate(google::protobuf::RepeatedPtrField<goproto::quant::trade_report::UserDailyProfitInfo>& days);
void sortByTradeDate(google::protobuf::RepeatedPtrField<goproto::quant::trade_report::UserAccumulateProfitInfo>& days);

struct TileSpec {
  std::string_view label;
  double (*value)(const goproto::quant::trade_report::AccountInvestStatInfo&);
  bool colored;        // green below 0, pink from 0
  bool simulatedOnly;  // shown only for 模拟盘
  bool asPercent;      // the fraction times 100, followed by " %"
  FigureKind kind = FigureKind::amount;
  // Whether the figure rests on anything; none: always.
  bool (*known)(const goproto::quant::trade_report::AccountInvestStatInfo&) = nullptr;
};
// The common tiles first, then those of 模拟盘, in the order they are shown.
std::span<const TileSpec> allTiles();
// The tiles a trade mode shows: 2 the six common ones, any other mode all fifteen.
std::vector<TileSpec> tilesFor(std::int32_t mode);
// The number a tile writes in the decimal format: the fraction times 100 for percent tiles.
double shownNumber(const TileSpec& tile, double value);
// The figure a tile shows; none ("--") when it cannot be true for its kind (a position cost below
// 0, a win rate above 1) or rests on nothing (a win rate without a close: nothing to divide).
std::optional<double> tileFigure(const TileSpec& tile, const goproto::quant::trade_report::AccountInvestStatInfo& info);

// A tile's value colour: none when the tile is not coloured or has no value.
enum class Tone { Plain, Loss, Gain };
Tone tileTone(bool colored, std::optional<double> value);

}  // namespace velkan::dashboard
