// The general app service: instrument search, favourites and order lists (token renewal lives
// with the account service).
#include <algorithm>

#include "command/admin_commands.h"
#include "local_gateway/market_replies.h"
#include "local_gateway/services.h"

namespace velkan::local_gateway {
namespace {

// The user a request is for: the one it names, else the session's.
std::int64_t userOf(std::int64_t requested, const CallInfo& call) {
  // Zero means the request names no user, so the session's user is used; with no session the
  // result is 0, which callers treat as not logged in.
  if (requested != 0) return requested;
  return call.session ? call.session->userId : 0;
}

}  // namespace

// The lambdas capture the market and favourites by reference, so those gateway members must
// outlive the handler table.
void registerAdminService(LocalGateway& gateway) {
  using namespace goproto::quant::admin;
  auto& handlers = gateway.handlers();
  sim::Market& market = gateway.market();
  Favourites& favourites = gateway.favourites();

  handlers.on(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD,
              [&market](const GetInstrumentCodeListReq& req, const CallInfo&) {
                // Answered without a session check.
                return HandlerResult::ok(instrumentSearchReply(market, req));
              });

  handlers.on(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD,
              [&favourites](const GetUserPortfolioReq& req, const CallInfo& call) {
                // A nonzero userid in the request wins even over a different session user; userid
                // 0 with session user 42 gives 42.
                const std::int64_t user = userOf(req.userid(), call);
                if (user == 0) return HandlerResult::error("请先登录");
                GetUserPortfolioRsp rsp;
                *rsp.mutable_info() = favourites.read(user);
                return HandlerResult::ok(rsp);
              });

  handlers.on(gateway::cmd::UPDATE_USER_PORTFOLIO_REQ_CMD,
              [&favourites](const UpdateUserPortfolioReq& req, const CallInfo& call) {
                const std::int64_t user = userOf(req.userid(), call);
                if (user == 0) return HandlerResult::error("请先登录");
                // An empty optional from write becomes an error reply; otherwise the new version
                // is returned to the caller.
                const auto version = favourites.write(user, req.info());
                if (!version) return HandlerResult::error("自选已在别处修改，请刷新后再试");
                UpdateUserPortfolioRsp rsp;
                rsp.set_version(*version);
                return HandlerResult::ok(rsp);
              });

  handlers.on(gateway::cmd::INVESTOR_ORDER_LIST_REQ, [&market](const InvestorOrderListReq& req, const CallInfo& call) {
    // Only a session is required; req.userid is ignored and every order carries the session's
    // userId.
    if (!call.session) return HandlerResult::error("请先登录");
    // A fixed book of simulated orders on the main contracts, filtered and paged
    // like the real one.
    std::vector<goproto::quant::db_model::Order> book;
    // The book is rebuilt on each call, and ids run from 1 across all instruments in the market's
    // order, so ids are unique within one reply.
    int id = 1;
    for (const auto& i : market.instruments()) {
      // Only main futures contracts; each gets two orders, so the book holds twice their number.
      if (i.productClass != sim::kFutures || !i.isMain) continue;
      // Priced at the market clock's current time, so the same order can carry a different price
      // on the next call.
      const double price = market.priceAt(i, market.clock().nowSeconds());
      for (int side = 0; side < 2; ++side) {
        goproto::quant::db_model::Order o;
        o.set_id(id++);
        o.set_tradingid(req.tradingid());
        o.set_userid(call.session->userId);
        o.set_investorid(req.investorid());
        o.set_exchangeid(i.exchangeId);
        o.set_instrumentid(i.instrumentId);
        o.set_buydirection(side);
        o.set_ordertype(1);
        o.set_orderprice(price);
        // Side 0 has volume 1 and side 1 volume 2, each fully traded.
        o.set_ordervolume(1 + side);
        o.set_ordertradedvolume(1 + side);
        o.set_pricetraded(price);
        o.set_status(side == 0 ? 3 : 1);
        o.set_datecreated("2026-12-14T09:3" + std::to_string(side) + ":00");
        // id has already been incremented by set_id, so the first order's timestamp is the base
        // plus 2 * 60.
        o.set_ticktimestamp(1765676000 + id * 60);
        book.push_back(o);
      }
    }
    InvestorOrderListRsp rsp;
    std::vector<goproto::quant::db_model::Order> matching;
    for (const auto& o : book) {
      // An empty string or a zero status means no filter on that field; the filters that are set
      // must all match.
      if (!req.exchangeid().empty() && o.exchangeid() != req.exchangeid()) continue;
      if (!req.instrumentid().empty() && o.instrumentid() != req.instrumentid()) continue;
      if (req.statustype() != 0 && o.status() != req.statustype()) continue;
      matching.push_back(o);
    }
    // A page size of 0 or less becomes 20, and a page number below 1 becomes 1.
    int size = req.page().pagesize() > 0 ? req.page().pagesize() : 20;
    int current = std::max(1, req.page().current());
    // Example: size 20 and current 3 give begin 40; with 45 matches that returns orders 40 to 44
    // and 3 pages. A page past the end returns no orders but still reports the totals.
    int begin = (current - 1) * size;
    for (int k = begin; k < int(matching.size()) && k < begin + size; ++k) *rsp.add_orderlist() = matching[k];
    rsp.mutable_page()->set_current(current);
    rsp.mutable_page()->set_pagesize(size);
    rsp.mutable_page()->set_total(int(matching.size()));
    // Ceiling division; no matches gives 0 pages.
    rsp.mutable_page()->set_totalpage((int(matching.size()) + size - 1) / size);
    return HandlerResult::ok(rsp);
  });
}

}  // namespace velkan::local_gateway
