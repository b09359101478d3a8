#include "local_gateway/sim/chart_orders.h"

#include <cmath>
#include <ctime>
#include <functional>

namespace velkan::local_gateway::sim {

namespace {

// "YYYY-MM-DDTHH:MM:SS" in Beijing time, as the order records carry it.
std::string beijingTime(std::int64_t t) {
  const std::time_t shifted = static_cast<std::time_t>(t + 8 * 3600);
  std::tm tm{};
  gmtime_r(&shifted, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

}  // namespace

std::vector<goproto::quant::db_model::Order> chartOrders(std::int64_t userId, const std::string& investorId,
                                                         std::int64_t tradingId, const std::string& exchangeId,
                                                         const std::string& instrumentId,
                                                         const std::function<double(std::int64_t)>& priceAt,
                                                         std::int64_t now) {
  std::vector<goproto::quant::db_model::Order> orders;
  const std::int64_t newest = now / kChartOrderSpacing * kChartOrderSpacing;
  const std::int64_t instrumentKey = std::int64_t(std::hash<std::string>{}(instrumentId) % 100000);
  for (int k = kChartOrderCount; k >= 1; --k) {
    const std::int64_t slot = newest - k * kChartOrderSpacing;
    // Inside the slot, never on a bar's edge; every slot lies wholly before the clock.
    const std::int64_t t = slot + 37 + (slot / kChartOrderSpacing) % 11 * 60;
    const std::int64_t n = slot / kChartOrderSpacing;
    goproto::quant::db_model::Order o;
    o.set_id(1'000'000'000 + instrumentKey * 10000 + n % 10000);
    o.set_userid(userId);
    o.set_investorid(investorId);
    o.set_tradingid(tradingId);
    o.set_exchangeid(exchangeId);
    o.set_instrumentid(instrumentId);
    // Open and close, buy and sell in turn: the four kinds of mark.
    o.set_ordertype(n % 4 < 2 ? 1 : 0);
    o.set_buydirection(int(n % 2));
    double price = priceAt(t);
    // Every fifth is a limit far from the market, outside its bar.
    if (n % 5 == 0) price = std::round(price * 1.03);
    o.set_orderprice(price);
    o.set_pricetraded(price);
    o.set_ordervolume(1 + n % 3);
    // Every sixth traded nothing.
    o.set_ordertradedvolume(n % 6 == 5 ? 0 : 1 + n % 3);
    o.set_status(3);
    o.set_orderconditionname("限价");
    o.set_datecreated(beijingTime(t));
    o.set_ticktimestamp(t);
    orders.push_back(o);
  }
  return orders;
}

}  // namespace velkan::local_gateway::sim
