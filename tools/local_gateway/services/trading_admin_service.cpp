// The trading side of the admin service (39): the user's trading accounts and their trading
// records, positions and orders from the broker book, a strategy's own orders from its running
// state, account opening and business logs. The session names the user; a request's own user ID
// is not trusted.
#include <algorithm>

#include "command/admin_commands.h"
#include "local_gateway/services.h"
#include "local_gateway/sim/order_list.h"
#include "local_gateway/sim/running_figures.h"
#include "local_gateway/sim/strategy_store.h"
#include "local_gateway/sim/trading_book.h"

namespace velkan::local_gateway {
namespace {

namespace adm = goproto::quant::admin;

constexpr char kNeedsLogin[] = "请先登录";

template <typename T>
HandlerResult reply(const sim::BookAnswer<T>& answer) {
  return answer.ok() ? HandlerResult::ok(answer.value) : bookRefusal(answer);
}

class TradingAdmin final : public Service {
 public:
  TradingAdmin(sim::TradingBook& book, sim::StrategyStore& strategies) : book_(book), strategies_(strategies) {
    namespace cmd = gateway::cmd;
    // Every handler needs the session; `answer` runs only with one.
    auto on = [this](auto command, auto answer) {
      using Req = typename decltype(command)::Request;
      handlers_.on(command, [answer](const Req& req, const CallInfo& call) {
        if (!call.session) return HandlerResult::error(kNeedsLogin);
        return answer(req, call.session->userId);
      });
    };
    on(cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD, [this](const adm::GetUserAccountTradingInfoReq&, std::int64_t user) {
      adm::GetUserAccountTradingInfoRsp rsp;
      for (auto& a : book_.accounts(user)) *rsp.add_infolist() = std::move(a);
      return HandlerResult::ok(rsp);
    });
    on(cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD,
       [this](const adm::UserInstrumentTradingListReq& req, std::int64_t user) {
         return HandlerResult::ok(book_.tradingRecords(user, req));
       });
    on(cmd::GET_INVESTOR_POSITION_V2_REQ_CMD, [this](const adm::GetInvestorPositionV2Req& req, std::int64_t user) {
      return reply(book_.positions(user, req));
    });
    on(cmd::INVESTOR_ORDER_LIST_REQ, [this](const adm::InvestorOrderListReq& req, std::int64_t user) {
      // A strategy's trading record holds the orders its running state records, and those alone.
      if (req.tradingid() != 0)
        if (auto strategy = strategies_.recordTradingUnder(user, req.tradingid())) {
          auto orders = sim::runningFigures(*strategy).orders;
          std::erase_if(orders, [&req](const auto& o) { return !sim::listedBy(o, req); });
          std::reverse(orders.begin(), orders.end());  // newest first, as the book lists its own
          return HandlerResult::ok(sim::orderListPage(orders, req));
        }
      return HandlerResult::ok(book_.orders(user, req));
    });
    on(cmd::GET_BROKER_INFO_LIST_REQ_CMD, [](const adm::GetBrokerInfoListReq&, std::int64_t) {
      adm::GetBrokerInfoListRsp rsp;
      for (auto& b : sim::TradingBook::brokers()) *rsp.add_infolist() = std::move(b);
      return HandlerResult::ok(rsp);
    });
    on(cmd::GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD, [this](const adm::GetAccountOpenApplyListReq&, std::int64_t user) {
      adm::GetAccountOpenApplyListRsp rsp;
      for (auto& a : book_.applications(user)) *rsp.add_infolist() = std::move(a);
      return HandlerResult::ok(rsp);
    });
    on(cmd::UPDATE_ACCOUNT_OPEN_APPLY_REQ_CMD, [this](const adm::UpdateAccountOpenApplyReq& req, std::int64_t user) {
      auto answer = book_.applyForAccount(user, req.info());
      return answer.ok() ? HandlerResult::ok(adm::UpdateAccountOpenApplyRsp()) : bookRefusal(answer);
    });
    on(cmd::COMMIT_APP_BIZ_LOG_REQ_CMD, [this](const adm::CommitAppBizLogReq& req, std::int64_t user) {
      auto answer = book_.commitBizLog(user, req);
      return answer.ok() ? HandlerResult::ok(adm::CommitAppBizLogRsp()) : bookRefusal(answer);
    });
    on(cmd::GET_APP_BIZ_LOG_REQ_CMD, [this](const adm::GetAppBizLogReq& req, std::int64_t user) {
      auto answer = book_.bizLogs(user, req);
      if (!answer.ok()) return bookRefusal(answer);
      adm::GetAppBizLogRsp rsp;
      for (auto& entry : answer.value) *rsp.add_infolist() = std::move(entry);
      return HandlerResult::ok(rsp);
    });
  }

 private:
  sim::TradingBook& book_;
  sim::StrategyStore& strategies_;
};

}  // namespace

std::unique_ptr<Service> makeTradingAdminService(const ServiceSetup& setup) {
  return std::make_unique<TradingAdmin>(setup.book, setup.strategies);
}

}  // namespace velkan::local_gateway
