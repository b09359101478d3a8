// What a user makes or changes through the local gateway program is there after a kill -9 and a
// restart on the same data folder: every kind it keeps, each changed through its own commands.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "command/admin_commands.h"
#include "command/divozi_relay_commands.h"
#include "command/product_commands.h"
#include "command/push_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "command/velkan_commands.h"
#include "command/wire.h"
#include "local_gateway/gateway_process.h"
#include "local_gateway/raw_client.h"
#include "local_gateway/sim/market.h"

namespace velkan::local_gateway {
namespace {

namespace adm = goproto::quant::admin;
namespace spb = goproto::quant::strategy;
namespace tpl = goproto::quant::strategy_product;
namespace relay = goproto::quant::divozi_relay;
namespace cmd = gateway::cmd;

// kDemo is passed as the user ID for template lists and chart settings; kDemoReal is passed as the
// investor ID for the relay, fund and trade-report calls on the real account.
constexpr std::int64_t kDemo = 10001;
constexpr const char* kDemoReal = "88001234";

// The body of a GET of `url` ("http://127.0.0.1:<port>/<path>") when it is answered with 200.
std::optional<std::string> httpGet(const std::string& url) {
  // Only loopback URLs with exactly this prefix are read; any other URL returns nullopt without
  // opening a socket.
  const std::string prefix = "http://127.0.0.1:";
  if (url.rfind(prefix, 0) != 0) return std::nullopt;
  const auto slash = url.find('/', prefix.size());
  const int port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // With a five-second receive timeout, a server that stalls makes recv fail and ends the loop
  // instead of hanging the test.
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The reply stays empty when connect or send fails, so the status check below turns those cases
  // into nullopt.
  std::string reply;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const std::string request =
        "GET " + url.substr(slash) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      char block[4096];
      // Reads until the peer closes, recv fails or times out, or the body announced by
      // Content-Length is complete.
      for (ssize_t n; (n = ::recv(fd, block, sizeof block, 0)) > 0;) {
        reply.append(block, static_cast<std::size_t>(n));
        const auto head = reply.find("\r\n\r\n");
        const auto length = reply.find("Content-Length: ");
        // Stops once the headers have ended and the body holds at least Content-Length bytes; 16
        // is the length of "Content-Length: ". With the blank line at index 100 and a length of
        // 26, it stops once reply.size() reaches 130. Requiring length < head keeps a match inside
        // the body from being taken for the header.
        if (head != std::string::npos && length != std::string::npos && length < head &&
            reply.size() >= head + 4 + std::stoul(reply.substr(length + 16)))
          break;
      }
    }
  }
  ::close(fd);
  const auto head = reply.find("\r\n\r\n");
  // Only a status line beginning "HTTP/1.1 200" counts. The body is returned as the raw bytes
  // after the blank line, with no further decoding.
  if (reply.rfind("HTTP/1.1 200", 0) != 0 || head == std::string::npos) return std::nullopt;
  return reply.substr(head + 4);
}

// The demo user logged in to the program, calling it with bare envelopes.
class Demo {
 public:
  // Logs in once, on construction. If the login fails, token_ stays empty, which ready() reports;
  // the test asserts ready() before using the session.
  explicit Demo(const std::string& endpoint) : client_(endpoint) {
    goproto::quant::account::AccountLoginReq login;
    login.set_username("demo");
    login.set_password("demo123");
    if (auto in = client_.call(cmd::ACCOUNT_LOGIN_REQ_CMD, gateway::kSelectorAccount, login)) token_ = in->token();
  }
  bool ready() const { return !token_.empty(); }

  // The reply, or nullopt with the inner error in `failure`.
  template <typename C>
  std::optional<typename C::Response> call(C c, const typename C::Request& req,
                                           std::uint32_t selector = C::defaultSelector) {
    // inner receives the inner error envelope. failure is overwritten on every call, cleared on
    // success, so it only ever describes the latest call.
    goproto::quant::msg::Msg inner;
    auto rsp = client_.call(c, selector, req, token_, &inner);
    failure = rsp ? std::string() : inner.errmsg();
    return rsp;
  }

