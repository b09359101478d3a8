/*
 * Turns one T-quote reply into the board the view shows. prepareBoard sorts both sides by strike,
 * prices them in place, then walks the two sorted sides together into rows whose call and put
 * fields are positions in those sorted lists. The order matters: the join needs ascending sides,
 * and rows store positions, so re-sorting after the join would point rows at the wrong options.
 * The other helpers find the at-the-money call and a call's row, and turn a row into a scroll
 * offset.
 */
#include "pages/quotes/option/board.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/merge.h"
#include "utils/option_price_cal/option_values.h"

namespace velkan::options {
namespace {

// Strict weak order on strikes with NaN after every number.
bool strikeBefore(double a, double b) {
  // A NaN is never before anything, and every number is before a NaN, so two NaNs count as equal
  // and the stable sort keeps them last in reply order.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

}  // namespace

void sortByStrike(Side& side) {
  // pointer_begin walks the field's element pointers, so the sort reorders pointers rather than
  // copying messages.
  std::stable_sort(side.pointer_begin(), side.pointer_end(), [](const pb::TQuoteInfo* a, const pb::TQuoteInfo* b) {
    return strikeBefore(a->strikeprice(), b->strikeprice());
  });
}

std::vector<BoardRow> joinByStrike(const Side& calls, const Side& puts) {
  std::vector<BoardRow> rows;
  rows.reserve(std::max(calls.size(), puts.size()));
  int c = 0, p = 0;
  // A merge of two ascending lists. Example: calls 100, 105 and puts 100, 110 give (100, c0, p0),
  // then call 105 alone because 110 is not before 105, then put 110 alone.
  while (c < calls.size() || p < puts.size()) {
    const bool haveCall = c < calls.size(), havePut = p < puts.size();
    const double callStrike = haveCall ? calls[c].strikeprice() : 0;
    const double putStrike = havePut ? puts[p].strikeprice() : 0;
    if (haveCall && havePut && callStrike == putStrike) {
      rows.push_back({callStrike, c++, p++});
    } else if (haveCall && (!havePut || !strikeBefore(putStrike, callStrike))) {
      rows.push_back({callStrike, c++, -1});
    } else {
      rows.push_back({putStrike, -1, p++});
    }
  }
  return rows;
}

void priceBoard(pb::GetTQuoteRsp& quote, double S, std::chrono::system_clock::time_point now) {
  for (pb::TQuoteInfo& call : *quote.mutable_calllist()) option_price_cal::priceRow("call", S, now, call);
  for (pb::TQuoteInfo& put : *quote.mutable_putlist()) option_price_cal::priceRow("put", S, now, put);
}

Board prepareBoard(pb::GetTQuoteRsp reply, double S, std::chrono::system_clock::time_point now) {
  Board board{std::move(reply), {}};
  sortByStrike(*board.quote.mutable_calllist());
  sortByStrike(*board.quote.mutable_putlist());
  priceBoard(board.quote, S, now);
  board.rows = joinByStrike(board.quote.calllist(), board.quote.putlist());
  return board;
}

std::optional<int> atTheMoneyCall(const Side& calls, double close) {
  std::optional<int> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < calls.size(); ++i) {
    const double distance = std::fabs(calls[i].strikeprice() - close);
    // Strictly less, so a tie keeps the earlier index: a close of 102.5 with strikes 100 and 105
    // picks 100.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int rowOfCall(const Board& board, const std::string& instrumentId) {
  if (instrumentId.empty()) return -1;
  for (std::size_t i = 0; i < board.rows.size(); ++i) {
    const int call = board.rows[i].call;
    if (call >= 0 && board.quote.calllist(call).instrumentid() == instrumentId) return static_cast<int>(i);
  }
  return -1;
}

// Example: row 3 in a 200-pixel area gives 3.5 × 32 − 100 = 12. A -1 from rowOfCall gives a
// negative offset, which clampOffset turns into 0.
double centredOffset(int row, double viewportHeight) { return (row + 0.5) * kRowHeight - viewportHeight / 2; }

double clampOffset(double offset, int rowCount, double viewportHeight) {
  // The last offset that still fills the viewport: 10 rows in 200 pixels give 320 − 200 = 120. A
  // board shorter than the view gives 0, which keeps clamp's bounds in order.
  const double end = std::max(0.0, rowCount * kRowHeight - viewportHeight);
  if (std::isnan(offset)) return 0;
  return std::clamp(offset, 0.0, end);
}

goproto::quant::admin::InstrumentCodeInfo instrumentOf(const pb::TQuoteInfo& option) {
  goproto::quant::admin::InstrumentCodeInfo info;
  // The names the two records share are strings on both, so the copy cannot fail.
  (void)gateway::merge(info, option);
  return info;
}

}  // namespace velkan::options
