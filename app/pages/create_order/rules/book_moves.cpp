#include "pages/create_order/rules/book_moves.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace velkan::create_order::rules {

namespace {

// Money in cents and lots in hundredths: figures that went through floating point compare by
// what they show.
std::int64_t hundredths(double value) { return std::llround(value * 100); }

}  // namespace

bool BookMoves::moved(Mark& mark, const std::string& investorId, std::vector<std::int64_t> values) {
  const bool same = mark.held && mark.investorId == investorId;
  const bool changed = same && mark.values != values;
  mark = {investorId, std::move(values), true};
  return changed;
}

bool BookMoves::fundsMoved(const std::string& investorId, const goproto::quant::trade_report::InvestorStatInfo& funds) {
  return moved(funds_, investorId, {hundredths(funds.currentequity() - funds.positionprofit())});
}

bool BookMoves::positionsMoved(const std::string& investorId,
                               const std::vector<goproto::quant::db_model::InvestorPositionV2>& rows) {
  std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>> sizes;
  sizes.reserve(rows.size());
  for (const auto& p : rows)
    sizes.emplace_back(p.id(), p.posidirection(), hundredths(p.totalposition()), hundredths(p.availableqty()));
  // The rows' order is the gateway's: a reordering alone is no trade.
  std::sort(sizes.begin(), sizes.end());
  std::vector<std::int64_t> values;
  values.reserve(sizes.size() * 4);
  for (const auto& [id, side, total, available] : sizes) values.insert(values.end(), {id, side, total, available});
  return moved(positions_, investorId, std::move(values));
}

}  // namespace velkan::create_order::rules
