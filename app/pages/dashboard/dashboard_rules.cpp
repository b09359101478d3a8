/*
 * Builds the overview's gateway requests and holds its table of statistic tiles. Each request is a
 * proto with the user id and trade mode set, and profit lists are stable-sorted by tradedate.
 * kTiles lists every tile with its label, its value getter and its colored, simulatedOnly and
 * asPercent flags, plus an optional kind and an optional known test. tilesFor picks tiles by mode,
 * tileFigure turns a value into a figure or none, and tileTone chooses the figure's colour.
 */
#include "pages/dashboard/dashboard_rules.h"

#include <algorithm>

namespace velkan::dashboard {

namespace pb = goproto::quant::trade_report;

namespace {

template <typename Req>
Req forTradeMode(std::int64_t userId, std::int32_t tradeMode) {
  Req req;
  req.set_userid(userId);
  req.set_trademode(tradeMode);
  return req;
}

template <typename Info>
void sortDays(google::protobuf::RepeatedPtrField<Info>& days) {
  std::stable_sort(days.begin(), days.end(),
                   [](const Info& a, const Info& b) { return a.tradedate() < b.tradedate(); });
}

using Info = goproto::quant::trade_report::AccountInvestStatInfo;

// The first six tiles are common and the last nine, from 期初资金 to 胜率, are simulated only; 胜率 is the
// only percent tile. The open and close counts are integers widened to double.
constexpr TileSpec kTiles[] = {
    {"持仓浮盈", [](const Info& i) { return i.positionprofit(); }, true, false, false},
    // What the positions cost: money laid out, never below 0.
    {"持仓成本", [](const Info& i) { return i.positioncost(); }, false, false, false, FigureKind::holding},
    {"今日收益", [](const Info& i) { return i.todayprofit(); }, true, false, false},
    {"当月收益", [](const Info& i) { return i.monthprofit(); }, true, false, false},
    {"动态权益", [](const Info& i) { return i.balance(); }, false, false, false},
    {"可用余额", [](const Info& i) { return i.avalibleamt(); }, false, false, false},
    {"期初资金", [](const Info& i) { return i.initamt(); }, false, true, false},
    {"总资金", [](const Info& i) { return i.totalasset(); }, false, true, false},
    {"累计盈亏", [](const Info& i) { return i.totalprofit(); }, true, true, false},
    {"累计手续费", [](const Info& i) { return i.totalcommission(); }, false, true, false},
    // The two yields are shown as the gateway sends them, not multiplied.
    {"累计收益率", [](const Info& i) { return i.totalprofityield(); }, true, true, false},
    {"年化收益率", [](const Info& i) { return i.yearyield(); }, true, true, false},
    {"开仓次数", [](const Info& i) { return double(i.opentimes()); }, false, true, false},
    {"平仓次数", [](const Info& i) { return double(i.closetimes()); }, false, true, false},
    // Wins over closes: a part of a whole, and nothing without a close.
    {"胜率", [](const Info& i) { return i.winrate(); }, false, true, true, FigureKind::share,
     [](const Info& i) { return i.closetimes() > 0; }},
};

}  // namespace

std::span<const TileSpec> allTiles() { return kTiles; }

std::vector<TileSpec> tilesFor(std::int32_t mode) {
  std::vector<TileSpec> tiles;
  for (const TileSpec& tile : kTiles) {
    // A tile is dropped only when it is simulated-only and the mode is 2, so mode 2 gives 6 tiles
    // while mode 1, or any other value such as 0, gives all 15.
    if (!tile.simulatedOnly || mode != kRealMode) tiles.push_back(tile);
  }
  return tiles;
}

// Only percent tiles are scaled: a win rate of 0.625 is written as 62.5.
double shownNumber(const TileSpec& tile, double value) { return tile.asPercent ? value * 100 : value; }

std::optional<double> tileFigure(const TileSpec& tile, const Info& info) {
  const double value = tile.value(info);
  // An impossible value for the tile's kind gives none, and so does a known test that fails, such
  // as a win rate of 0.5 with no close. A tile without a known test is judged by its kind alone.
  if (impossibleFigure(value, tile.kind) || (tile.known && !tile.known(info))) return std::nullopt;
  return value;
}

Tone tileTone(bool colored, std::optional<double> value) {
  if (!colored || !value) return Tone::Plain;
  // Exactly 0 counts as a gain: 0 gives Gain and -3.5 gives Loss.
  return *value < 0 ? Tone::Loss : Tone::Gain;
}

}  // namespace velkan::dashboard

namespace velkan::dashboard {

pb::UserAccountInvestStatReq investStatRequest(std::int64_t userId, std::int32_t tradeMode) {
  return forTradeMode<pb::UserAccountInvestStatReq>(userId, tradeMode);
}

pb::UserDailyProfitReq dailyProfitRequest(std::int64_t userId, std::int32_t tradeMode) {
  return forTradeMode<pb::UserDailyProfitReq>(userId, tradeMode);
}

pb::UserAccumulateProfitListReq accumulateProfitRequest(std::int64_t userId, std::int32_t tradeMode) {
  return forTradeMode<pb::UserAccumulateProfitListReq>(userId, tradeMode);
}

void sortByTradeDate(google::protobuf::RepeatedPtrField<pb::UserDailyProfitInfo>& days) { sortDays(days); }
void sortByTradeDate(google::protobuf::RepeatedPtrField<pb::UserAccumulateProfitInfo>& days) { sortDays(days); }

}  // namespace velkan::dashboard
