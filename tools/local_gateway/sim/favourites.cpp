/*
 * Holds each user's favourites list, loaded from the kept state at construction or built on first
 * use. read copies a list under the mutex and adds daily statistics after releasing it. write
 * checks the version the caller read, builds the next list on a copy, and puts it in place only
 * once KeptStore::keep took the change.
 */
#include "local_gateway/sim/favourites.h"

#include "local_gateway/sim/kept_state.pb.h"
#include "local_gateway/sim/messages.h"

namespace velkan::local_gateway::sim {

Favourites::Favourites(const Market& market, std::int64_t demoUserId, KeptStore& kept)
    : market_(market), demoUserId_(demoUserId), kept_(kept) {
  // Only lists written at some point are in the kept state; any other list is built by listOf.
  for (const auto& [userId, saved] : kept_.state().favourites()) {
    List& list = lists_[userId];
    list.data = saved.list();
    list.withoutStats.insert(saved.without_stats().begin(), saved.without_stats().end());
  }
}

// Builds a missing list with version 1 and an id derived from the user's id, so user 7 gets list
// 71; an existing list is returned as it is. Called with mutex_ held.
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
  // Products without a main contract are skipped, so seqnum counts only the favourites actually
  // added, from 1.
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
    // Favourites marked without statistics get no statinfo, and neither does an instrument the
    // market cannot find.
    if (withoutStats.count(entry.instrumentid())) continue;
    if (const Instrument* i = market_.find(entry.exchangeid(), entry.instrumentid()))
      *entry.mutable_statinfo() = dailyStat(market_.quote(*i));
  }
  return out;
}

std::optional<std::int64_t> Favourites::write(std::int64_t userId,
                                              const goproto::quant::db_model::PortfolioInfoData& next, bool* notKept) {
  KeptAccess lock(mutex_, kept_);
  List& stored = listOf(userId);
  // A list that changed since the caller read it is refused without setting *notKept, which the
  // caller takes as stale.
  if (next.version() != stored.data.version()) return std::nullopt;
  const std::int64_t now = market_.clock().nowSeconds();
  // Works on a copy, so a change that is not kept leaves the stored list as it was.
  List list = stored;
  list.data.clear_infolist();
  for (const auto& entry : next.infolist()) {
    auto* added = list.data.add_infolist();
    *added = entry;
    // Statistics are never stored; read adds them again.
    added->clear_statinfo();
    if (added->createtime() == 0) added->set_createtime(now);
    added->set_updatetime(now);
  }
  list.data.set_version(list.data.version() + 1);
  list.data.set_updatetime(now);
  kept::State change;
  auto& saved = (*change.mutable_favourites())[userId];
  *saved.mutable_list() = list.data;
  // The change carries the whole list, so merging it into the kept state replaces this user's
  // entry.
  for (const auto& id : list.withoutStats) saved.add_without_stats(id);
  const std::int64_t version = list.data.version();
  const bool kept = kept_.keep(change);
  if (kept) stored = std::move(list);
  if (!kept || !lock.release()) {
    if (notKept) *notKept = true;
    return std::nullopt;
  }
  return version;
}

}  // namespace velkan::local_gateway::sim
