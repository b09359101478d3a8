#pragma once
// The option board as the view shows it, built from one T-quote reply: both sides sorted by
// strike, priced, and joined into rows by strike. Qt-free, so the controller, the tests and
// the refresh benchmark share it.
//
//   Board b = prepareBoard(std::move(reply), bars.close(), system_clock::now());
//   auto atm = atTheMoneyCall(b.quote.calllist(), close);         // index of the call, if any
//   double y = clampOffset(centredOffset(rowOfCall(b, id), h), b.rows.size(), h);

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"

namespace velkan::options {

namespace pb = goproto::quant::quote_stat;
using Side = google::protobuf::RepeatedPtrField<pb::TQuoteInfo>;

inline constexpr double kRowHeight = 32;  // logical pixels of one board row

// Sorts a side by StrikePrice, lowest first; equal strikes keep the gateway's order and a
// strike that is not a number goes last.
void sortByStrike(Side& side);

// One line of the board: the call and the put of one strike, as indexes into their sorted
// sides; -1 where that side lists no option at this strike (a blank, untappable half).
struct BoardRow {
  double strike = 0;
  int call = -1;
  int put = -1;
  friend bool operator==(const BoardRow&, const BoardRow&) = default;
};

// Both sorted sides joined by StrikePrice: one row per strike, lowest first. The gateway
// usually lists the same strikes on both sides, but a side may lack some; pairing by position
// would then show a put under another strike's call. Strikes are compared exactly: both sides
// carry the exchange's own strike values.
std::vector<BoardRow> joinByStrike(const Side& calls, const Side& puts);

struct Board {
  pb::GetTQuoteRsp quote;
  std::vector<BoardRow> rows;
};

// Prices every option of both sides in place against the underlying's price S: calls as
// "call", puts as "put", the time to expiry from each row's ExpireDate. A row whose date is
// not a valid day is left blank; the others are priced regardless.
void priceBoard(pb::GetTQuoteRsp& quote, double S, std::chrono::system_clock::time_point now);

// A reply made ready for the view: sorted, priced and joined.
Board prepareBoard(pb::GetTQuoteRsp reply, double S, std::chrono::system_clock::time_point now);

// The call whose strike is nearest to the underlying's close, by index into the sorted calls:
// among equal distances the lowest strike; a distance that is not a number never counts;
// nothing for an empty side.
std::optional<int> atTheMoneyCall(const Side& calls, double close);

// The row that holds the call with this InstrumentID; -1 when none does.
int rowOfCall(const Board& board, const std::string& instrumentId);

// Scroll offset that puts the middle of `row` in the middle of a row area `viewportHeight`
// high; may fall outside the scrollable range, which clampOffset then applies.
double centredOffset(int row, double viewportHeight);
double clampOffset(double offset, int rowCount, double viewportHeight);

// The instrument that a tap on an option hands to the quote detail page: the option's record
// copied by field name.
goproto::quant::admin::InstrumentCodeInfo instrumentOf(const pb::TQuoteInfo& option);

}  // namespace velkan::options
