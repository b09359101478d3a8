// The board's rules apart from the view: sorting, joining by strike, pricing a reply, the call
// nearest the money, the scroll to it, the tints and the late replies.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "pages/quotes/option/board.h"
#include "pages/quotes/option/board_tint.h"
#include "pages/quotes/option/reply_gate.h"
#include "utils/option_price_cal/exact_pricing.h"
#include "utils/option_price_cal/expiry_time.h"

namespace velkan::options {
namespace {

using namespace std::chrono;
namespace opc = option_price_cal;

const double kNaN = std::nan("");
// A fixed "now": 2025-03-03 10:00 at UTC+8; expiries 30 days on.
const sys_seconds kNow = sys_days(2025y / March / 3) + hours(2);
constexpr std::int64_t kExpiry = 20250402;

pb::TQuoteInfo rulesOption(const std::string& id, double strike, double close = 0) {
  pb::TQuoteInfo q;
  q.set_exchangeid("CFFEX");
  q.set_instrumentid(id);
  q.set_instrumentname(id + " name");
  q.set_strikeprice(strike);
  q.set_close(close);
  q.set_expiredate(kExpiry);
  return q;
}

Side side(std::initializer_list<double> strikes, const std::string& prefix = "C") {
  Side out;
  for (double k : strikes)
    *out.Add() = rulesOption(prefix + std::to_string(static_cast<int>(std::isnan(k) ? -1 : k)), k);
  return out;
}

std::vector<double> strikes(const Side& s) {
  std::vector<double> out;
  for (const auto& q : s) out.push_back(q.strikeprice());
  return out;
}

TEST(BoardRulesTest, SortsByStrikeKeepingEqualsInOrderAndNaNLast) {
  Side s;
  for (auto [id, k] : std::initializer_list<std::pair<const char*, double>>{
           {"a", 3200}, {"nan", kNaN}, {"b", 3000}, {"c", 3100}, {"d", 3000}})
    *s.Add() = rulesOption(id, k);
  sortByStrike(s);
  std::vector<std::string> ids;
  for (const auto& q : s) ids.push_back(q.instrumentid());
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "d", "c", "a", "nan"}));
}