  // Lists at most 100 strategies. A failed call gives an empty list, so callers cannot tell a
  // failure apart from having no strategies.
  std::vector<goproto::quant::db_model::AiStrategyInfo> strategies() {
    adm::GetAiStrategyInfoListReq req;
    req.set_wantnum(100);
    auto listed = call(cmd::GET_AI_STRATEGY_LIST_REQ_CMD, req);
    if (!listed) return {};
    return {listed->infolist().begin(), listed->infolist().end()};
  }
  // A linear search of that list; nullopt both when the ID is absent and when the list call fails.
  std::optional<goproto::quant::db_model::AiStrategyInfo> strategy(std::int64_t id) {
    for (const auto& s : strategies())
      if (s.id() == id) return s;
    return std::nullopt;
  }
  // The profits of the trades a strategy closed, as its detail lists them.
  std::vector<double> closedProfits(std::int64_t id) {
    // The profits keep the detail list's order, so the test compares the lists before and after
    // the restart with == element by element.
    goproto::quant::trade_report::GetStrategyProfitDetailListReq req;
    req.set_strategyid(id);
    std::vector<double> out;
    if (auto listed = call(cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD, req))
      for (const auto& p : listed->infolist()) out.push_back(p.profit());
    return out;
  }
  // The fees a strategy's closed trades paid, as its statistics give them.
  std::optional<double> fees(std::int64_t id) {
    goproto::quant::trade_report::GetStrategyOverviewStatReq req;
    req.set_strategyid(id);
    auto rsp = call(cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD, req);
    if (!rsp) return std::nullopt;
    return rsp->fundinfo().costfee();
  }
  // A strategy's orders, as its 做单明细 asks for them: by its trading record.
  std::vector<goproto::quant::db_model::Order> strategyOrders(std::int64_t id) {
    // The orders are found through the strategy row's trading ID, not its strategy ID, and only
    // the first page of 100 is read.
    const auto row = strategy(id);
    if (!row) return {};
    adm::InvestorOrderListReq req;
    req.set_tradingid(row->tradingid());
    req.mutable_page()->set_pagesize(100);
    auto listed = call(cmd::INVESTOR_ORDER_LIST_REQ, req);
    if (!listed) return {};
    return {listed->orderlist().begin(), listed->orderlist().end()};
  }
  std::optional<tpl::StrategyTemplateInfo> ownTemplate(const std::string& name) {
    tpl::StrategyTemplateInfoListReq req;
    // Only the demo user's own templates are searched, and the first one whose name matches is
    // returned.
    req.set_userid(kDemo);
    if (auto listed = call(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, req))
      for (const auto& t : listed->infolist())
        if (t.templatename() == name) return t;
    return std::nullopt;
  }
  goproto::quant::ctp_data::CThostFtdcAccountregisterField card() {
    relay::GetBankAccountRegisterReq req;
    req.set_investorid(kDemoReal);
    auto rsp = call(cmd::GET_BANK_ACCOUNT_REGISTER_REQ_CMD, req, gateway::kSelectorDivoziRelay);
    // A failed lookup yields a default, empty card, so the relay requests that embed it are still
    // sent and fail on their own.
    return rsp ? rsp->info() : goproto::quant::ctp_data::CThostFtdcAccountregisterField();
  }
  std::optional<double> bankBalance() {
    relay::GetBankAvailableAmountReq req;
    req.set_investorid(kDemoReal);
    *req.mutable_info() = card();
    req.set_futurepassword("trade123");
    auto rsp = call(cmd::GET_BANK_AVAILABLE_AMOUNT_REQ_CMD, req, gateway::kSelectorDivoziRelay);
    // A reply with a nonzero retcode is treated like no reply, so nullopt covers both transport
    // and relay refusals.
    if (!rsp || rsp->retcode() != 0) return std::nullopt;
    return rsp->bankavailableamount();
  }
  std::vector<goproto::quant::ctp_data::CThostFtdcTransferSerialField> transfers() {
    relay::GetTransferRecordReq req;
    req.set_investorid(kDemoReal);
    auto rsp = call(cmd::GET_TRANSFER_RECORD_REQ_CMD, req, gateway::kSelectorDivoziRelay);
    if (!rsp) return {};
    return {rsp->infolist().begin(), rsp->infolist().end()};
  }
  // The account's fund rows, newest first.
  std::vector<goproto::quant::balance::BalanceDetail> fundRows() {
    goproto::quant::trade_report::GetInvestorBalanceDetailListReq req;
    req.set_investorid(kDemoReal);
    auto rsp = call(cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD, req);
    if (!rsp) return {};
    return {rsp->infolist().begin(), rsp->infolist().end()};
  }
  // The real accounts' days before today as the overview lists them: each day's profit and the
  // profit accumulated by then.
  std::vector<std::string> pastDays() {
    // Both reports are asked for with trade mode 2.
    goproto::quant::trade_report::UserDailyProfitReq daily;
    daily.set_trademode(2);
    goproto::quant::trade_report::UserAccumulateProfitListReq accumulated;
    accumulated.set_trademode(2);
    const auto days = call(cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD, daily);
    const auto sums = call(cmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD, accumulated);
    if (!days || !sums) return {};
    std::map<std::int64_t, std::string> byDay;
    // Entries are merged by trade date with +=, so a date present in only one report carries only
    // its own part, and the lists before and after the restart differ if either report changes.
    for (const auto& d : days->infolist()) byDay[d.tradedate()] += "profit " + std::to_string(d.profit());
    for (const auto& d : sums->infolist()) byDay[d.tradedate()] += " accumulated " + std::to_string(d.profit());
    std::vector<std::string> out;
    for (const auto& [day, text] : byDay)
      if (day != byDay.rbegin()->first) out.push_back(std::to_string(day) + ": " + text);
    return out;
  }
  std::optional<goproto::quant::trade_report::GetSimulatorTestResultRsp> finishedTest(std::int64_t taskId) {
    goproto::quant::trade_report::GetSimulatorTestResultReq req;
    req.set_taskid(taskId);
    // Polls every 100 ms for up to 30 s. It returns at once on a failed call (nullopt, with
    // failure set) or when the status reaches 2 or more; callers then check for exactly 2.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      auto rsp = call(cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, req);
      if (!rsp || rsp->taskstatus() >= 2) return rsp;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }

