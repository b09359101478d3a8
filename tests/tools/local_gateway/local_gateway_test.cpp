/*
 * Tests a local gateway that answers the app's gRPC envelope commands from a simulated market, a
 * broker trading book, a strategy store, notification, upgrade and upload services, and a session
 * store kept in a data folder. LocalGatewayTest starts one gateway per test on a port picked at
 * start, with a fixed market clock, and points a Client at its endpoint. TradingServicesTest adds
 * a login and helpers that send order actions on the route of their account. Tests make calls
 * through the client and also reach into the services through gateway_.service<T>() to read the
 * book or to steer the clock, quote overrides and per-command faults, which the next call sees.
 * Standalone tests build their own gateways in per-process folders or run the program binary named
 * by LOCAL_GATEWAY_PROGRAM.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include <grpcpp/grpcpp.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/divozi_relay_commands.h"
#include "command/product_commands.h"
#include "command/push_commands.h"
#include "command/qgate_commands.h"
#include "command/quote_commands.h"
#include "command/quote_stat_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "command/velkan_commands.h"
#include "goproto/quant/gateway_rpc/gateway_rpc.grpc.pb.h"
#include "grpc/channel.h"
#include "local_gateway/gateway_process.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/request_bounds.h"
#include "local_gateway/services.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/services/push_service.h"
#include "local_gateway/services/relay_service.h"
#include "local_gateway/services/strategy_service.h"
#include "local_gateway/services/upgrade_service.h"
#include "local_gateway/services/upload_service.h"
#include "local_gateway/sim/trading_book.h"
#include "local_gateway/raw_client.h"

namespace velkan::local_gateway {
namespace {

using goproto::quant::msg::Msg;

// A data folder of this test process alone: the suite may run in several build folders at once,
// all with the same temporary folder.
std::filesystem::path ownFolder(const std::string& name) {
  // Appends the process id to the name under gtest's temporary folder, so "upload_failure_data"
  // becomes "upload_failure_data_<pid>"; each test that uses it removes the folder first and again
  // at its end.
  return std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
}

// The gateway's web responder runs a Qt event loop on a thread of its own.
int qtArgc = 1;
char qtName[] = "local_gateway_test";
char* qtArgv[] = {qtName, nullptr};
// Built at static initialisation, before any test runs; QCoreApplication keeps a reference to the
// argument count and the argument array, so both are namespace-scope objects defined earlier in
// this file and living as long as it does.
QCoreApplication qtApp(qtArgc, qtArgv);

// Each test gets a fresh gateway and client, so faults, overrides, clock moves, orders and
// strategies made by one test never reach another.
class LocalGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client is made only after start succeeds, because the endpoint carries the port chosen
    // at start; a failed start aborts the test before any call.
    ASSERT_TRUE(gateway_.start());
    client_ = std::make_unique<Client>(gateway_.endpoint());
  }
  // Logs in as the demo user set in the gateway options; a refused login gives an empty token,
  // which callers check before they use it.
  std::string login() {
    goproto::quant::account::AccountLoginReq req;
    req.set_username("trader");
    req.set_password("s3cret");
    // call yields an optional reply: empty when the transport fails or the inner reply is an
    // error, so the token is read only from a reply that succeeded.
    auto rsp = client_->call(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, 44, req);
    return rsp ? rsp->token() : std::string();
  }
  // A reference into the running service: a clock move or quote override made through it is seen
  // by the gateway on the very next call.
  sim::Market& market() { return gateway_.service<MarketService>().market(); }
  // The market listed on 2025-03-03, whose main contracts are rb2505, m2505 and au2506.
  LocalGateway gateway_{{.port = 0, .demoUser = "trader", .demoPassword = "s3cret", .marketStartMs = 1740967200000}};
  std::unique_ptr<Client> client_;
};

// Covers the three outcomes of authentication: a good login whose token checks out, a wrong
// password refused with its text, and an unknown token refused in the envelope.
TEST_F(LocalGatewayTest, DemoUserLogsInAndTheTokenIsChecked) {
  std::string token = login();
  ASSERT_FALSE(token.empty());
  goproto::quant::admin::TokenAuthReq auth;
  auth.set_token(token);
  // The token goes both in the request body and as the call's session; a checked token reports the
  // id the session store gave the demo user.
  auto ok = client_->call(gateway::cmd::TOKEN_AUTH_REQ_CMD, 39, auth, token);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->ok());
  EXPECT_EQ(ok->adminid(), gateway_.sessions().demoUserId());

  goproto::quant::account::AccountLoginReq wrong;
  wrong.set_username("trader");
  wrong.set_password("guess");
  Msg inner;
  // On a refusal the optional is empty and the inner message, written to the out-parameter,
  // carries the refusal text the app shows.
  EXPECT_FALSE(client_->call(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, 44, wrong, {}, &inner));
  EXPECT_EQ(inner.errmsg(), "用户名或密码错误");

  // send takes a raw selector and command number and returns the outer envelope, so the rejection
  // code is read there rather than from an inner reply.
  Msg rejected = client_->send(39, 3803, auth, nullptr, "forged-token");
  EXPECT_EQ(rejected.code(), 103u);
}

TEST_F(LocalGatewayTest, RepliesFollowTheEnvelopeRules) {
  Msg inner;
  goproto::quant::qgate::QGateHeartbeatReq hb;
  // An unknown command number: the envelope layer still answers with its success text and its own
  // command values, and only the inner message reports the failure.
  Msg outer = client_->send(39, 9999, hb, &inner);
  EXPECT_EQ(outer.errmsg(), "suc");
  EXPECT_EQ(outer.bigcmd(), 10u);
  EXPECT_EQ(inner.cmd(), 10000u);
  EXPECT_NE(inner.errmsg(), "suc") << "an unknown command is a command failure";
}

TEST_F(LocalGatewayTest, FaultsApplyPerCommand) {
  goproto::quant::admin::GetInstrumentCodeListReq req;
  // Faults are keyed by selector and command number; gateError replaces the outer error text of
  // that command's replies.
  gateway_.setFault(39, 38001, Fault{.gateError = "维护中"});
  Msg inner;
  EXPECT_EQ(client_->send(39, 38001, req, &inner).errmsg(), "维护中");
  // A transport failure makes the call end with a gRPC status, which the client keeps in its
  // status member for the test to read after the call.
  gateway_.setFault(39, 38001, Fault{.transportFailure = true});
  client_->send(39, 38001, req, &inner);
  EXPECT_EQ(client_->status.error_code(), grpc::StatusCode::UNAVAILABLE);
  // Another command is untouched.
  EXPECT_TRUE(client_->call(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, 45,
                            goproto::quant::quote::GetBatchNewestBarReq()));
  // With faults cleared the same command answers again, so a fault lasts until it is replaced or
  // cleared.
  gateway_.clearFaults();
  EXPECT_TRUE(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req));
}

// The demo's real account is seeded with positions and resting orders at the market's prices:
// their margins must leave funds to spare, or the order page offers a negative number of lots.
TEST_F(LocalGatewayTest, TheSeededRealAccountCanAffordItsPositions) {
  auto& book = gateway_.service<OrderService>().book();
  // investorStat returns an ok flag, an error text and a value; the demo user's real account is
  // checked straight on the book, without a call.
  const auto stat = book.investorStat(gateway_.sessions().demoUserId(), std::string(sim::kDemoRealInvestor));
  ASSERT_TRUE(stat.ok()) << stat.error;
  EXPECT_GT(stat.value.currentequity(), 0);
  // Available funds of 0 or more are what the order page needs to offer a lot count of 0 or more.
  EXPECT_GE(stat.value.availableamt(), 0) << "equity " << stat.value.currentequity();
}

// Checks the simulated data: a name search, a batch of newest bars with one unknown entry, and
// order lists that need a session, page and filter.
TEST_F(LocalGatewayTest, SimulatedData) {
  goproto::quant::admin::GetInstrumentCodeListReq search;
  search.set_instrumentname("螺纹");
  search.set_wantnum(20);
  auto found = client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, search);
  ASSERT_TRUE(found);
  // Twenty were asked for but only two instruments match the name, so wantnum is an upper bound,
  // not a count.
  ASSERT_EQ(found->infolist_size(), 2);  // the main contract and a thinly traded month
  EXPECT_EQ(found->infolist(0).instrumentid(), "rb2505");
  EXPECT_EQ(found->infolist(1).instrumentid(), "rb2506");

  goproto::quant::quote::GetBatchNewestBarReq bars;
  auto* item = bars.add_itemlist();
  item->set_exchangeid("SHFE");
  item->set_instrumentid("rb2505");
  // An entry for an instrument the market lacks is dropped from the reply rather than failing the
  // batch, so one row comes back for two asked.
  bars.add_itemlist()->set_instrumentid("unknown");
  auto newest = client_->call(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, 45, bars);
  ASSERT_TRUE(newest);
  ASSERT_EQ(newest->infolist_size(), 1);
  EXPECT_GT(newest->infolist(0).close(), 0);

  goproto::quant::admin::InvestorOrderListReq orders;
  // Without a token the order list is refused, though the instrument and bar queries above
  // answered without one.
  EXPECT_FALSE(client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, 39, orders)) << "orders need a session";
  std::string token = login();
  orders.mutable_page()->set_current(2);
  orders.mutable_page()->set_pagesize(5);
  // Page 2 at 5 rows holds orders 6 to 10, so a full page of 5 needs more than 10 seeded orders,
  // which the total check confirms.
  auto page = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, 39, orders, token);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->orderlist_size(), 5);
  EXPECT_GT(page->page().total(), 10);
  // Clearing the page falls back to the default page size, and the status type and instrument
  // narrow the seeded orders to exactly one.
  orders.clear_page();
  orders.set_statustype(3);
  orders.set_instrumentid("rb2505");
  auto filtered = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, 39, orders, token);
  ASSERT_TRUE(filtered);
  ASSERT_EQ(filtered->orderlist_size(), 1);
  EXPECT_GT(filtered->orderlist(0).ordertradedvolume(), 0) << "status type 3 lists orders that traded";
}

// ---- the trading services on the broker book

class TradingServicesTest : public LocalGatewayTest {
 protected:
  // Every trading test runs logged in; the token is kept for the helpers below, which send it with
  // each call.
  void SetUp() override {
    LocalGatewayTest::SetUp();
    token_ = login();
    ASSERT_FALSE(token_.empty());
  }
  // Asks for the account's trading records and returns the server address of the first one, or an
  // empty string when the call fails or lists none; order actions are sent to that address.
  std::string route(const std::string& investor) {
    goproto::quant::admin::UserInstrumentTradingListReq req;
    req.set_investorid(investor);
    req.set_tradertype(1);
    auto rsp = client_->call(gateway::cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, gateway::kSelectorAdmin, req, token_);
    return rsp && rsp->infolist_size() ? rsp->infolist(0).serveraddr() : std::string();
  }
  // A buy of rb2505 at its upper limit: marketable at any simulated price.
  goproto::quant::velkan::OrderActionReq marketableBuy(const std::string& investor) {
    goproto::quant::velkan::OrderActionReq req;
    req.set_ordertype(goproto::quant::velkan::ORDER_TYPE_OPEN);
    req.set_buydirection(0);
    req.set_orderprice(upperLimit());
    req.set_ordervolume(1);
    req.set_exchangeid("SHFE");
    req.set_instrumentid("rb2505");
    req.set_investorid(investor);
    return req;
  }
  // Read from the quote at call time, so it follows the market clock and any override set on the
  // instrument.
  double upperLimit() { return market().quote(*market().find("rb2505")).upLimit; }
  // An order action on its account's route; true when it was done, the inner reply in `inner`.
  bool act(const goproto::quant::velkan::OrderActionReq& req, Msg* inner) {
    return client_
        ->call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, req, token_, inner,
               route(req.investorid()))
        .has_value();
  }
  // The relay is the selector the login is sent on, which the book records as the relay the
  // account is bound to.
  goproto::quant::divozi_relay::UserLoginRsp brokerLogin(std::uint32_t relay, const std::string& investor,
                                                         const std::string& password, const std::string& info) {
    goproto::quant::divozi_relay::UserLoginReq req;
    req.mutable_deviceinfo()->set_systeminfo(info);
    req.set_investorid(investor);
    req.set_password(password);
    auto rsp = client_->call(gateway::cmd::DIVOZI_RELAY_LOGIN_REQ_CMD, relay, req, token_);
    // A failed call yields a default reply with its fields unset, so a caller must check the
    // fields it expects rather than the optional.
    return rsp.value_or(goproto::quant::divozi_relay::UserLoginRsp());
  }
  // The broker book behind the order service; its action counters count only the actions it
  // accepted.
  sim::TradingBook& book() { return gateway_.service<OrderService>().book(); }
  std::string token_;
};

// Follows one marketable buy from the order action through the order list, the positions, the
// account statistics and the balance journal, and then checks three refusals that change nothing.
TEST_F(TradingServicesTest, AnOrderActionRoundTrip) {
  auto accounts = client_->call(gateway::cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD, gateway::kSelectorAdmin,
                                goproto::quant::admin::GetUserAccountTradingInfoReq(), token_);
  ASSERT_TRUE(accounts);
  // The demo user starts with two accounts, listed in this order: the simulated one first, the
  // real one second.
  ASSERT_EQ(accounts->infolist_size(), 2);
  EXPECT_EQ(accounts->infolist(0).investorid(), "S10001");
  EXPECT_EQ(accounts->infolist(1).investorid(), "88001234");
  const std::string addr = route("S10001");
  ASSERT_FALSE(addr.empty());

  Msg inner;
  // The address argument sends the call on the route the account's trading record names.
  auto ok = client_->call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, marketableBuy("S10001"),
                          token_, &inner, addr);
  ASSERT_TRUE(ok) << inner.errmsg();
  EXPECT_TRUE(ok->ok());
  EXPECT_EQ(book().actionCounts().accepted, 1);

  goproto::quant::admin::InvestorOrderListReq orders;
  orders.set_investorid("S10001");
  auto listed = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, orders, token_);
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->orderlist_size(), 1);
  const auto order = listed->orderlist(0);
  // Status 0 is what the book gives a filled order; the resting order in a later test is status 1.
  EXPECT_EQ(order.status(), 0);
  // The order was limited at the upper limit but traded at the current ask, below that limit.
  EXPECT_LT(order.pricetraded(), upperLimit()) << "bought at ask1, not at the limit";

  goproto::quant::admin::GetInvestorPositionV2Req positions;
  positions.set_investorid("S10001");
  auto held = client_->call(gateway::cmd::GET_INVESTOR_POSITION_V2_REQ_CMD, gateway::kSelectorAdmin, positions, token_);
  ASSERT_TRUE(held);
  ASSERT_EQ(held->positionlist_size(), 1);
  // A single fill opens the position, so its average opening price equals the traded price
  // exactly.
  EXPECT_DOUBLE_EQ(held->positionlist(0).openavgprice(), order.pricetraded());

  goproto::quant::trade_report::InvestorStatReq stat;
  stat.set_investorid("S10001");
  auto figures =
      client_->call(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, gateway::kSelectorTradeReport, stat, token_);
  ASSERT_TRUE(figures);
  // The open position holds margin, so the share of funds in use is above 0.
  EXPECT_GT(figures->info().amtusagerate(), 0);
  goproto::quant::trade_report::GetInvestorBalanceDetailListReq rows;
  rows.set_investorid("S10001");
  auto journal = client_->call(gateway::cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD,
                               gateway::kSelectorTradeReport, rows, token_);
  ASSERT_TRUE(journal);
  ASSERT_EQ(journal->infolist_size(), 1);
  // The fill's commission is the only journal row, with the fee remark checked here.
  EXPECT_EQ(journal->infolist(0).remark(), "手续费");

  // Refusals come back as the inner error text.
  EXPECT_FALSE(client_->call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, marketableBuy("S10001"),
                             token_, &inner, route("88001234")));
  EXPECT_EQ(inner.errmsg(), "交易通道不匹配");
  goproto::quant::velkan::OrderActionReq cancel;
  cancel.set_ordertype(goproto::quant::velkan::ORDER_TYPE_CANCEL);
  cancel.set_orderid(order.id());
  cancel.set_tradingid(order.tradingid());
  // Cancelling an order already filled is refused with the text for a filled or cancelled order.
  EXPECT_FALSE(
      client_->call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, cancel, token_, &inner, addr));
  EXPECT_EQ(inner.errmsg(), "订单已成交或已撤销");
  // No token at all; the accepted count staying 1 afterwards shows that none of the three refusals
  // reached the book.
  EXPECT_FALSE(client_->call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, marketableBuy("S10001"), {},
                             &inner, addr))
      << "no order without a session";
  EXPECT_EQ(book().actionCounts().accepted, 1);
}

// A buy priced under the market rests until an override moves the ask down to its price, and then
// it fills at that price.
TEST_F(TradingServicesTest, ARestingOrderFillsWhenTheQuoteComesToIt) {
  const sim::Instrument& rb = *market().find("rb2505");
  const sim::Quote now = market().quote(rb);
  // Five ticks under the bid is below the ask as well; with a bid of 3500 and a tick of 1 the buy
  // would rest at 3495.
  const double price = now.bid1 - 5 * rb.priceTick;
  auto buy = marketableBuy("S10001");
  buy.set_orderprice(price);
  Msg inner;
  ASSERT_TRUE(client_->call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, buy, token_, &inner,
                            route("S10001")))
      << inner.errmsg();
  // Reads S10001's orders; when the list is not exactly one order the lambda gives a default Order
  // instead.
  auto onlyOrder = [&] {
    goproto::quant::admin::InvestorOrderListReq orders;
    orders.set_investorid("S10001");
    auto listed = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, orders, token_);
    return listed && listed->orderlist_size() == 1 ? listed->orderlist(0) : goproto::quant::db_model::Order();
  };
  EXPECT_EQ(onlyOrder().status(), 1) << "below ask1 it rests";

  // The override rewrites the quote each time it is read; setting the ask to the resting price
  // with the bid a tick below keeps a valid book that crosses the order.
  market().setOverride("rb2505", [&](sim::Quote& q) {
    q.ask1 = price;
    q.bid1 = price - rb.priceTick;
  });
  const auto filled = onlyOrder();
  EXPECT_EQ(filled.status(), 0);
  // The order fills at the ask the override set, not at any earlier price.
  EXPECT_DOUBLE_EQ(filled.pricetraded(), price) << "filled at the new ask1";
  // Clears the override so later quotes in this test read the simulation again.
  market().clearOverrides();
}

// A broker login is refused without terminal info or with a wrong password; a good one adds the
// account to the user's list, bound to the relay it came through, and relay commands for it answer
// only there.
TEST_F(TradingServicesTest, BrokerLoginsBindOnTheRelayTheyCameThrough) {
  auto refused = brokerLogin(gateway::kSelectorGtjaRelay, "66001", "trade123", "");
  EXPECT_NE(refused.retcode(), 0);
  EXPECT_EQ(refused.retmsg(), "缺少终端信息");
  refused = brokerLogin(gateway::kSelectorGtjaRelay, "66001", "trade124", "terminal");
  EXPECT_EQ(refused.retmsg(), "资金账户或密码错误");
  auto ok = brokerLogin(gateway::kSelectorGtjaRelay, "66001", "trade123", "terminal");
  EXPECT_EQ(ok.retcode(), 0);
  auto accounts = client_->call(gateway::cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD, gateway::kSelectorAdmin,
                                goproto::quant::admin::GetUserAccountTradingInfoReq(), token_);
  ASSERT_TRUE(accounts);
  // The login added a third account after the two seeded ones; its relay number and label come
  // from the relay it logged in through.
  ASSERT_EQ(accounts->infolist_size(), 3);
  EXPECT_EQ(accounts->infolist(2).investorid(), "66001");
  EXPECT_EQ(accounts->infolist(2).ctprelaybigcmd(), 55);
  EXPECT_EQ(accounts->infolist(2).label(), "国泰君安");

  // Relay commands about an account answer only on its relay.
  gateway_.handlers().on<goproto::quant::divozi_relay::GetSettlementInfoReq>(
      gateway::kSelectorGtjaRelay, 5005,
      [this](const goproto::quant::divozi_relay::GetSettlementInfoReq& req, const CallInfo& call) {
        if (auto refusal = relayRefusal(book(), call, req.investorid())) return HandlerResult::error(*refusal);
        return HandlerResult::ok(goproto::quant::divozi_relay::GetSettlementInfoRsp());
      });
  gateway_.handlers().on<goproto::quant::divozi_relay::GetSettlementInfoReq>(
      gateway::kSelectorDivoziRelay, 5005,
      [this](const goproto::quant::divozi_relay::GetSettlementInfoReq& req, const CallInfo& call) {
        if (auto refusal = relayRefusal(book(), call, req.investorid())) return HandlerResult::error(*refusal);
        return HandlerResult::ok(goproto::quant::divozi_relay::GetSettlementInfoRsp());
      });
  goproto::quant::divozi_relay::GetSettlementInfoReq settlement;
  settlement.set_investorid("66001");
  Msg inner;
  EXPECT_TRUE(client_->call(gateway::cmd::GET_SETTLEMENT_INFO_REQ_CMD, gateway::kSelectorGtjaRelay, settlement, token_,
                            &inner));
  // The account logged in through the other relay, so the same request sent here gets the
  // channel-mismatch refusal.
  EXPECT_FALSE(client_->call(gateway::cmd::GET_SETTLEMENT_INFO_REQ_CMD, gateway::kSelectorDivoziRelay, settlement,
                             token_, &inner));
  EXPECT_EQ(inner.errmsg(), "券商通道不匹配");
}

// Faults that act after the handler ran leave the order in the book even though its reply fails or
// is held back.
TEST_F(TradingServicesTest, FaultsAfterHandlingLeaveTheActionDone) {
  const std::string addr = route("S10001");
  // The transport fails only after the order was handled, so the client sees UNAVAILABLE while the
  // book already holds the order.
  gateway_.setFault(gateway::kSelectorTrading, 3521, Fault{.transportFailureAfterHandling = true});
  Msg inner;
  EXPECT_FALSE(client_->call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, marketableBuy("S10001"),
                             token_, &inner, addr));
  EXPECT_EQ(client_->status.error_code(), grpc::StatusCode::UNAVAILABLE);
  EXPECT_EQ(book().actionCounts().accepted, 1) << "the order was taken before the call failed";

  // The second order's reply is held back 3 s after handling; it runs on its own thread and
  // client, so the test thread can watch the book meanwhile.
  gateway_.setFault(gateway::kSelectorTrading, 3521, Fault{.delayAfterHandling = std::chrono::milliseconds(3000)});
  std::atomic<bool> answered = false;
  std::thread late([&] {
    Client other(gateway_.endpoint());
    other.call(gateway::cmd::ORDER_ACTION_REQ_CMD, gateway::kSelectorTrading, marketableBuy("S10001"), token_, nullptr,
               addr);
    answered = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (book().actionCounts().accepted < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(book().actionCounts().accepted, 2);
  // The acceptance comes well before the 3 s delay ends, so the reply is not yet back at this
  // point.
  EXPECT_FALSE(answered) << "the order is in the book while its answer is still held back";
  // The join waits out the delay; after it the late call has returned.
  late.join();
  EXPECT_TRUE(answered);
}

// A futures account trades futures and options. The spot ETF under the ETF options is listed and
// quoted, but no account takes an order on it, open or close, long or short: the refusal says why and
// nothing of it reaches the orders, the positions or the money.
TEST_F(TradingServicesTest, NoAccountTradesTheSpotInstrument) {
  // The instrument is looked up by its code and must be listed as spot, or the refusals below
  // would be for another reason.
  const sim::Instrument* etf = market().find("510050");
  ASSERT_NE(etf, nullptr);
  ASSERT_EQ(etf->productClass, gateway::kProductClassSpot);
  const sim::Quote quote = market().quote(*etf);
  struct Case {
    const char* name;
    goproto::quant::velkan::OrderType type;
    int direction;
    double price;
  };
  // Three actions, each at a price that would trade at once, so a refusal can only come from the
  // instrument, not the price.
  const Case cases[] = {
      {"buy to open", goproto::quant::velkan::ORDER_TYPE_OPEN, 0, quote.ask1},
      {"sell to open", goproto::quant::velkan::ORDER_TYPE_OPEN, 1, quote.bid1},
      {"sell to close", goproto::quant::velkan::ORDER_TYPE_CLOSE, 0, quote.bid1},
  };
  // Both accounts get all three actions; the money is read once before and once after, so no
  // action may change it at all.
  for (const char* investor : {"S10001", "88001234"}) {
    const auto money = [&] { return book().investorStat(gateway_.sessions().demoUserId(), investor).value; };
    const auto before = money();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(investor) + ", " + c.name);
      auto req = marketableBuy(investor);
      req.set_ordertype(c.type);
      req.set_buydirection(c.direction);
      req.set_exchangeid(etf->exchangeId);
      req.set_instrumentid(etf->instrumentId);
      req.set_orderprice(c.price);
      // Two lots instead of the helper's one; only the type, direction, instrument and price
      // differ from the marketable buy.
      req.set_ordervolume(2);
      Msg inner;
      EXPECT_FALSE(act(req, &inner));
      EXPECT_EQ(inner.errmsg(), std::string(sim::book_text::kNotTradable));
    }
    goproto::quant::admin::InvestorOrderListReq orders;
    orders.set_investorid(investor);
    orders.set_instrumentid(etf->instrumentId);
    auto listed = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, orders, token_);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->orderlist_size(), 0) << investor;
    goproto::quant::admin::GetInvestorPositionV2Req positions;
    positions.set_investorid(investor);
    auto held =
        client_->call(gateway::cmd::GET_INVESTOR_POSITION_V2_REQ_CMD, gateway::kSelectorAdmin, positions, token_);
    ASSERT_TRUE(held);
    for (const auto& p : held->positionlist()) EXPECT_NE(p.instrumentid(), etf->instrumentId) << investor;
    EXPECT_EQ(money().availableamt(), before.availableamt()) << investor;
    EXPECT_EQ(money().currentequity(), before.currentequity()) << investor;
  }
  // Six refused actions, three per account, and the book accepted none.
  EXPECT_EQ(book().actionCounts().accepted, 0);
  // The options on it trade as before.
  const sim::Instrument* option = nullptr;
  // Picks an option whose underlying is this spot instrument; the last call found in the market's
  // order is kept.
  for (const auto& i : market().instruments())
    if (i.underlying == etf && i.isCall()) option = &i;
  ASSERT_NE(option, nullptr);
  auto buy = marketableBuy("S10001");
  buy.set_exchangeid(option->exchangeId);
  buy.set_instrumentid(option->instrumentId);
  // Priced at the option's ask so it trades, showing the options on it are not refused along with
  // it.
  buy.set_orderprice(market().quote(*option).ask1);
  Msg inner;
  EXPECT_TRUE(act(buy, &inner)) << inner.errmsg();
}

// An order no broker takes is refused with what is wrong with it, on either account: a direction
// that is neither buy nor sell, an action that is no open, close or cancel, a volume that is no
// whole number of lots from 1, a price that is no number above 0. Nothing of it reaches the
// orders, the positions or the money.
TEST_F(TradingServicesTest, NoAccountTakesAnOrderNoBrokerWould) {
  namespace velkan_act = goproto::quant::velkan;
  namespace text = sim::book_text;
  using Change = std::function<void(velkan_act::OrderActionReq&)>;
  // Each case changes one field of an otherwise good marketable buy and names the refusal text it
  // must get.
  struct Case {
    const char* name;
    Change change;
    std::string_view error;
  };
  // Fourteen cases: three bad directions, two unsupported actions, five bad volumes and four bad
  // prices, including NaN and infinity, which the checks must reject as well.
  const Case cases[] = {
      {"open of direction 2", [](auto& r) { r.set_buydirection(2); }, text::kBadDirection},
      {"open of direction -1", [](auto& r) { r.set_buydirection(-1); }, text::kBadDirection},
      {"close of direction 2",
       [](auto& r) {
         r.set_ordertype(velkan_act::ORDER_TYPE_CLOSE);
         r.set_buydirection(2);
       },
       text::kBadDirection},
      {"add to a position", [](auto& r) { r.set_ordertype(velkan_act::ORDER_TYPE_APPEND); }, text::kUnsupportedAction},
      {"action 7", [](auto& r) { r.set_ordertype(static_cast<velkan_act::OrderType>(7)); }, text::kUnsupportedAction},
      {"volume 0", [](auto& r) { r.set_ordervolume(0); }, text::kBadVolume},
      {"volume -1", [](auto& r) { r.set_ordervolume(-1); }, text::kBadVolume},
      {"volume 1.5", [](auto& r) { r.set_ordervolume(1.5); }, text::kBadVolume},
      {"volume NaN", [](auto& r) { r.set_ordervolume(std::nan("")); }, text::kBadVolume},
      {"volume infinite", [](auto& r) { r.set_ordervolume(INFINITY); }, text::kBadVolume},
      {"price 0", [](auto& r) { r.set_orderprice(0); }, text::kBadPrice},
      {"price -1", [](auto& r) { r.set_orderprice(-1); }, text::kBadPrice},
      {"price NaN", [](auto& r) { r.set_orderprice(std::nan("")); }, text::kBadPrice},
      {"price infinite", [](auto& r) { r.set_orderprice(INFINITY); }, text::kBadPrice},
  };
  for (const char* investor : {"S10001", "88001234"}) {
    const auto money = [&] { return book().investorStat(gateway_.sessions().demoUserId(), investor).value; };
    // The total of the account's orders, or -1 when the list call fails; the check that follows
    // insists the first count is a real one.
    const auto orderCount = [&] {
      goproto::quant::admin::InvestorOrderListReq orders;
      orders.set_investorid(investor);
      auto listed = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, orders, token_);
      return listed ? listed->page().total() : -1;
    };
    // The held instrument, side and size of each position, in reply order, so any change in any
    // position shows up as an unequal vector.
    const auto holdings = [&] {
      goproto::quant::admin::GetInvestorPositionV2Req positions;
      positions.set_investorid(investor);
      auto held =
          client_->call(gateway::cmd::GET_INVESTOR_POSITION_V2_REQ_CMD, gateway::kSelectorAdmin, positions, token_);
      std::vector<std::tuple<std::string, int, double>> out;
      if (held)
        for (const auto& p : held->positionlist())
          out.emplace_back(p.instrumentid(), p.posidirection(), p.totalposition());
      return out;
    };
    const auto before = money();
    const auto ordersBefore = orderCount();
    const auto heldBefore = holdings();
    ASSERT_GE(ordersBefore, 0);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(investor) + ", " + c.name);
      auto req = marketableBuy(investor);
      c.change(req);
      Msg inner;
      EXPECT_FALSE(act(req, &inner));
      EXPECT_EQ(inner.errmsg(), std::string(c.error));
    }
    // Twenty-eight refusals in all, fourteen per account, and the order count, positions and funds
    // are all as they were.
    EXPECT_EQ(orderCount(), ordersBefore) << investor;
    EXPECT_EQ(holdings(), heldBefore) << investor;
    EXPECT_EQ(money().availableamt(), before.availableamt()) << investor;
    EXPECT_EQ(money().currentequity(), before.currentequity()) << investor;
  }
  EXPECT_EQ(book().actionCounts().accepted, 0);
}

// A moment on the exchanges' clock (UTC+8), as order times are written: "yyyy-MM-ddTHH:mm:ss".
std::string exchangeClockText(std::int64_t sec) {
  // The exchanges keep UTC+8, so eight hours are added before formatting as UTC; second 0 is
  // written with the hour 08.
  const std::time_t shifted = static_cast<std::time_t>(sec + 8 * 3600);
  std::tm tm{};
  // gmtime_r fills the caller's struct, leaving no shared static between threads.
  gmtime_r(&shifted, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

// Each strategy's orders are its own: its row names a trading record of its own, and the orders
// asked for by it are those its running state records, none of its account's, whatever the
// account has resting or traded: an opening and a close for each trade it closed, at the times
// and with the fees it kept and at prices that make the profit it kept, and the opening of what
// it holds, all filled on its instrument, so that their count is its 总交易单. A strategy that
// trades while it runs lists that trade too; another user lists none of them.
TEST_F(TradingServicesTest, AStrategyListsOnlyItsOwnOrders) {
  // Two buys on the account before any strategy: one at the upper limit, which fills, and one 10
  // under the bid, which rests, so the account has both filled and resting orders that a
  // strategy's list must leave out.
  for (const double price : {upperLimit(), market().quote(*market().find("rb2505")).bid1 - 10}) {
    auto buy = marketableBuy("S10001");
    buy.set_orderprice(price);
    Msg inner;
    ASSERT_TRUE(act(buy, &inner)) << inner.errmsg();
  }
  goproto::quant::strategy::StrategyEditReq made;
  made.mutable_mainconfig()->set_label("新策略");
  made.mutable_mainconfig()->set_investorid("S10001");
  made.mutable_mainconfig()->set_instrumentid("rb2505");
  // The new strategy trades the same account and instrument as the orders above, so a shared list
  // would show them.
  ASSERT_TRUE(client_->call(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD, gateway::kSelectorAdmin, made, token_));

  goproto::quant::admin::GetAiStrategyInfoListReq mine;
  mine.set_wantnum(200);
  auto strategies = client_->call(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, gateway::kSelectorAdmin, mine, token_);
  ASSERT_TRUE(strategies);
  // Seven strategies: the one just made and the six every user starts with.
  ASSERT_EQ(strategies->infolist_size(), 7);
  goproto::quant::admin::UserInstrumentTradingListReq records;
  records.set_tradertype(1);
  auto manual =
      client_->call(gateway::cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, gateway::kSelectorAdmin, records, token_);
  ASSERT_TRUE(manual);
  // The account's own trading records and order ids; a strategy's list must use neither.
  std::set<std::int64_t> accountRecords, strategyRecords, accountOrders;
  for (const auto& r : manual->infolist()) accountRecords.insert(r.id());
  goproto::quant::admin::InvestorOrderListReq everything;
  everything.mutable_page()->set_pagesize(1000);
  auto own = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, everything, token_);
  ASSERT_TRUE(own);
  ASSERT_GE(own->orderlist_size(), 2);
  for (const auto& o : own->orderlist()) accountOrders.insert(o.id());

  const std::int64_t demo = gateway_.sessions().demoUserId();
  auto& store = gateway_.service<StrategyService>().store();
  // Lists the orders of one trading record under the given token, up to 100; a failed call yields
  // an empty reply after a failed expectation.
  const auto ordersOf = [&](std::int64_t tradingId, const std::string& token) {
    goproto::quant::admin::InvestorOrderListReq req;
    req.set_tradingid(tradingId);
    req.mutable_page()->set_pagesize(100);
    auto rsp = client_->call(gateway::cmd::INVESTOR_ORDER_LIST_REQ, gateway::kSelectorAdmin, req, token);
    EXPECT_TRUE(rsp);
    return rsp.value_or(goproto::quant::admin::InvestorOrderListRsp());
  };
  // The strategy's orders against what its running state records and its statistics say.
  const auto expectOwnOrders = [&](const goproto::quant::db_model::AiStrategyInfo& s) {
    SCOPED_TRACE(s.strategylabel());
    const auto record = store.record(demo, s.id());
    ASSERT_TRUE(record);
    const auto saved = store.load(demo, s.id());
    ASSERT_TRUE(saved);
    const sim::Instrument* instrument = market().find(s.instrumentid());
    ASSERT_NE(instrument, nullptr);
    const bool holds = record->row.position() > 0;
    const auto listed = ordersOf(s.tradingid(), token_);
    // Each closed trade lists an opening and a close, plus one opening for what it still holds:
    // three closed trades and a holding make 7 orders.
    ASSERT_EQ(std::size_t(listed.orderlist_size()), 2 * record->closed.size() + (holds ? 1 : 0));
    EXPECT_EQ(listed.page().total(), listed.orderlist_size());
    goproto::quant::trade_report::GetStrategyOverviewStatReq statReq;
    statReq.set_strategyid(s.id());
    auto stat = client_->call(gateway::cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD,
                              gateway::kSelectorTradeReport, statReq, token_);
    ASSERT_TRUE(stat);
    // The statistics' total order count must match the listed count, or the two pages of the app
    // disagree.
    EXPECT_EQ(stat->investstat().totalordernum(), listed.orderlist_size()) << "总交易单";
    std::vector<goproto::quant::db_model::Order> openings, closes;
    for (const auto& o : listed.orderlist()) {
      EXPECT_FALSE(accountOrders.count(o.id())) << "an order of the account";
      EXPECT_EQ(o.tradingid(), s.tradingid());
      EXPECT_EQ(o.instrumentid(), s.instrumentid());
      EXPECT_EQ(o.exchangeid(), s.exchangeid());
      EXPECT_EQ(o.investorid(), saved->mainconfig().investorid());
      EXPECT_EQ(o.status(), 0) << "filled, nothing to cancel";
      EXPECT_GE(o.ordervolume(), 1);
      EXPECT_EQ(o.ordertradedvolume(), o.ordervolume());
      EXPECT_GT(o.pricetraded(), 0);
      // A strategy's order is filled in full at its own price, so the traded and ordered prices
      // and volumes are equal.
      EXPECT_EQ(o.orderprice(), o.pricetraded());
      (o.ordertype() == goproto::quant::velkan::ORDER_TYPE_OPEN ? openings : closes).push_back(o);
    }
    ASSERT_EQ(closes.size(), record->closed.size());
    ASSERT_EQ(openings.size(), closes.size() + (holds ? 1 : 0));
    double closedFees = 0;
    for (const auto& t : record->closed) {
      closedFees += t.fees;
      // Finds an order by its creation time cut to the seconds, written on the exchanges' clock as
      // exchangeClockText writes it.
      const auto at = [](const std::vector<goproto::quant::db_model::Order>& orders, std::int64_t sec) {
        const auto found = std::find_if(orders.begin(), orders.end(), [&](const auto& o) {
          return o.datecreated().substr(0, 19) == exchangeClockText(sec);
        });
        return found == orders.end() ? nullptr : &*found;
      };
      const auto* open = at(openings, t.openSec);
      const auto* close = at(closes, t.closeSec);
      ASSERT_TRUE(open && close) << "a trade opened at " << exchangeClockText(t.openSec) << " and closed at "
                                 << exchangeClockText(t.closeSec);
      EXPECT_EQ(open->ordervolume(), close->ordervolume());
      EXPECT_EQ(open->buydirection(), close->buydirection())
          << "a close names the side of the position it closes, as the book's do";
      // The two commissions of a trade add up to the fees the record kept for it, within 1e-6.
      EXPECT_NEAR(open->commission() + close->commission(), t.fees, 1e-6);
      const double side = open->buydirection() == 0 ? 1 : -1;
      // Buying at 3500 and closing at 3510 with one lot, a multiplier of 10 and fees of 2 gives
      // (10 × 1 × 1 × 10) − 2 = 98, which must equal the kept profit; a short trade flips the sign
      // of the price move.
      EXPECT_NEAR(
          (close->pricetraded() - open->pricetraded()) * side * open->ordervolume() * instrument->volumeMultiple -
              t.fees,
          t.profit, 1e-6)
          << "the prices make the trade's profit";
    }
    // The fees of the closed trades sum to the fee total of the strategy's fund figures.
    EXPECT_NEAR(stat->fundinfo().costfee(), closedFees, 1e-6);
    if (holds) {
      std::int64_t heldLots = 0;
      // Lots opened minus lots closed is what the strategy still holds, and must match its
      // record's position.
      for (const auto& o : openings) heldLots += static_cast<std::int64_t>(o.ordervolume());
      for (const auto& o : closes) heldLots -= static_cast<std::int64_t>(o.ordervolume());
      EXPECT_EQ(heldLots, record->row.position()) << "what is still open is what it holds";
    }
  };
  for (const auto& s : strategies->infolist()) {
    SCOPED_TRACE(s.strategylabel());
    EXPECT_NE(s.tradingid(), 0) << "a strategy names its trading record";
    EXPECT_FALSE(accountRecords.count(s.tradingid())) << "a strategy's record is not its account's";
    strategyRecords.insert(s.tradingid());
    expectOwnOrders(s);
    // A session for a user id the demo user does not have; the strategy's record shows that user
    // no orders.
    const std::string stranger = gateway_.sessions().issue(demo + 1000, "stranger");
    EXPECT_EQ(ordersOf(s.tradingid(), stranger).orderlist_size(), 0) << "another user's strategy";
  }
  // Seven distinct trading ids for seven strategies: no two strategies share a record.
  EXPECT_EQ(strategyRecords.size(), std::size_t(strategies->infolist_size())) << "each strategy a record of its own";

  // A running strategy closes what it holds and runs on: its close is listed with the rest.
  const auto holding = std::find_if(strategies->infolist().begin(), strategies->infolist().end(),
                                    [](const auto& s) { return s.tradingstatus() == 1 && s.position() > 0; });
  ASSERT_NE(holding, strategies->infolist().end());
  const auto before = ordersOf(holding->tradingid(), token_).orderlist_size();
  goproto::quant::admin::AiStrategyOperateReq closeOut;
  closeOut.add_strategyidlist(holding->id());
  // Operation type 2 closes the holding while the strategy runs on; its list must then grow by one
  // and still pass every check above.
  closeOut.set_operatetype(2);
  ASSERT_TRUE(client_->call(gateway::cmd::AI_STRATEGY_OPERATE_REQ_CMD, gateway::kSelectorAdmin, closeOut, token_));
  EXPECT_EQ(ordersOf(holding->tradingid(), token_).orderlist_size(), before + 1);
  expectOwnOrders(*holding);
  // The same strategy is listed with the same record each time.
  auto again = client_->call(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, gateway::kSelectorAdmin, mine, token_);
  ASSERT_TRUE(again);
  for (int k = 0; k < again->infolist_size(); ++k)
    EXPECT_EQ(again->infolist(k).tradingid(), strategies->infolist(k).tradingid());
}

// A user's strategies come page by page as asked, newest first: every one of them is reached, once,
// however many there are.
TEST_F(LocalGatewayTest, TheStrategyListPagesAsAsked) {
  const std::string token = login();
  ASSERT_FALSE(token.empty());
  // 250 new strategies on top of the six every user starts with, so the list exceeds the page
  // sizes tried below.
  for (int k = 1; k <= 250; ++k) {
    goproto::quant::strategy::StrategyEditReq made;
    made.mutable_mainconfig()->set_label("策略" + std::to_string(k));
    ASSERT_TRUE(client_->call(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD, gateway::kSelectorAdmin, made, token));
  }
  // Asks for want strategies from offset and returns their ids in reply order, or none when the
  // call fails.
  auto page = [&](int offset, int want) {
    goproto::quant::admin::GetAiStrategyInfoListReq req;
    req.set_offset(offset);
    req.set_wantnum(want);
    std::vector<std::int64_t> ids;
    if (auto rsp = client_->call(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, gateway::kSelectorAdmin, req, token))
      for (const auto& s : rsp->infolist()) ids.push_back(s.id());
    return ids;
  };
  const auto whole = page(0, 1000);
  ASSERT_EQ(whole.size(), 256u) << "the 250 made and the six every user starts with";
  struct Case {
    int pageSize;
    std::vector<std::size_t> sizes;
  };
  // Pages of 200 give 200 and 56, pages of 100 give 100, 100 and 56, and one page of 256 holds
  // all; each walk must add up to the whole list in the same order.
  const Case cases[] = {{200, {200, 56}}, {100, {100, 100, 56}}, {256, {256}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageSize);
    std::vector<std::int64_t> walked;
    for (std::size_t n = 0; n < c.sizes.size(); ++n) {
      // The next page starts where the ids so far end, so a page that skips or repeats a strategy
      // makes the walk differ from the whole.
      const auto ids = page(int(walked.size()), c.pageSize);
      EXPECT_EQ(ids.size(), c.sizes[n]) << "page " << n;
      walked.insert(walked.end(), ids.begin(), ids.end());
    }
    EXPECT_EQ(walked, whole);
    // One more page past the end comes back empty rather than wrapping round.
    EXPECT_TRUE(page(int(walked.size()), c.pageSize).empty()) << "nothing after the last";
  }
}

TEST_F(LocalGatewayTest, NotificationHistoryIsPagedNewestFirst) {
  goproto::quant::push::NotificationsListReq req;
  Msg inner;
  EXPECT_FALSE(client_->call(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD, 47, req, {}, &inner)) << "needs a login";
  // A user who never traded nor ran a back-test: the announcements are the whole history.
  constexpr std::int64_t kUser = 40401;
  // A session issued straight from the store for a user with no trades or back-tests, so only
  // announcements are listed.
  const std::string token = gateway_.sessions().issue(kUser, "quiet");
  struct Case {
    int count;
    int page;
    int rows;
  };
  // At 20 per page: 45 announcements give 20 on page 2, 5 on page 3 and none on page 4, with (45 +
  // 19) / 20 = 3 pages; 0 give no rows and 0 pages.
  for (const Case& c : {Case{PushService::kDefaultAnnouncements, 1, std::min(PushService::kDefaultAnnouncements, 20)},
                        Case{45, 2, 20}, Case{45, 3, 5}, Case{45, 4, 0}, Case{0, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.page));
    gateway_.service<PushService>().setAnnouncements(kUser, c.count);
    req.mutable_page()->set_current(c.page);
    req.mutable_page()->set_pagesize(20);
    auto rsp = client_->call(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD, 47, req, token);
    ASSERT_TRUE(rsp);
    ASSERT_EQ(rsp->data_size(), c.rows);
    EXPECT_EQ(rsp->page().total(), c.count);
    EXPECT_EQ(rsp->page().totalpage(), (c.count + 19) / 20);
    // Each row is strictly newer than the next, so no two share a creation time.
    for (int i = 1; i < rsp->data_size(); ++i) EXPECT_GT(rsp->data(i - 1).datecreated(), rsp->data(i).datecreated());
  }
  // Of 45, each has its text; the five newest are unread.
  gateway_.service<PushService>().setAnnouncements(kUser, 45);
  req.mutable_page()->set_current(1);
  req.mutable_page()->set_pagesize(45);
  auto rsp = client_->call(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD, 47, req, token);
  ASSERT_TRUE(rsp);
  ASSERT_EQ(rsp->data_size(), 45);
  for (int i = 0; i < 45; ++i) {
    EXPECT_FALSE(rsp->data(i).content().empty()) << rsp->data(i).title();
    // The five newest of the 45 keep the unread push status; the rest are read.
    EXPECT_EQ(rsp->data(i).status(),
              i < 5 ? goproto::quant::push::Notification_Status_Push : goproto::quant::push::Notification_Status_Read);
  }
}

// The announcements a user finds are a broker's few: each its own title and text, published on a
// weekday in office hours, within the months before the market's clock, whatever day the clock
// stands on; one published later than the clock is not there yet.
TEST_F(LocalGatewayTest, AnnouncementsAreAFewOfTheBrokersEachWithItsTextBeforeTheClock) {
  constexpr std::int64_t kUser = 40402;
  const std::string token = gateway_.sessions().issue(kUser, "reader");
  // The first 100 announcements of the user, or none when the call fails after a failed
  // expectation.
  const auto announcements = [&] {
    goproto::quant::push::NotificationsListReq req;
    req.mutable_page()->set_current(1);
    req.mutable_page()->set_pagesize(100);
    auto rsp = client_->call(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD, 47, req, token);
    EXPECT_TRUE(rsp);
    return rsp ? std::vector<goproto::quant::push::Notification>(rsp->data().begin(), rsp->data().end())
               : std::vector<goproto::quant::push::Notification>{};
  };
  // Beijing wall time of a second: weekday (0 Sunday) and minutes after midnight.
  const auto beijing = [](std::int64_t sec) {
    const std::time_t t = static_cast<std::time_t>(sec + 8 * 3600);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return std::pair{tm.tm_wday, tm.tm_hour * 60 + tm.tm_min};
  };
  struct Case {
    const char* day;
    std::int64_t clockMs;
  };
  const Case cases[] = {
      {"a Monday morning", 1740967200000},     // 2025-03-03 10:00 Beijing
      {"a Saturday", 1758931200000},           // 2025-09-27 08:00, days before the National Day
      {"New Year's Day", 1767232800000},       // 2026-01-01 10:00
      {"a Wednesday evening", 1798027200000},  // 2026-12-23 20:00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    // Moving the clock changes which announcements exist, so each case reads them fresh.
    market().clock().set(c.clockMs);
    const auto listed = announcements();
    ASSERT_FALSE(listed.empty());
    EXPECT_LE(listed.size(), 8u) << "a few";
    std::set<std::string> titles, texts;
    for (const auto& n : listed) {
      SCOPED_TRACE(n.title() + " " + n.content());
      EXPECT_EQ(n.notiftype(), goproto::quant::push::NOTIFICATION_TYPE_ADMIN);
      EXPECT_FALSE(n.title().empty());
      EXPECT_GE(n.content().size(), 60u) << "the text says what it announces";
      EXPECT_TRUE(titles.insert(n.title()).second) << "a title twice";
      EXPECT_TRUE(texts.insert(n.content()).second) << "a text twice";
      EXPECT_LE(n.datecreated(), c.clockMs / 1000) << "published after the clock";
      // 180 days of seconds back from the clock bound the oldest announcement.
      EXPECT_GE(n.datecreated(), c.clockMs / 1000 - 180 * 86400) << "older than the simulated months";
      const auto [weekday, minutes] = beijing(n.datecreated());
      EXPECT_TRUE(weekday >= 1 && weekday <= 5) << "published on day " << weekday;
      // Between 480 and 1080 minutes, both ends taken, on Monday to Friday.
      EXPECT_TRUE(minutes >= 8 * 60 && minutes <= 18 * 60) << "published at minute " << minutes;
    }
  }
  // The clock a second before the newest one was published: it is not there yet, and the rest are.
  market().clock().set(1798027200000);
  const auto before = announcements();
  ASSERT_FALSE(before.empty());
  // One second before the newest announcement's time, in milliseconds; it must drop out and the
  // second newest lead.
  market().clock().set((before.front().datecreated() - 1) * 1000);
  const auto earlier = announcements();
  ASSERT_FALSE(earlier.empty());
  EXPECT_EQ(earlier.front().title(), before[1].title());
}

TEST_F(LocalGatewayTest, ReleaseOffersAreAboveTheAskingApp) {
  goproto::quant::admin::AppUpgradeGetLastVersionReq req;
  // An app already at this version is offered nothing before any offer is set: the record comes
  // back with id 0.
  req.set_version("0.1.9");
  auto none = client_->call(gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD, 39, req);
  ASSERT_TRUE(none) << "asked also before a login";
  EXPECT_EQ(none->info().id(), 0);

  // A forced offer sets upgrade type 2 and the next version after the asking one, "0.1.10" after
  // "0.1.9".
  gateway_.service<UpgradeService>().offer({.kind = UpgradeOffer::Kind::Forced});
  auto forced = client_->call(gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD, 39, req);
  ASSERT_TRUE(forced);
  const auto& info = forced->info();
  EXPECT_GT(info.id(), 0);
  EXPECT_EQ(info.appversion(), "0.1.10");
  EXPECT_EQ(info.upgradetype(), 2);
  // Over 10^10 only as milliseconds, since seconds would not reach it for centuries.
  EXPECT_GT(info.updatetime(), 10'000'000'000) << "milliseconds";
  EXPECT_EQ(info.appurl(), gateway_.http().url(UpgradeService::kInstallerPath));
  EXPECT_EQ(info.checksum(), gateway_.service<UpgradeService>().checkSum());
  // The installer served is 1u << 20 bytes, 1048576, with the checksum the service computes for
  // it.
  EXPECT_EQ(gateway_.service<UpgradeService>().file().size(), 1u << 20);

  // The knobs of the record.
  gateway_.service<UpgradeService>().offer({.kind = UpgradeOffer::Kind::Normal,
                                            .appVersion = "../x",
                                            .updateTime = 0,
                                            .appUrl = "file:///etc/passwd",
                                            .wrongCheckSum = true});
  auto odd = client_->call(gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD, 39, req);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->info().upgradetype(), 1);
  EXPECT_EQ(odd->info().appversion(), "../x");
  EXPECT_EQ(odd->info().updatetime(), 0);
  EXPECT_EQ(odd->info().appurl(), "file:///etc/passwd");
  EXPECT_NE(odd->info().checksum(), gateway_.service<UpgradeService>().checkSum());
  EXPECT_EQ(odd->info().checksum().size(), 64u);
  gateway_.service<UpgradeService>().offer(
      {.kind = UpgradeOffer::Kind::Normal, .redirect = true, .emptyCheckSum = true});
  auto redirected = client_->call(gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD, 39, req);
  ASSERT_TRUE(redirected);
  EXPECT_EQ(redirected->info().appurl(), gateway_.http().url(UpgradeService::kRedirectPath));
  EXPECT_TRUE(redirected->info().checksum().empty());
  // Four version checks were made: before any offer, forced, odd and redirected.
  EXPECT_EQ(gateway_.service<UpgradeService>().checks(), 4);

  // The last number part goes up by one as a number, so "2.9" becomes "2.10"; a version with no
  // number part gets ".1" appended.
  for (const auto& [from, to] :
       {std::pair{"1.2.3", "1.2.4"}, std::pair{"2.9", "2.10"}, std::pair{"beta", "beta.1"}, std::pair{"", ".1"}})
    EXPECT_EQ(nextVersion(from), to);
}

TEST_F(LocalGatewayTest, CountedFaultsHitOnlyTheNextCalls) {
  goproto::quant::admin::GetInstrumentCodeListReq req;
  // Empties the gateway's log of received calls, so the count below holds only this test's three
  // calls.
  gateway_.clearReceived();
  // times = 2 makes the next two calls fail with the inner text and then lets calls through again.
  gateway_.setFault(39, 38001, Fault{.innerError = "繁忙", .times = 2});
  Msg inner;
  EXPECT_FALSE(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req, {}, &inner));
  EXPECT_EQ(inner.errmsg(), "繁忙");
  EXPECT_FALSE(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req));
  EXPECT_TRUE(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req));
  EXPECT_EQ(gateway_.received().size(), 3u);

  // A fault that spares the next call hits the one after it.
  gateway_.setFault(39, 38001, Fault{.innerError = "繁忙", .times = 1, .after = 1});
  EXPECT_TRUE(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req));
  EXPECT_FALSE(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req));
  EXPECT_TRUE(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req));
}

TEST_F(LocalGatewayTest, BlocksComeWithTheirInstrumentsStatistics) {
  auto list =
      client_->call(gateway::cmd::QUOTE_STAT_BLOCK_LIST_REQ_CMD, 53, goproto::quant::quote_stat::GetBlockListReq());
  ASSERT_TRUE(list);
  std::vector<std::string> top, children;
  for (const auto& b : list->infolist()) (b.blocklevel() == 1 ? top : children).push_back(b.blockid());
  // The top-level blocks and their children in the order the list gives them, repeats included.
  EXPECT_EQ(top, (std::vector<std::string>{"main", "commodity", "financial", "energy", "financial"}));
  EXPECT_EQ(children, (std::vector<std::string>{"shfe", "dce", "czce", "ine", "gfex", "dce"}));

  goproto::quant::quote_stat::GetInstrumentDailyStatReq req;
  req.set_blockid("dce");
  auto all = client_->call(gateway::cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD, 53, req);
  ASSERT_TRUE(all);
  ASSERT_GT(all->infolist_size(), 3);
  for (const auto& row : all->infolist()) {
    EXPECT_EQ(row.exchangeid(), "DCE");
    EXPECT_FALSE(row.instrumentname().empty());
    // Every DCE row carries its statistics: open interest, a previous settlement price and a
    // deposit value that is not zero.
    EXPECT_GT(row.openinterest(), 0);
    EXPECT_GT(row.presettlementprice(), 0);
    EXPECT_NE(row.depositcapitalvalue(), 0);
  }
  // Offset 1 with 2 wanted returns rows 1 and 2 of the full list; the first of them must be row 1.
  req.set_offset(1);
  req.set_wantnum(2);
  auto page = client_->call(gateway::cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD, 53, req);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->infolist_size(), 2);
  EXPECT_EQ(page->infolist(0).instrumentid(), all->infolist(1).instrumentid());
  req.set_blockid("nothing");
  // An unknown block gives an empty list, not an error; the reply is used without a check, since a
  // failed call would fail here anyway.
  EXPECT_EQ(client_->call(gateway::cmd::QUOTE_STAT_BLOCK_INSTRUMENT_LIST_REQ_CMD, 53, req)->infolist_size(), 0);
}

TEST_F(LocalGatewayTest, NewestBarsFollowTheMarketsClockAndOverrides) {
  goproto::quant::quote::GetBatchNewestBarReq req;
  auto* item = req.add_itemlist();
  item->set_exchangeid("SHFE");
  item->set_instrumentid("rb2505");
  auto first = client_->call(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, 45, req);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->infolist_size(), 1);
  const auto& bar = first->infolist(0);
  const auto q = market().quote(*market().find("rb2505"));
  // The bar's close and previous settlement are the current quote's, and its time is the clock's
  // start in seconds, 1740967200.
  EXPECT_EQ(bar.close(), q.last);
  EXPECT_EQ(bar.presettlementprice(), q.preSettlement);
  EXPECT_EQ(bar.timestamp(), 1740967200);
  EXPECT_GE(bar.high(), bar.close());
  EXPECT_LE(bar.low(), bar.close());

  // A minute later the same bar has traded more, so volume rises with the clock.
  market().clock().advance(60'000);
  auto later = client_->call(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, 45, req);
  ASSERT_TRUE(later);
  EXPECT_GT(later->infolist(0).volume(), bar.volume());

  // The override passes a zero previous settlement, a zero low and a NaN last straight through to
  // the bar, unchanged by the reply.
  market().setOverride("rb2505", [](sim::Quote& quote) {
    quote.preSettlement = 0;
    quote.low = 0;
    quote.last = std::nan("");
  });
  auto odd = client_->call(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, 45, req);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->infolist(0).presettlementprice(), 0);
  EXPECT_EQ(odd->infolist(0).low(), 0);
  EXPECT_TRUE(std::isnan(odd->infolist(0).close()));
}

TEST_F(LocalGatewayTest, TheTickTapeIsPagedNewestFirst) {
  const std::int64_t now = market().clock().nowMs();
  goproto::quant::quote::TicksHistoryReq req;
  req.set_exchangeid("SHFE");
  req.set_instrumentid("rb2505");
  req.set_limit(200);
  // Ticks strictly before 100 ms under the clock; a page of 200, newest first.
  req.set_timestamp(now - 100);
  auto first = client_->call(gateway::cmd::HISTORY_TICK_REQ_CMD, 45, req);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->data_size(), 200);
  for (int k = 0; k < first->data_size(); ++k) {
    EXPECT_LT(first->data(k).timestamp(), now - 100);
    if (k > 0) {
      // Ticks are 500 ms apart, so consecutive rows differ by exactly 500.
      EXPECT_EQ(first->data(k - 1).timestamp() - first->data(k).timestamp(), 500);
    }
  }
  // The oldest tick of the first page as the bound: the second page starts one tick, 500 ms, below
  // it.
  req.set_timestamp(first->data(199).timestamp());  // the next page, below the oldest held
  auto second = client_->call(gateway::cmd::HISTORY_TICK_REQ_CMD, 45, req);
  ASSERT_TRUE(second);
  ASSERT_EQ(second->data_size(), 200);
  EXPECT_EQ(second->data(0).timestamp(), first->data(199).timestamp() - 500);
  EXPECT_GE(second->data(0).volume(), second->data(1).volume());

  // Newer ticks after a held one, as the clock moves on.
  market().clock().advance(5'000);
  req.set_timestamp(first->data(0).timestamp());
  // "GT" asks for ticks after the bound instead of before it.
  req.set_timecomparetype("GT");
  auto newer = client_->call(gateway::cmd::HISTORY_TICK_REQ_CMD, 45, req);
  ASSERT_TRUE(newer);
  // After 5 s the clock stands 5.5 s past the newest held tick, so ticks at +500 to +5500 ms,
  // every 500, give 11, newest first.
  ASSERT_EQ(newer->data_size(), 11);  // up to the clock, which is 5.5 s past the newest held
  EXPECT_EQ(newer->data(10).timestamp(), first->data(0).timestamp() + 500);
  EXPECT_EQ(newer->data(0).timestamp(), first->data(0).timestamp() + 5'500);

  // The tape starts at the day's open, 00:00 Beijing time (the clock reads 10:00 there).
  const std::int64_t open = now - 10 * 3'600'000;
  req.clear_timecomparetype();
  // Before open + 1000 lie only the ticks at open + 500 and at the open itself, the older second.
  req.set_timestamp(open + 1'000);  // just after the open: two ticks
  auto atOpen = client_->call(gateway::cmd::HISTORY_TICK_REQ_CMD, 45, req);
  ASSERT_TRUE(atOpen);
  ASSERT_EQ(atOpen->data_size(), 2);
  EXPECT_EQ(atOpen->data(1).timestamp(), open);
  req.set_timestamp(open);
  // Nothing lies strictly before the open, so the page is empty.
  EXPECT_EQ(client_->call(gateway::cmd::HISTORY_TICK_REQ_CMD, 45, req)->data_size(), 0);
}

// A request field that sizes the work of a reply: a time that no tick, bar or test can carry
// is refused at once, a held tick far back is answered with a page, and the gateway goes on
// answering every client.
TEST_F(LocalGatewayTest, RequestsThatWouldWalkWithoutEndAreRefused) {
  namespace quote = goproto::quant::quote;
  namespace simulator = goproto::quant::simulator;
  const std::string token = login();
  ASSERT_FALSE(token.empty());
  constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kFirst = std::numeric_limits<std::int64_t>::min();
  // Asks for the ticks after a held timestamp.
  const auto ticksAfter = [](std::int64_t held) {
    quote::TicksLastReq req;
    req.set_exchangeid("SHFE");
    req.set_instrumentid("rb2505");
    req.set_timestamp(held);
    return req;
  };
  // Asks for a page of the tape before the bound, or after it when after is set.
  const auto tape = [](std::int64_t bound, bool after) {
    quote::TicksHistoryReq req;
    req.set_exchangeid("SHFE");
    req.set_instrumentid("rb2505");
    req.set_limit(200);
    req.set_timestamp(bound);
    if (after) req.set_timecomparetype("GT");
    return req;
  };
  // Asks for 500 bars of the given duration ending at end.
  const auto bars = [](double duration, std::int64_t end) {
    quote::GetBarReq req;
    req.set_exchangeid("SHFE");
    req.set_instrumentid("rb2505");
    req.set_barduration(duration);
    req.set_wantnum(500);
    req.set_endtime(end);
    return req;
  };
  // Asks for a back-test of rb2505 over the given range, in seconds.
  const auto test = [](std::int64_t start, std::int64_t end) {
    simulator::SubmitSimulatorTaskV2Req req;
    req.set_strategyid(1);
    req.set_instrumentid("rb2505");
    req.set_tasklabel("range");
    req.set_starttime(start);
    req.set_endtime(end);
    return req;
  };
  struct Case {
    const char* what;
    std::function<Msg(Client&)> send;
    std::string_view refusal;
  };
  // Each case sends a value that could drive an endless or huge walk: the largest or smallest
  // 64-bit time, a time before 1970, a NaN or 1e300 bar duration, and a back-test to the end of
  // time or over 20 × 365 days; all but the last are refused as out of range, the last as too
  // long.
  const Case cases[] = {
      {"ticks after the largest time",
       [&](Client& c) { return c.send(45, gateway::cmd::TICKS_LAST_REQ_CMD.number, ticksAfter(kLast), nullptr); },
       kTimeOutOfRange},
      {"ticks after a time before 1970",
       [&](Client& c) { return c.send(45, gateway::cmd::TICKS_LAST_REQ_CMD.number, ticksAfter(-5), nullptr); },
       kTimeOutOfRange},
      {"tape after the largest time",
       [&](Client& c) { return c.send(45, gateway::cmd::HISTORY_TICK_REQ_CMD.number, tape(kLast, true), nullptr); },
       kTimeOutOfRange},
      {"tape before the smallest time",
       [&](Client& c) { return c.send(45, gateway::cmd::HISTORY_TICK_REQ_CMD.number, tape(kFirst, false), nullptr); },
       kTimeOutOfRange},
      {"bars of no duration",
       [&](Client& c) {
         return c.send(45, gateway::cmd::QUOTE_GET_BAR_REQ_CMD.number, bars(std::nan(""), 0), nullptr);
       },
       kTimeOutOfRange},
      {"bars of a year beyond any",
       [&](Client& c) { return c.send(45, gateway::cmd::QUOTE_GET_BAR_REQ_CMD.number, bars(1e300, 0), nullptr); },
       kTimeOutOfRange},
      {"bars before the smallest time",
       [&](Client& c) { return c.send(45, gateway::cmd::QUOTE_GET_BAR_REQ_CMD.number, bars(60, kFirst), nullptr); },
       kTimeOutOfRange},
      {"a back-test to the largest time",
       [&](Client& c) {
         // The back-test command carries its own default selector and needs the session token.
         return c.send(gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD.defaultSelector,
                       gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD.number, test(1700000000, kLast), nullptr, token);
       },
       kTimeOutOfRange},
      {"a back-test of twenty years",
       [&](Client& c) {
         return c.send(gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD.defaultSelector,
                       gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD.number,
                       test(1100000000, 1100000000 + 20 * 365 * 86400LL), nullptr, token);
       },
       kTestTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh client per case, so a refusal that broke one connection cannot hide behind another.
    Client client(gateway_.endpoint());
    Msg inner;
    goproto::quant::qgate::QGateRsp rsp;
    const Msg outer = c.send(client);
    // The refusal comes inside a reply that succeeded at the transport level; the body is parsed
    // as the envelope to read the inner text.
    ASSERT_TRUE(client.status.ok()) << client.status.error_message();
    ASSERT_TRUE(rsp.ParseFromString(outer.body()));
    EXPECT_EQ(rsp.msg().errmsg(), c.refusal);
    // The next client is answered.
    Client next(gateway_.endpoint());
    goproto::quant::quote::GetBatchNewestBarReq newest;
    auto* item = newest.add_itemlist();
    item->set_exchangeid("SHFE");
    item->set_instrumentid("rb2505");
    auto answered = next.call(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, 45, newest);
    ASSERT_TRUE(answered) << next.status.error_message();
    EXPECT_EQ(answered->infolist_size(), 1);
  }

  // A held tick from long ago: the newest page of the ticks after it, ending at the clock.
  const auto far = client_->call(gateway::cmd::TICKS_LAST_REQ_CMD, 45, ticksAfter(1));
  ASSERT_TRUE(far) << client_->status.error_message();
  ASSERT_EQ(far->data_size(), kMaxTickLimit);
  EXPECT_EQ(far->data(far->data_size() - 1).timestamp(), market().quote(*market().find("rb2505")).timeMs);
}

TEST_F(LocalGatewayTest, SearchFindsNamesAndCodesInAnyCase) {
  goproto::quant::admin::GetInstrumentCodeListReq req;
  // Upper-case letters match the lower-case code, and "RB25" matches both rb contracts.
  req.set_instrumentname("RB25");
  auto byCode = client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req);
  ASSERT_TRUE(byCode);
  ASSERT_EQ(byCode->infolist_size(), 2);
  EXPECT_EQ(byCode->infolist(0).instrumentid(), "rb2505");
  // Futures report product class "1" as text.
  EXPECT_EQ(byCode->infolist(0).productclass(), "1");
  req.set_instrumentname("豆粕");  // futures and their options
  auto byName = client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req);
  ASSERT_TRUE(byName);
  // A name that also matches options gives a first page of 20 and a total above 20.
  EXPECT_EQ(byName->infolist_size(), 20);
  EXPECT_GT(byName->total(), 20);
  req.set_offset(20);
  // The next page: the rest, at most a page of 20.
  EXPECT_EQ(client_->call(gateway::cmd::GET_INSTRUMENT_CODE_LIST_REQ_CMD, 39, req)->infolist_size(),
            std::min(20, int(byName->total()) - 20));
}

TEST_F(LocalGatewayTest, FavouritesChangeOnlyAgainstTheirVersion) {
  goproto::quant::admin::GetUserPortfolioReq get;
  Msg inner;
  // The favourites list needs a login; refused with the login prompt text.
  EXPECT_FALSE(client_->call(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD, 39, get, {}, &inner));
  EXPECT_EQ(inner.errmsg(), "请先登录");
  const std::string token = login();
  auto read = client_->call(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD, 39, get, token);
  ASSERT_TRUE(read);
  const auto& list = read->info();
  // The seeded list is version 1 with six items; only the first carries statistics, the last has a
  // name but empty statistics.
  EXPECT_EQ(list.version(), 1);
  ASSERT_EQ(list.infolist_size(), 6);
  EXPECT_EQ(list.infolist(0).instrumentid(), "rb2505");
  EXPECT_EQ(list.infolist(0).statinfo().instrumentid(), "rb2505");
  EXPECT_GT(list.infolist(0).statinfo().openinterest(), 0);
  EXPECT_TRUE(list.infolist(5).statinfo().instrumentid().empty());
  EXPECT_FALSE(list.infolist(5).instrumentname().empty());

  goproto::quant::admin::UpdateUserPortfolioReq update;
  *update.mutable_info() = list;
  update.mutable_info()->mutable_infolist()->DeleteSubrange(0, 1);
  auto changed = client_->call(gateway::cmd::UPDATE_USER_PORTFOLIO_REQ_CMD, 39, update, token);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->version(), 2);
  auto again = client_->call(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD, 39, get, token);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->info().version(), 2);
  EXPECT_EQ(again->info().infolist_size(), 5);

  // A change against the old version is refused and changes nothing.
  EXPECT_FALSE(client_->call(gateway::cmd::UPDATE_USER_PORTFOLIO_REQ_CMD, 39, update, token, &inner));
  EXPECT_FALSE(inner.errmsg().empty());
  EXPECT_NE(inner.errmsg(), "suc");
  EXPECT_EQ(client_->call(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD, 39, get, token)->info().version(), 2);

  // Another user starts with none.
  get.set_userid(424242);
  auto other = client_->call(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD, 39, get, token);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->info().infolist_size(), 0);
}

// An upload answers with an address only for a file it kept; one it could not write is an
// error, so the app never reports a log as uploaded that went nowhere.
TEST(LocalGatewayUpload, FileNotWrittenIsAnErrorNotAnAddress) {
  // A data folder of this process, removed first so no earlier file is in it.
  const std::filesystem::path data = ownFolder("upload_failure_data");
  std::filesystem::remove_all(data);
  LocalGateway gateway({.port = 0, .dataDir = data.string()});
  ASSERT_TRUE(gateway.start());
  Client client(gateway.endpoint());
  goproto::quant::product::FileUploadReq file;
  file.set_content("log lines");
  file.set_contenttype("application/gzip");

  Msg inner;
  auto kept = client.call(gateway::cmd::FILE_UPLOAD_REQ_CMD, 39, file, {}, &inner);
  ASSERT_TRUE(kept) << inner.errmsg();
  EXPECT_FALSE(kept->ossurl().empty());
  // A kept upload leaves a file under the data folder's uploads folder.
  EXPECT_FALSE(std::filesystem::is_empty(data / "uploads"));

  // A plain file where the uploads folder belongs: nothing can be written there.
  std::filesystem::remove_all(data / "uploads");
  // A plain file named like the folder makes every write fail.
  std::ofstream(data / "uploads") << "in the way";
  EXPECT_FALSE(client.call(gateway::cmd::FILE_UPLOAD_REQ_CMD, 39, file, {}, &inner));
  // The failure has its own code and text, and its body parses as an upload reply with an empty
  // address.
  EXPECT_EQ(inner.code(), kNotStoredCode);
  EXPECT_FALSE(inner.errmsg().empty());
  EXPECT_NE(inner.errmsg(), "suc");
  goproto::quant::product::FileUploadRsp none;
  ASSERT_TRUE(none.ParseFromString(inner.body()));
  EXPECT_TRUE(none.ossurl().empty());
  std::filesystem::remove_all(data);
}

// A folder from before uploads were kept holds files of earlier runs: an upload takes a number
// none of them has, and writes over none of them.
TEST(LocalGatewayUpload, TheFilesOfEarlierRunsAreNotWrittenOver) {
  const std::filesystem::path data = ownFolder("upload_earlier_runs_data");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data / "uploads");
  // Two files with the numbers 1 and 2 already there, as earlier runs left them.
  const std::map<std::string, std::string> earlier = {{"upload-1.bin", "first run"}, {"upload-2.gz", "its log"}};
  for (const auto& [name, content] : earlier) std::ofstream(data / "uploads" / name) << content;
  LocalGateway gateway({.port = 0, .dataDir = data.string()});
  ASSERT_TRUE(gateway.start());
  Client client(gateway.endpoint());
  goproto::quant::product::FileUploadReq file;
  file.set_content("this run");
  Msg inner;
  auto kept = client.call(gateway::cmd::FILE_UPLOAD_REQ_CMD, 39, file, {}, &inner);
  ASSERT_TRUE(kept) << inner.errmsg();
  for (const auto& [name, content] : earlier) {
    std::ifstream in(data / "uploads" / name);
    // Each earlier file still holds its own text, so the new upload took a number neither had.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << name << " was written over";
  }
  // The new upload's content is found at the address it answered with.
  EXPECT_EQ(gateway.service<UploadService>().content(kept->ossurl()), "this run");
  std::filesystem::remove_all(data);
}

// An uploaded file is served back at the address the upload answers with, byte for byte; the
// upload a test makes fail is refused without an address and without taking a file number, and
// the uploads around it go on.
TEST(LocalGatewayUpload, FilesServedBackAndOneUploadFails) {
  LocalGateway gateway({.port = 0});
  ASSERT_TRUE(gateway.start());
  Client client(gateway.endpoint());
  auto& uploads = gateway.service<UploadService>();
  // Makes the second upload fail; the numbering skips it, so the third upload gets number 2.
  uploads.failUpload(2);

  std::vector<std::string> answers;
  for (const std::string content : {std::string("\x89PNG one"), std::string("two"), std::string("\xFF\xD8\xFF three")}) {
    goproto::quant::product::FileUploadReq file;
    file.set_userid(7);
    file.set_content(content);
    Msg inner;
    auto rsp = client.call(gateway::cmd::FILE_UPLOAD_REQ_CMD, 39, file, {}, &inner);
    answers.push_back(rsp ? rsp->ossurl() : "error:" + inner.errmsg());
  }
  ASSERT_EQ(answers.size(), 3u);
  // First upload at /files/1, the failed second gets the failure text, and the third at /files/2;
  // two uploads are counted.
  EXPECT_EQ(answers[0], gateway.http().url("/files/1"));
  EXPECT_EQ(answers[1], std::string("error:") + UploadService::kFailureText);
  EXPECT_EQ(answers[2], gateway.http().url("/files/2"));
  EXPECT_EQ(uploads.uploads(), 2);
  EXPECT_EQ(uploads.content(answers[0]), "\x89PNG one");
  EXPECT_EQ(uploads.content(answers[2]), "\xFF\xD8\xFF three");

  // The HTTP responder is asked directly, without a socket, and serves the bytes with the content
  // type checked just below.
  const auto served = gateway.http().answer({.method = "GET", .path = "/files/2"});
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.body, "\xFF\xD8\xFF three");
  EXPECT_NE(std::find(served.headers.begin(), served.headers.end(),
                      std::pair<std::string, std::string>{"Content-Type", "image/jpeg"}),
            served.headers.end());
  // Number 3 was never taken, so it is not found.
  EXPECT_EQ(gateway.http().answer({.method = "GET", .path = "/files/3"}).status, 404);
}

// The app's built-in endpoint is where the program listens when started without flags.
TEST(LocalGatewayProgram, DefaultPortIsTheAppsDefaultEndpoint) {
  // Parses the app's built-in endpoint; the port in it must be the port GatewayOptions defaults
  // to.
  auto endpoint = gateway::parseEndpoint(gateway::kDefaultEndpoint);
  ASSERT_TRUE(endpoint);
  EXPECT_EQ(endpoint->port, GatewayOptions{}.port);
}

// Two servers on one port would take turns answering the app, each with its own sessions. A
// port that anything listens on already, another gateway included, is refused: by the server
// with the reason, by the program with it on the error output and exit status 1.
TEST(LocalGatewayProgram, ABusyPortIsRefused) {
  // A plain listener of another program on a free port.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // A raw socket bound to loopback with port 0, so the kernel picks a free port; getsockname reads
  // that port back.
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  // A second holder of a port: a running gateway, to check that a gateway's own port is refused
  // like any other.
  LocalGateway holder({.port = 0});
  ASSERT_TRUE(holder.start());

  const std::string data = ownFolder("busy_port_data").string();
  struct Case {
    const char* holder;
    int port;
  };
  const Case cases[] = {{"another local gateway", holder.port()}, {"another program", ntohs(address.sin_port)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    // A gateway on the busy port: start fails and its error text names the port as in use.
    LocalGateway second({.port = c.port});
    std::string error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_NE(error.find("already in use"), std::string::npos) << error;

    QProcess program;
    // The program is run with the same port; it must stop on its own within 60 s, with exit code 1
    // and the reason on its error output.
    program.start(LOCAL_GATEWAY_PROGRAM, {"--port", QString::number(c.port), "--data", QString::fromStdString(data)});
    const bool ended = program.waitForFinished(60000);
    // Killed when it did not end, so the test does not leave it running.
    if (!ended) program.kill();
    ASSERT_TRUE(ended) << "the program went on serving a busy port";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains(
        ("cannot listen on 127.0.0.1:" + std::to_string(c.port) + ": the port is already in use").c_str()));
  }
  ::close(listener);

  // The gateway that holds its port still answers.
  Client client(holder.endpoint());
  goproto::quant::account::AccountLoginReq req;
  req.set_username("demo");
  req.set_password("demo123");
  // The first gateway still answers a login after the failed attempts on its port; the user here
  // is the one it starts with when no user is given.
  EXPECT_TRUE(client.call(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, 44, req));
}

// Sessions live in the data folder: a gateway killed at any moment, while logins and token
// renewals go on, comes back with every session it handed out and without every one it took
// back, and its file reads.
TEST(LocalGatewayProgram, SessionsOutliveAKillAtAnyMoment) {
  const std::filesystem::path data = ownFolder("sessions_kill_data");
  std::filesystem::remove_all(data);
  // The program with only a data folder; the process object starts and kills it across rounds.
  GatewayProcess program(LOCAL_GATEWAY_PROGRAM, {"--data", data.string()});
  // gtest's random seed, so a failing run can be replayed with the same kill points.
  std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
  std::vector<std::string> live;  // answered and not taken back
  std::set<std::string> revoked;  // taken back, answered
  // Four starts and three kills: after each start every live token must work and every revoked one
  // must not.
  for (int round = 0; round <= 3; ++round) {
    SCOPED_TRACE("start " + std::to_string(round));
    std::string error;
    ASSERT_TRUE(program.start(&error)) << error;
    // Every session answered so far, in this run or before, is still there.
    Client reader(program.endpoint());
    auto accepted = [&](const std::string& token) {
      goproto::quant::account::GetAccountInfoDetailReq req;
      req.set_userid(10001);
      return reader.call(gateway::cmd::GET_ACCOUNT_DETAIL_INFO_REQ_CMD, gateway::kSelectorAccount, req, token)
          .has_value();
    };
    for (const auto& token : live) EXPECT_TRUE(accepted(token)) << "a session answered before the kill is lost";
    for (const auto& token : revoked) EXPECT_FALSE(accepted(token)) << "a session taken back is back";
    // No round may set aside the sessions file as unreadable, so a kill never leaves a
    // half-written file.
    EXPECT_FALSE(std::filesystem::exists(data / "sessions.json.unreadable"));
    if (round == 3) break;  // three kills

    // Logins and renewals, each answered only once kept, until the kill.
    std::mutex mutex;
    std::atomic<bool> killed{false};
    std::atomic<int> answered{0};
    // Logs in and renews in a loop; a token is taken as live only once its login was answered, and
    // the old one counts as revoked only once the renewal was answered.
    std::thread client([&] {
      Client c(program.endpoint());
      while (!killed) {
        goproto::quant::account::AccountLoginReq login;
        login.set_username("demo");
        login.set_password("demo123");
        auto in = c.call(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, gateway::kSelectorAccount, login);
        if (!in) continue;
        goproto::quant::admin::TokenAuthReq renew;
        renew.set_token(in->token());
        {
          std::lock_guard lock(mutex);
          live.push_back(in->token());
        }
        ++answered;
        auto renewed = c.call(gateway::cmd::TOKEN_AUTH_REQ_CMD, gateway::kSelectorAdmin, renew, in->token());
        std::lock_guard lock(mutex);
        // A renewal without an answer: the new token is unknown and the old one may or may not be
        // revoked, so it is taken out of the live list.
        if (!renewed) {
          // Killed before the answer: the renewal may have been kept, and the old session taken
          // back with it, or not. Neither outcome can be checked.
          live.pop_back();
          continue;
        }
        live.back() = renewed->token();
        revoked.insert(in->token());
        ++answered;
      }
    });
    // Kills after 2 to 25 more answers than there are now, so the kill falls at a different point
    // of the loop each round.
    const int killAfter = std::uniform_int_distribution<int>(2, 25)(random) + answered;
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered >= killAfter; }, 60000));
    program.kill();
    // The flag is set after the kill; calls made in between fail and are handled as unanswered.
    killed = true;
    client.join();
  }
  // At least three tokens stayed live over the rounds, so the checks had something to check.
  EXPECT_GE(live.size(), 3u);
  program.stop();
  std::filesystem::remove_all(data);
}

// What the sessions file holds is taken entry by entry: expired and incomplete entries are
// dropped, a file that is no JSON at all is set aside, never overwritten, and only its owner
// may read the tokens.
TEST(LocalGatewaySessions, TheKeptFileIsReadEntryByEntry) {
  const std::filesystem::path data = ownFolder("sessions_file_data");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  // One hour from now in milliseconds, written as text as the file keeps it.
  const auto far = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch() + std::chrono::hours(1))
                                      .count());
  struct Case {
    const char* token;
    std::string entry;
    bool kept;
  };
  // A valid entry, one expired long ago, one with no user id and one with no expiry; only the
  // first must be kept.
  const Case cases[] = {
      {"valid", R"({"token":"valid","userId":"10001","userName":"demo","expiresAt":")" + far + R"("})", true},
      {"expired", R"({"token":"expired","userId":"10001","userName":"demo","expiresAt":"1000"})", false},
      {"no user", R"({"token":"no user","userName":"demo","expiresAt":")" + far + R"("})", false},
      {"no expiry", R"({"token":"no expiry","userId":"10001","userName":"demo"})", false},
  };
  std::string list;
  for (const auto& c : cases) list += (list.empty() ? "" : ",") + c.entry;
  std::ofstream(data / "sessions.json") << R"({"sessions":[)" << list << "]}";
  {
    Sessions sessions("demo", "pw", data.string());
    for (const auto& c : cases) EXPECT_EQ(sessions.find(c.token).has_value(), c.kept) << c.token;
    EXPECT_EQ(sessions.find("valid")->userName, "demo");
    // Issuing a session writes the file; after the store is gone the file must be readable and
    // writable by its owner only.
    EXPECT_FALSE(sessions.issue(10001, "demo").empty());
  }
  EXPECT_EQ(std::filesystem::status(data / "sessions.json").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A file that is no JSON: the store reports a storage error, moves the file aside byte for byte
  // and starts empty.
  std::ofstream(data / "sessions.json") << "{ not json";
  Sessions unreadable("demo", "pw", data.string());
  EXPECT_FALSE(unreadable.storageError().empty());
  std::ifstream aside(data / "sessions.json.unreadable");
  std::stringstream kept;
  kept << aside.rdbuf();
  EXPECT_EQ(kept.str(), "{ not json");
  EXPECT_FALSE(unreadable.find("valid"));
  std::filesystem::remove_all(data);
}

TEST(LocalGatewayProgram, RunsStandaloneAndAnswers) {
  // Pick a free port by binding and releasing one.
  int port = 0;
  {
    // Starts a gateway on port 0 to learn a free port, and releases it when the gateway is
    // destroyed at the end of the scope.
    LocalGateway probe({.port = 0});
    ASSERT_TRUE(probe.start());
    port = probe.port();
  }
  std::string data = ownFolder("local_gateway_data").string();
  // The shell runs the program in the background with both outputs sent to a file and prints its
  // process id, which is read below.
  std::string command = std::string(LOCAL_GATEWAY_PROGRAM) + " --port " + std::to_string(port) + " --data " + data +
                        " --user u1 --password p1 > " + data + ".out 2>&1 & echo $!";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::array<char, 64> pid{};
  ASSERT_TRUE(fgets(pid.data(), pid.size(), pipe));
  pclose(pipe);

  // Wait until it says it listens, so the client does not start in a connect back-off; a
  // loaded machine may take seconds to start it.
  std::string banner;
  // Polls the output file every 50 ms, up to 400 times or 20 s, until its first line says it
  // listens.
  for (int i = 0; i < 400 && banner.find("listening") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (FILE* out = fopen((data + ".out").c_str(), "r")) {
      std::array<char, 256> line{};
      if (fgets(line.data(), line.size(), out)) banner = line.data();
      fclose(out);
    }
  }
  EXPECT_NE(banner.find("listening on 127.0.0.1:" + std::to_string(port)), std::string::npos) << banner;
  Client client("127.0.0.1:" + std::to_string(port));
  goproto::quant::account::AccountLoginReq req;
  req.set_username("u1");
  req.set_password("p1");
  std::optional<goproto::quant::account::AccountLoginRsp> rsp;
  // Retries the login up to 50 times, 100 ms apart, while the server finishes starting.
  for (int i = 0; i < 50 && !rsp; ++i) {
    rsp = client.call(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, 44, req);
    if (!rsp) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::string pidText = std::string(pid.data(), strcspn(pid.data(), "\n"));
  // kill sends SIGTERM; kill -0 then polls up to 5 s until the process is gone.
  EXPECT_EQ(std::system(("kill " + pidText).c_str()), 0);
  bool exited = false;
  for (int i = 0; i < 50 && !exited; ++i) {
    exited = std::system(("kill -0 " + pidText + " 2>/dev/null").c_str()) != 0;
    if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(exited) << "the program stops on SIGTERM";
  // The login is checked only after the program was stopped, so a failed login still leaves no
  // program running.
  ASSERT_TRUE(rsp);
  EXPECT_FALSE(rsp->token().empty());
}

}  // namespace
}  // namespace velkan::local_gateway