TEST(BoardRulesTest, JoinsSidesByStrike) {
  struct Case {
    const char* name;
    Side calls, puts;
    std::vector<BoardRow> rows;
  };
  const Case cases[] = {
      {"same strikes",
       side({3000, 3100, 3200}),
       side({3000, 3100, 3200}, "P"),
       {{3000, 0, 0}, {3100, 1, 1}, {3200, 2, 2}}},
      // A shorter put side must not pair the 3200 put with the 3100 call, nor read past its end.
      {"short put side",
       side({3000, 3100, 3200}),
       side({3000, 3200}, "P"),
       {{3000, 0, 0}, {3100, 1, -1}, {3200, 2, 1}}},
      {"a strike only the puts list",
       side({3000, 3200}),
       side({3000, 3100, 3200}, "P"),
       {{3000, 0, 0}, {3100, -1, 1}, {3200, 1, 2}}},
      {"disjoint", side({1, 3}), side({2, 4}, "P"), {{1, 0, -1}, {2, -1, 0}, {3, 1, -1}, {4, -1, 1}}},
      {"no puts", side({5, 6}), Side{}, {{5, 0, -1}, {6, 1, -1}}},
      {"no calls", Side{}, side({5}, "P"), {{5, -1, 0}}},
      {"empty", Side{}, Side{}, {}},
      {"repeated strike pairs in order", side({5, 5, 6}), side({5, 6}, "P"), {{5, 0, 0}, {5, 1, -1}, {6, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(joinByStrike(c.calls, c.puts), c.rows);
  }
  // Strikes that are not numbers sort last and never pair.
  const auto rows = joinByStrike(side({3000, kNaN}), side({3000, kNaN}, "P"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (BoardRow{3000, 0, 0}));
  EXPECT_EQ(rows[1].call, 1);
  EXPECT_EQ(rows[2].put, 1);
}

// A shuffled reply with gateway numbers in the priced fields: sorted, every row priced at S
// (the gateway's numbers overwritten), other fields untouched, one row with a date that is no
// day left blank while the rest is priced, and the rows joined.
TEST(BoardRulesTest, PreparesAReply) {
  const double S = 3150, sigma = 0.25;
  const double T = opc::yearsToExpiry(kExpiry, kNow);
  pb::GetTQuoteRsp reply;
  for (double k : {3200.0, 3000.0, 3100.0})
    for (const char* type : {"call", "put"}) {
      auto q = rulesOption(std::string(type) + std::to_string(static_cast<int>(k)), k,
                           opc::exact::blackScholes(type, S, k, T, sigma));
      for (int field = 19; field <= 30; ++field)
        q.GetReflection()->SetDouble(&q, q.GetDescriptor()->FindFieldByNumber(field), 777);
      q.set_volume(42);
      *(type == std::string("call") ? reply.add_calllist() : reply.add_putlist()) = q;
    }
  reply.mutable_putlist(0)->set_expiredate(20250231);  // the 3200 put

  const Board board = prepareBoard(reply, S, kNow);
  EXPECT_EQ(strikes(board.quote.calllist()), (std::vector<double>{3000, 3100, 3200}));
  EXPECT_EQ(strikes(board.quote.putlist()), (std::vector<double>{3000, 3100, 3200}));
  EXPECT_EQ(board.rows.size(), 3u);
  for (const auto* list : {&board.quote.calllist(), &board.quote.putlist()})
    for (const auto& q : *list) {
      SCOPED_TRACE(q.instrumentid());
      EXPECT_EQ(q.volume(), 42);
      if (q.expiredate() == 20250231) {
        for (double v : {q.impliedvolatility(), q.theoreticalprice(), q.delta(), q.gamma(), q.vega(), q.theta(),
                         q.rho(), q.underlyingprice(), q.timevalue(), q.leverage(), q.premiumratio(), q.realleverage()})
          EXPECT_TRUE(std::isnan(v));
        continue;
      }
      EXPECT_NEAR(q.impliedvolatility(), sigma, 1e-9);
      EXPECT_NEAR(q.theoreticalprice(), q.close(), 1e-9);
      const bool call = q.instrumentid().starts_with("call");
      EXPECT_EQ(q.underlyingprice(), std::max(call ? S - q.strikeprice() : q.strikeprice() - S, 0.0));
      EXPECT_NE(q.delta(), 777);
      EXPECT_NE(q.rho(), 777);
    }

  // An empty underlying bar prices with S = 0: a put is then worth its discounted strike, so no
  // market price below it is reachable, and its intrinsic value is the whole strike.
  const Board bare = prepareBoard(reply, 0, kNow);
  const auto& put = bare.quote.putlist(0);
  EXPECT_EQ(put.underlyingprice(), 3000);
  EXPECT_TRUE(std::isnan(put.impliedvolatility()));
  EXPECT_EQ(bare.quote.calllist(0).underlyingprice(), 0);
}

TEST(BoardRulesTest, FindsTheCallAtTheMoney) {
  struct Case {
    const char* name;
    Side calls;
    double close;
    std::optional<int> call;
  } const cases[] = {
      // Distances 150, 50, 50: the first of the equal ones.
      {"equal distances", side({3000, 3100, 3200}), 3150, 1},
      {"exact strike", side({3000, 3100, 3200}), 3200, 2},
      {"below every strike", side({3000, 3100}), 10, 0},
      {"empty bar", side({3000, 3100}), 0, 0},
      {"a strike that is no number", side({3000, 3100, kNaN}), 4000, 1},
      {"close no number", side({3000, 3100}), kNaN, std::nullopt},
      {"no calls", Side{}, 3150, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(atTheMoneyCall(c.calls, c.close), c.call);
  }
}

TEST(BoardRulesTest, ScrollsTheRowAtTheMoneyIntoTheMiddle) {
  // Row 11 of 40 in a 400-high area: 10.5 × 32 − 200.
  EXPECT_EQ(centredOffset(10, 400), 136);
  struct Case {
    int row, rowCount;
    double height, offset;
  } const cases[] = {
      {10, 40, 400, 136},  // inside the range
      {1, 40, 400, 0},     // before the start
      {-1, 40, 400, 0},    // no row at the money
      {39, 40, 400, 880},  // past the end: 40 × 32 − 400
      {5, 6, 400, 0},      // all rows fit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(clampOffset(centredOffset(c.row, c.height), c.rowCount, c.height), c.offset);
  }

  Board board;
  *board.quote.mutable_calllist() = side({3000, 3100});
  *board.quote.mutable_putlist() = side({2900, 3000, 3100}, "P");
  board.rows = joinByStrike(board.quote.calllist(), board.quote.putlist());
  EXPECT_EQ(rowOfCall(board, "C3100"), 2);  // counted in rows, with the lone put strike
  EXPECT_EQ(rowOfCall(board, "gone"), -1);
  EXPECT_EQ(rowOfCall(board, ""), -1);
}

TEST(BoardRulesTest, TintsInTheMoneyUpAndMarksTheMoneyRow) {
  Board board;
  *board.quote.mutable_calllist() = side({3000, 3100, 3200, kNaN});
  *board.quote.mutable_putlist() = side({3000, 3050, 3100, 3200}, "P");
  board.rows = joinByStrike(board.quote.calllist(), board.quote.putlist());
  ASSERT_EQ(board.rows.size(), 5u);
  const pb::TQuoteInfo atm = board.quote.calllist(1);  // 3100
  const RowTint below{Tint::Up, Tint::Down, false}, above{Tint::Down, Tint::Up, false},
      money{Tint::None, Tint::None, true};
  const std::vector<RowTint> expected{below, below /* lone 3050 put */, money, above, above /* NaN */};
  for (std::size_t i = 0; i < board.rows.size(); ++i) EXPECT_EQ(rowTint(board, board.rows[i], atm), expected[i]) << i;

  // Nothing found at the money yet: an empty record marks no row, every strike is at or above 0.
  for (const auto& row : board.rows) EXPECT_EQ(rowTint(board, row, pb::TQuoteInfo{}), above);

  EXPECT_EQ(tintOpacity(true), 0.2);
  EXPECT_EQ(tintOpacity(false), 0.1);
}

TEST(BoardRulesTest, DropsLateRepliesForAnotherUnderlyingOrOlderThanShown) {
  pb::UnderlyingInstrument a, b;
  a.set_exchangeid("SHFE");
  a.set_instrumentid("au2506");
  b.set_exchangeid("SHFE");
  b.set_instrumentid("au2508");
  ReplyGate gate;
  const ReplyStamp tickA = gate.stamp(a);
  const ReplyStamp reloadB = gate.stamp(b);
  const ReplyStamp tickB = gate.stamp(b);
  const ReplyStamp laterB = gate.stamp(b);

  EXPECT_FALSE(gate.take(tickA, b));  // the user moved on to b
  EXPECT_TRUE(gate.take(tickB, b));
  EXPECT_FALSE(gate.wanted(reloadB, b));
  EXPECT_FALSE(gate.take(reloadB, b));  // older than the board shown
  EXPECT_EQ(gate.shown(), tickB.generation);
  EXPECT_TRUE(gate.take(laterB, b));

  // The same code on another exchange, or another series of one ETF, is another underlying.
  for (auto change : {+[](pb::UnderlyingInstrument& u) { u.set_exchangeid("INE"); },
                      +[](pb::UnderlyingInstrument& u) { u.set_underlyinginstrumentid("510050-2507"); }}) {
    pb::UnderlyingInstrument other = b;
    change(other);
    EXPECT_FALSE(gate.take(gate.stamp(b), other));
  }
}

TEST(BoardRulesTest, TapHandsTheOptionAsAnInstrument) {
  const auto info = instrumentOf(rulesOption("IO2506-C-3900", 3900, 12.4));
  EXPECT_EQ(info.exchangeid(), "CFFEX");
  EXPECT_EQ(info.instrumentid(), "IO2506-C-3900");
  EXPECT_EQ(info.instrumentname(), "IO2506-C-3900 name");
}

}  // namespace
}  // namespace velkan::options
