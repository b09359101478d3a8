#include "local_gateway/sim/favourites.h"

#include "local_gateway/sim/messages.h"

namespace velkan::local_gateway::sim {

Favourites::Favourites(const Market& market, std::int64_t demoUserId) : market_(market), demoUserId_(demoUserId) {}

Favourites::List& Favourites::listOf(std::int64_t userId) {
  auto [it, added] = lists_.try_emplace(userId);
  List& list = it->second;
  if (!added) return list;
  const std::int64_t now = market_.clock().nowSeconds();
  list.data.set_id(userId * 10 + 1);
  list.data.set_userid(userId);
  list.data.set_version(1);
  list.data.set_createtime(now);
  list.data.set_updatetime(now);
  if (userId != demoUserId_) return list;
  int seq = 0;
  for (const char* product : {"rb", "au", "m", "SR", "IF", "sc"}) {
    const Instrument* i = market_.mainContract(product);
    if (!i) continue;
    auto* entry = list.data.add_infolist();
    entry->set_exchangeid(i->exchangeId);
    entry->set_instrumentid(i->instrumentId);
    entry->set_instrumentname(i->name);
    entry->set_createtime(now);
    entry->set_updatetime(now);
    entry->set_seqnum(++seq);
  }
  // One favourite was stored before the gateway kept statistics with it.
  if (list.data.infolist_size())
    list.withoutStats.insert(list.data.infolist(list.data.infolist_size() - 1).instrumentid());
  return list;
}

goproto::quant::db_model::PortfolioInfoData Favourites::read(std::int64_t userId) {
  goproto::quant::db_model::PortfolioInfoData out;
  std::set<std::string> withoutStats;
  {
    std::lock_guard lock(mutex_);
    List& list = listOf(userId);
    out = list.data;
    withoutStats = list.withoutStats;
  }
  // The quotes are built outside the lock: a long list must not hold up other users' lists.
  for (auto& entry : *out.mutable_infolist()) {
    if (withoutStats.count(entry.instrumentid())) continue;
    if (const Instrument* i = market_.find(entry.exchangeid(), entry.instrumentid()))
      *entry.mutable_statinfo() = dailyStat(market_.quote(*i));
  }
  return out;
}

std::optional<std::int64_t> Favourites::write(std::int64_t userId,
                                              const goproto::quant::db_model::PortfolioInfoData& next) {
  std::lock_guard lock(mutex_);
  List& list = listOf(userId);
  if (next.version() != list.data.version()) return std::nullopt;
  const std::int64_t now = market_.clock().nowSeconds();
  list.data.clear_infolist();
  for (const auto& entry : next.infolist()) {
    auto* kept = list.data.add_infolist();
    *kept = entry;
    kept->clear_statinfo();
    if (kept->createtime() == 0) kept->set_createtime(now);
    kept->set_updatetime(now);
  }
  list.data.set_version(list.data.version() + 1);
  list.data.set_updatetime(now);
  return list.data.version();
}

}  // namespace velkan::local_gateway::sim