  // One lot of rb's main contract bought on the simulated account at its upper limit, which the book
  // fills at once; false with the refusal in `failure`.
  bool buyAtTheLimit() { return tradeAtTheLimit("S10001", goproto::quant::velkan::ORDER_TYPE_OPEN, 0); }
  // One lot of rb's main contract opened or closed on the account at the limit its side trades at
  // (a purchase at the upper, a sale at the lower), which the book fills at once; false with the
  // refusal in `failure`.
  bool tradeAtTheLimit(const std::string& investor, goproto::quant::velkan::OrderType type, int direction) {
    // The investor's trading records, with trader type 1, supply the server address the order is
    // routed to. With no record it returns false, and failure holds whatever the list call left.
    adm::UserInstrumentTradingListReq records;
    records.set_investorid(investor);
    records.set_tradertype(1);
    const auto listed = call(cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, records);
    if (!listed || listed->infolist_size() == 0) return false;
    // A local sim::Market supplies rb's main contract and the quote whose limits set the price.
    const sim::Market market;
    const sim::Instrument* rb = market.mainContract("rb");
    if (!rb) return false;
    // A purchase is an opening order with direction 0 or a closing order with any other direction.
    // Closing with direction 0 gives (false == true) = false, so it sells at the lower limit,
    // which closes a long position opened with direction 0.
    const bool buys = (type == goproto::quant::velkan::ORDER_TYPE_OPEN) == (direction == 0);
    goproto::quant::velkan::OrderActionReq req;
    req.set_ordertype(type);
    req.set_buydirection(direction);
    req.set_orderprice(buys ? market.quote(*rb).upLimit : market.quote(*rb).downLimit);
    req.set_ordervolume(1);
    req.set_exchangeid(rb->exchangeId);
    req.set_instrumentid(rb->instrumentId);
    req.set_investorid(investor);
    goproto::quant::msg::Msg inner;
    // Sent with the trading selector and the first record's server address, instead of through
    // Demo::call, so failure is set here from inner.
    const bool done = client_
                          .call(cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, req, token_, &inner,
                                listed->infolist(0).serveraddr())
                          .has_value();
    failure = done ? std::string() : inner.errmsg();
    return done;
  }
  // The account's 资金使用率 once it is what `wanted` accepts (an order at the limit trades once the
  // quote has volume left, at the latest with the next quote); nullopt when it never is.
  std::optional<double> usageOnce(const std::string& investor, const std::function<bool(double)>& wanted) {
    goproto::quant::trade_report::InvestorStatReq req;
    req.set_investorid(investor);
    // Polls every 100 ms for up to 30 s and returns the first usage rate that wanted accepts.
    // Failed calls are retried, not returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto rsp = call(cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, req);
      if (rsp && wanted(rsp->info().amtusagerate())) return rsp->info().amtusagerate();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
  }
  // Its 最大使用率 over its whole history.
  std::optional<double> highestUsage(const std::string& investor) {
    goproto::quant::trade_report::InvestorIntervalStatReq req;
    req.set_investorid(investor);
    // A single call with no polling; nullopt only when the call fails.
    const auto rsp = call(cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD, req);
    return rsp ? std::optional<double>(rsp->tradestat().maxamtusagerate()) : std::nullopt;
  }
  // The notification history, every page of it.
  std::vector<goproto::quant::push::Notification> notifications() {
    std::vector<goproto::quant::push::Notification> out;
    // Pages 1 to 99 of 20 notices each, so at most 1980. It stops at the first page shorter than
    // 20 or the first failed call, keeping what was gathered so far.
    for (int page = 1; page < 100; ++page) {
      goproto::quant::push::NotificationsListReq req;
      req.mutable_page()->set_current(page);
      req.mutable_page()->set_pagesize(20);
      const auto rsp = call(cmd::NOTIFICATIONS_LIST_REQ_CMD, req);
      if (!rsp) break;
      out.insert(out.end(), rsp->data().begin(), rsp->data().end());
      if (rsp->data_size() < 20) break;
    }
    return out;
  }

  // Public so the test can print it after an assertion; it holds the error text of the latest call
  // or order.
  std::string failure;

