/*
 * Builds a fixed order book from the market. Each main futures contract gets two orders at its
 * current price, stamped with the asking user, account and trading record.
 */
#include "local_gateway/sim/orders.h"

namespace velkan::local_gateway::sim {

std::vector<goproto::quant::db_model::Order> orderBook(const Market& market, std::int64_t userId,
                                                       const std::string& investorId, std::int64_t tradingId) {
  std::vector<goproto::quant::db_model::Order> book;
  // Ids run from 1 across the whole book, two per contract in instrument order.
  int id = 1;
  for (const auto& i : market.instruments()) {
    if (i.productClass != kFutures || !i.isMain) continue;
    const double price = market.priceAt(i, market.clock().nowSeconds());
    for (int side = 0; side < 2; ++side) {
      goproto::quant::db_model::Order o;
      o.set_id(id++);
      o.set_tradingid(tradingId);
      o.set_userid(userId);
      o.set_investorid(investorId);
      o.set_exchangeid(i.exchangeId);
      o.set_instrumentid(i.instrumentId);
      o.set_buydirection(side);
      o.set_ordertype(1);
      o.set_orderprice(price);
      // Side 0 gets volume 1 and side 1 gets volume 2, and each order's traded volume equals its
      // volume.
      o.set_ordervolume(1 + side);
      o.set_ordertradedvolume(1 + side);
      o.set_pricetraded(price);
      o.set_status(side == 0 ? 3 : 1);
      // The minute digit of the creation time is the side.
      o.set_datecreated("2026-12-14T09:3" + std::to_string(side) + ":00");
      // `id` has already been incremented at this point, so the first order's timestamp is the
      // base plus 120, and each later order adds 60.
      o.set_ticktimestamp(1765676000 + id * 60);
      book.push_back(o);
    }
  }
  return book;
}

}  // namespace velkan::local_gateway::sim