 private:
  // client_ carries every request, and token_ holds the session token from the login and goes with
  // each call after it.
  Client client_;
  std::string token_;
};

spb::StrategyEditReq newStrategy(const std::string& label) {
  // Every strategy made here has the same contract, exchange, investor and investment; only the
  // label differs. The test reads back the ID the gateway assigns.
  spb::StrategyEditReq req;
  auto* m = req.mutable_mainconfig();
  m->set_label(label);
  m->set_instrumentid("rb2505");
  m->set_exchangeid("SHFE");
  m->set_investorid("S10001");
  m->set_investment(50'000);
  return req;
}

// Each kind: a change through the gateway, then after the kill and the restart the check that
// finds it. What a change learns (IDs, codes, addresses) is kept for its check.
TEST(KeptData, EveryKindOutlivesAKillNineAndARestart) {
  // A folder named after the process ID under gtest's temp dir, so parallel runs do not share
  // data. It is cleared first, so leftovers from an earlier run cannot make a check pass.
  const auto data = std::filesystem::path(::testing::TempDir()) / ("kept_data_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  // Both starts below reuse this one process object, and with it the same --data folder.
  GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});

  // These values are captured by reference: each change writes them and the matching check reads
  // them after the restart. Zero means not found.
  std::int64_t saved = 0, stopped = 0, deleted = 0, closedOut = 0, formula = 0, task = 0;
  std::vector<double> closedProfits;
  std::optional<double> closedFees;
  std::vector<goproto::quant::db_model::Order> closedOrders;
  std::string shareCode, uploadUrl, reportUrl;
  spb::StrategyShareInfo exported;
  std::int64_t favouritesVersion = 0;
  double bankBefore = 0;
  std::vector<std::string> pastDays;
  std::vector<goproto::quant::push::Notification> notices;
  double heldUsage = 0;
  // The explicit length of 26 takes the literal byte for byte, so the upload and the later
  // comparisons use exactly the same content.
  const std::string uploaded("\x89PNG kept across a restart", 26);
  // The chart settings are built once, so the change sends and the check compares the same
  // message.
  adm::TradingIndicatorEditReq chart;
  chart.set_userid(kDemo);
  chart.mutable_info()->set_currentduration(900);
  chart.mutable_info()->mutable_ma()->set_enable(true);

  // A change runs before the kill and its check after the restart. An ASSERT inside either one
  // returns only from that lambda; the test records the failure and goes on to the next kind.
  struct Kind {
    const char* name;
    std::function<void(Demo&)> change;
    std::function<void(Demo&)> check;
  };
  // Order matters. The deletion skips saved, the close-out skips stopped, the back-test runs on
  // saved, and the notification kind expects the back-test's notice. Each kind depends on the
  // state left by the kinds before it.
  const Kind kinds[] = {
      {"a saved strategy",
       [&](Demo& d) {
         auto rsp = d.call(cmd::USER_STRATEGY_EDIT_REQ_CMD, newStrategy("留存的策略"));
         ASSERT_TRUE(rsp && rsp->ok()) << d.failure;
         // The new strategy's ID is read from the edit reply; the check looks it up both directly
         // and in the list.
         saved = rsp->info().mainconfig().id();
       },
       [&](Demo& d) {
         spb::StrategyReq req;
         req.set_id(saved);
         auto loaded = d.call(cmd::USER_STRATEGY_REQ_CMD, req);
         ASSERT_TRUE(loaded) << d.failure;
         EXPECT_EQ(loaded->mainconfig().label(), "留存的策略");
         EXPECT_TRUE(d.strategy(saved)) << "listed";
       }},
      {"a stopped strategy",
       [&](Demo& d) {
         // The last running strategy (status 1) in list order is taken; with none, the change
         // stops at the assertion.
         for (const auto& s : d.strategies())
           if (s.tradingstatus() == 1) stopped = s.id();
         ASSERT_NE(stopped, 0) << "no running strategy to stop";
         adm::AiStrategyOperateReq stop;
         stop.add_strategyidlist(stopped);
         // Operate type 0 is used to stop it; the check expects status 2 after the restart.
         stop.set_operatetype(0);
         ASSERT_TRUE(d.call(cmd::AI_STRATEGY_OPERATE_REQ_CMD, stop)) << d.failure;
       },
       [&](Demo& d) {
         auto row = d.strategy(stopped);
         ASSERT_TRUE(row);
         EXPECT_EQ(row->tradingstatus(), 2) << "stopped, not 运行 again";
       }},
      {"a deleted strategy",
       [&](Demo& d) {
         for (const auto& s : d.strategies())
           if (s.tradingstatus() != 1 && s.position() == 0 && s.id() != saved) deleted = s.id();
         ASSERT_NE(deleted, 0);
         adm::AiStrategyOperateReq remove;
         remove.add_strategyidlist(deleted);
         // Operate type 200 is sent; the check expects the strategy to be missing from the list.
         remove.set_operatetype(200);
         ASSERT_TRUE(d.call(cmd::AI_STRATEGY_OPERATE_REQ_CMD, remove)) << d.failure;
       },
       [&](Demo& d) { EXPECT_FALSE(d.strategy(deleted)) << "a deleted strategy is back"; }},
      {"a closed-out strategy's trades",
       [&](Demo& d) {
         for (const auto& s : d.strategies())
           if (s.position() > 0 && s.id() != stopped) closedOut = s.id();
         ASSERT_NE(closedOut, 0) << "no holding strategy to close out";
         adm::AiStrategyOperateReq close;
         close.add_strategyidlist(closedOut);
         close.set_operatetype(1);
         ASSERT_TRUE(d.call(cmd::AI_STRATEGY_OPERATE_REQ_CMD, close)) << d.failure;
         // These reads come right after the operate call, so the test asserts the closed trades
         // are already recorded when the call returns.
         closedProfits = d.closedProfits(closedOut);
         ASSERT_FALSE(closedProfits.empty());
         closedFees = d.fees(closedOut);
         ASSERT_TRUE(closedFees) << d.failure;
         EXPECT_GT(*closedFees, 0) << "the trades paid their fees";
         closedOrders = d.strategyOrders(closedOut);
         // Two orders per closed trade: three profits must come with six orders.
         EXPECT_EQ(closedOrders.size(), 2 * closedProfits.size()) << "an opening and a close for each trade";
       },
       [&](Demo& d) {
         // The detail's trades are the row's: both as they were before the restart, fees and all.
         EXPECT_EQ(d.closedProfits(closedOut), closedProfits);
         EXPECT_EQ(d.fees(closedOut), closedFees);
         // Its 做单明细 too: the same orders, at the same prices, times and fees.
         const auto orders = d.strategyOrders(closedOut);
         ASSERT_EQ(orders.size(), closedOrders.size());
         for (std::size_t k = 0; k < orders.size(); ++k)
           EXPECT_EQ(orders[k].SerializeAsString(), closedOrders[k].SerializeAsString()) << orders[k].DebugString();
         auto row = d.strategy(closedOut);
         ASSERT_TRUE(row);
         EXPECT_EQ(row->position(), 0);
       }},
      {"a share code",
       [&](Demo& d) {
         // A fresh strategy is shared, so the code does not depend on strategies changed by the
         // kinds above.
         auto source = d.call(cmd::USER_STRATEGY_EDIT_REQ_CMD, newStrategy("分享的策略"));
         ASSERT_TRUE(source) << d.failure;
         spb::StrategyShareReq req;
         req.mutable_info()->set_strategyid(source->info().mainconfig().id());
         // Share type 1 yields a share code; type 2, below, yields a password-protected export.
         req.mutable_info()->set_sharetype(1);
         auto rsp = d.call(cmd::STRATEGY_SHARE_REQ_CMD, req);
         ASSERT_TRUE(rsp) << d.failure;
         shareCode = rsp->info().sharecode();
       },
       [&](Demo& d) {
         spb::StrategyImportReq req;
         req.mutable_info()->set_sharetype(1);
         req.mutable_info()->set_sharecode(shareCode);
         // The only proof the code survived is that importing it succeeds with a nonzero strategy
         // ID.
         auto imported = d.call(cmd::STRATEGY_IMPORT_REQ_CMD, req);
         ASSERT_TRUE(imported) << d.failure;
         EXPECT_NE(imported->strategyid(), 0);
       }},
      {"an exported file",
       [&](Demo& d) {
         auto source = d.call(cmd::USER_STRATEGY_EDIT_REQ_CMD, newStrategy("导出的策略"));
         ASSERT_TRUE(source) << d.failure;
         spb::StrategyShareReq req;
         req.mutable_info()->set_strategyid(source->info().mainconfig().id());
         req.mutable_info()->set_sharetype(2);
         req.mutable_info()->set_password("import-pw");
         auto rsp = d.call(cmd::STRATEGY_SHARE_REQ_CMD, req);
         ASSERT_TRUE(rsp) << d.failure;
         exported = rsp->info();
       },
       [&](Demo& d) {
         spb::StrategyImportReq req;
         *req.mutable_info() = exported;
         req.mutable_info()->set_password("wrong");
         EXPECT_FALSE(d.call(cmd::STRATEGY_IMPORT_REQ_CMD, req));
         EXPECT_EQ(d.failure, "导入密码错误");
         req.mutable_info()->set_password("import-pw");
         EXPECT_TRUE(d.call(cmd::STRATEGY_IMPORT_REQ_CMD, req)) << d.failure;
       }},
      {"a favourite",
       [&](Demo& d) {
         auto list = d.call(cmd::GET_USER_PORTFOLIO_REQ_CMD, adm::GetUserPortfolioReq());
         ASSERT_TRUE(list) << d.failure;
         adm::UpdateUserPortfolioReq update;
         *update.mutable_info() = list->info();
         auto* added = update.mutable_info()->add_infolist();
         added->set_exchangeid("SHFE");
         added->set_instrumentid("ag2512");
         auto rsp = d.call(cmd::UPDATE_USER_PORTFOLIO_REQ_CMD, update);
         ASSERT_TRUE(rsp) << d.failure;
         favouritesVersion = rsp->version();
       },
       [&](Demo& d) {
         auto list = d.call(cmd::GET_USER_PORTFOLIO_REQ_CMD, adm::GetUserPortfolioReq());
         ASSERT_TRUE(list) << d.failure;
         EXPECT_EQ(list->info().version(), favouritesVersion);
         const auto& rows = list->info().infolist();
         EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& f) { return f.instrumentid() == "ag2512"; }));
       }},
      {"a bank transfer",
       [&](Demo& d) {
         const auto before = d.bankBalance();
         ASSERT_TRUE(before) << d.failure;
         // The bank balance before the transfer is the base for the exact comparison after the
         // restart.
         bankBefore = *before;
         relay::BankToFuturesReq req;
         req.set_investorid(kDemoReal);
         *req.mutable_info() = d.card();
         req.set_tradeamount(1000);
         req.set_futurepassword("trade123");
         auto rsp = d.call(cmd::BANK_TO_FUTURES_REQ_CMD, req, gateway::kSelectorDivoziRelay);
         ASSERT_TRUE(rsp && rsp->retcode() == 0) << d.failure << (rsp ? rsp->retmsg() : "");
       },
       [&](Demo& d) {
         // Exactly 1000 below the earlier balance: a transfer replayed on restart would leave it
         // 2000 below.
         EXPECT_EQ(d.bankBalance(), bankBefore - 1000) << "the bank gave the money again";
         const auto rows = d.fundRows();
         ASSERT_FALSE(rows.empty());
         // fundRows lists the newest row first, so the front row must be this transfer.
         EXPECT_EQ(rows.front().remark(), "银行转入");
         EXPECT_DOUBLE_EQ(rows.front().amount(), 1000);
         const auto records = d.transfers();
         EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const auto& r) {
           return r.errorid() == 0 && r.tradeamount() == 1000;
         })) << "the transfer record is gone";
       }},
      {"a deep back-test and its report",
       [&](Demo& d) {
         goproto::quant::simulator::SubmitSimulatorTaskV2Req req;
         req.set_strategyid(saved);
         req.set_exchangeid("SHFE");
         req.set_instrumentid("rb2505");
         req.set_tasklabel("留存的回测");
         auto rsp = d.call(cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, req);
         ASSERT_TRUE(rsp && rsp->taskid() != 0) << d.failure;
         task = rsp->taskid();
         auto report = d.finishedTest(task);
         // Waits up to 30 s for the result and requires status 2; its order-list URL is kept for
         // the check.
         ASSERT_TRUE(report && report->taskstatus() == 2) << d.failure;
         reportUrl = report->orderlisturl();
       },
       [&](Demo& d) {
         goproto::quant::simulator::GetSimulatorTaskV2ListReq req;
         auto listed = d.call(cmd::GET_SIMULATOR_TASK_V2_LIST_REQ_CMD, req);
         ASSERT_TRUE(listed) << d.failure;
         const auto& rows = listed->infolist();
         EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                 [&](const auto& t) { return t.id() == task && t.tasklabel() == "留存的回测"; }));
         // Right after the restart the result must already have status 2, with the same URL still
         // served over HTTP.
         auto report = d.finishedTest(task);
         ASSERT_TRUE(report) << d.failure;
         EXPECT_EQ(report->taskstatus(), 2);
         EXPECT_EQ(report->orderlisturl(), reportUrl);
         EXPECT_TRUE(httpGet(reportUrl)) << "the report's order file";
       }},
      {"a template submitted for review (申请发布)",
       [&](Demo& d) {
         auto draft = d.ownTemplate("我的均线模板");
         // Asserts that a template of this name is already in the demo user's list before any
         // change.
         ASSERT_TRUE(draft);
         tpl::StrategyTemplateAuditEditReq req;
         req.mutable_info()->set_strategytemplateid(draft->id());
         // Set to pending with the audit edit; after the restart the template's auditstatus is
         // expected to be 3.
         req.mutable_info()->set_status(tpl::STRATEGY_TEMPLATE_STATUS_PENDING);
         ASSERT_TRUE(d.call(cmd::STRATEGY_TEMPLATE_AUDIT_INFO_EDIT_REQ_CMD, req)) << d.failure;
       },
       [&](Demo& d) {
         auto draft = d.ownTemplate("我的均线模板");
         ASSERT_TRUE(draft);
         EXPECT_EQ(draft->auditstatus(), 3);
       }},
      {"a template put on line (上线)",
       [&](Demo& d) {
         auto approved = d.ownTemplate("我的RSI模板");
         ASSERT_TRUE(approved);
         tpl::StrategyTemplateStatusUpdateReq req;
         req.set_strategytemplateid(approved->id());
         // Status 1 is sent and must be read back unchanged after the restart.
         req.set_status(1);
         ASSERT_TRUE(d.call(cmd::STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD, req)) << d.failure;
       },
       [&](Demo& d) {
         auto approved = d.ownTemplate("我的RSI模板");
         ASSERT_TRUE(approved);
         EXPECT_EQ(approved->status(), 1);
       }},
      {"a new template",
       [&](Demo& d) {
         tpl::StrategyTemplateInfoEditReq req;
         req.mutable_info()->set_templatename("留存的模板");
         req.mutable_info()->set_description("重启之后还在");
         ASSERT_TRUE(d.call(cmd::STRATEGY_TEMPLATE_INFO_EDIT_REQ, req)) << d.failure;
       },
       [&](Demo& d) {
         auto made = d.ownTemplate("留存的模板");
         ASSERT_TRUE(made);
         EXPECT_EQ(made->description(), "重启之后还在");
       }},
      {"an upload",
       [&](Demo& d) {
         goproto::quant::product::FileUploadReq req;
         req.set_content(uploaded);
         auto rsp = d.call(cmd::FILE_UPLOAD_REQ_CMD, req);
         ASSERT_TRUE(rsp) << d.failure;
         uploadUrl = rsp->ossurl();
         // The content must be served at the returned address at once, before the restart.
         EXPECT_EQ(httpGet(uploadUrl), uploaded);
       },
       [&](Demo& d) {
         EXPECT_EQ(httpGet(uploadUrl), uploaded) << "the address serves another file, or none";
         goproto::quant::product::FileUploadReq next;
         next.set_content("the next one");
         auto rsp = d.call(cmd::FILE_UPLOAD_REQ_CMD, next);
         ASSERT_TRUE(rsp) << d.failure;
         // After the restart a new upload must get a different address and leave the first file
         // intact, which catches addresses handed out again from the start.
         EXPECT_NE(rsp->ossurl(), uploadUrl);
         EXPECT_EQ(httpGet(uploadUrl), uploaded) << "the next upload took its place";
       }},
      {"a chart configuration",
       [&](Demo& d) { ASSERT_TRUE(d.call(cmd::TRADING_INDICATOR_EDIT_REQ_CMD, chart)) << d.failure; },
       [&](Demo& d) {
         adm::GetTradingIndicatorReq req;
         req.set_userid(kDemo);
         auto stored = d.call(cmd::GET_TRADING_INDICATOR_REQ_CMD, req);
         ASSERT_TRUE(stored) << d.failure;
         // The whole stored info must match, byte for byte, what was sent before the kill.
         EXPECT_EQ(stored->info().SerializeAsString(), chart.info().SerializeAsString());
       }},
      // A broker account of its own: the others hold positions that weigh on their usage now.
      {"a day's highest usage, its position closed again",
       [&](Demo& d) {
         relay::UserLoginReq login;
         login.mutable_deviceinfo()->set_systeminfo("terminal");
         // Account 66301 is logged in through the relay first, so orders can be placed on it; a
         // nonzero retcode fails the change.
         login.set_investorid("66301");
         login.set_password("trade123");
         const auto in = d.call(cmd::DIVOZI_RELAY_LOGIN_REQ_CMD, login, gateway::kSelectorDivoziRelay);
         ASSERT_TRUE(in && in->retcode() == 0) << d.failure << (in ? in->retmsg() : "");
         ASSERT_TRUE(d.tradeAtTheLimit("66301", goproto::quant::velkan::ORDER_TYPE_OPEN, 0)) << d.failure;
         // Waits until the usage rate turns positive, which shows the lot traded; that value is
         // kept as the lower bound for the check.
         const auto held = d.usageOnce("66301", [](double usage) { return usage > 0; });
         ASSERT_TRUE(held) << "the lot never traded " << d.failure;
         heldUsage = *held;
         // A close with direction 0 sells at the lower limit, and the change then waits for the
         // usage to return to 0.
         ASSERT_TRUE(d.tradeAtTheLimit("66301", goproto::quant::velkan::ORDER_TYPE_CLOSE, 0)) << d.failure;
         ASSERT_TRUE(d.usageOnce("66301", [](double usage) { return usage == 0; })) << "never closed again";
       },
       [&](Demo& d) {
         const auto highest = d.highestUsage("66301");
         ASSERT_TRUE(highest) << d.failure;
         // GE, not EQ: the recorded maximum may have been taken at a moment higher than the value
         // this test happened to poll.
         EXPECT_GE(*highest, heldUsage) << "the usage the account showed while it held the position";
       }},
      {"the real accounts' days as they ended",
       [&](Demo& d) {
         pastDays = d.pastDays();
         // At least seven past days must be listed before the change, and the same lines after the
         // restart.
         EXPECT_GE(pastDays.size(), 7u) << "the seeded week";
       },
       [&](Demo& d) { EXPECT_EQ(d.pastDays(), pastDays); }},
      {"a formula of the user's",
       [&](Demo& d) {
         adm::KLineFormulaEditReq req;
         req.mutable_info()->set_name("留存指标");
         req.mutable_info()->set_formuladata("MA5:MA(CLOSE,5);");
         auto rsp = d.call(cmd::KLINE_FORMULA_EDIT_REQ_CMD, req);
         ASSERT_TRUE(rsp) << d.failure;
         formula = rsp->info().id();
       },
       [&](Demo& d) {
         adm::KLineFormulaListReq req;
         // Only the user's own formulas are listed, and the check needs one with the same ID, name
         // and text.
         req.set_indicatortype(goproto::quant::indicator::USER);
         auto listed = d.call(cmd::KLINE_FORMULA_LIST_REQ_CMD, req);
         ASSERT_TRUE(listed) << d.failure;
         const auto& rows = listed->infolist();
         EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& f) {
           return f.id() == formula && f.name() == "留存指标" && f.formuladata() == "MA5:MA(CLOSE,5);";
         }));
       }},
      // Made of the book's fills and the finished back-tests, read and unread as they were.
      {"the notification history",
       [&](Demo& d) {
         // A fresh fill gives a new notice, so the history read right after holds a notice made
         // just before the kill.
         ASSERT_TRUE(d.buyAtTheLimit()) << d.failure;
         notices = d.notifications();
         const auto said = [&](const std::string& title) {
           return std::any_of(notices.begin(), notices.end(), [&](const auto& n) { return n.title() == title; });
         };
         EXPECT_TRUE(said("回测完成 #" + std::to_string(task))) << "the deep back-test above";
         ASSERT_FALSE(notices.empty());
         EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [&](const auto& n) {
           // The front notice is taken as the newest, so the fill's notice must share its creation
           // time.
           return n.title().rfind("委托成交 #", 0) == 0 && n.datecreated() == notices.front().datecreated();
         })) << "the fill just made is among the newest";
       },
       [&](Demo& d) {
         // Every notice of before, as it was; the market runs on meanwhile, so a resting order
         // may have traded since and told so: a notice of its own, after those of before.
         const auto after = d.notifications();
         // Maps each notice's ID to its full text after the restart, so read flags and other
         // fields are compared too.
         std::map<std::int64_t, std::string> now;
         for (const auto& n : after) now[n.id()] = n.DebugString();
         std::int64_t newest = 0;
         for (const auto& n : notices) {
           // newest ends as the highest ID seen before the restart; any notice not seen then must
           // have a higher ID.
           newest = std::max(newest, n.id());
           const auto found = now.find(n.id());
           ASSERT_NE(found, now.end()) << "notice " << n.id() << " (" << n.title() << ") is gone";
           EXPECT_EQ(found->second, n.DebugString());
         }
         for (const auto& n : after) {
           if (std::any_of(notices.begin(), notices.end(), [&](const auto& b) { return b.id() == n.id(); })) continue;
           // A notice not seen before the restart is allowed only if it is newer than all of them,
           // as a later fill would be.
           EXPECT_GT(n.id(), newest) << "a notice of before the restart that was not there: " << n.DebugString();
         }
       }},
  };

  std::string error;
  // The first start runs on the emptied folder.
  ASSERT_TRUE(program.start(&error)) << error;
  {
    // The demo session lives in this block, so its client is gone before the kill.
    Demo demo(program.endpoint());
    ASSERT_TRUE(demo.ready());
    for (const auto& kind : kinds) {
      // SCOPED_TRACE names the kind in any failure raised inside its change.
      SCOPED_TRACE(std::string("change: ") + kind.name);
      kind.change(demo);
    }
  }
  // The process is killed, then started again on the same folder, so only what it had written
  // there can survive.
  program.kill();
  ASSERT_TRUE(program.start(&error)) << error;
  // A new login on the restarted process; the old session is not reused.
  Demo demo(program.endpoint());
  ASSERT_TRUE(demo.ready());
  for (const auto& kind : kinds) {
    SCOPED_TRACE(std::string("after the restart: ") + kind.name);
    kind.check(demo);
  }
  // The process must report no errors over both runs.
  EXPECT_TRUE(program.errors().empty()) << program.errors();
  program.stop();
  // Removed only when the test reaches this line; an earlier fatal assertion leaves the folder,
  // which the next run clears at its start.
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace velkan::local_gateway
