// The local gateway's figures agree with each other: what one answer shows, another answer about the
// same thing shows too (the order form's margin estimate and the book's frozen margin, an option's
// premium in the funds and the statement, a running strategy's row and its detail, a back-test's
// equity and its positions, the statement's trades and the orders, broker accounts and their users,
// the templates and the instruments they trade, the minute chart's average line and the quote, the
// chart's volume and open interest and the quote's, an option's price and what exercising it gives,
// a seeded strategy's trades and the market it traded on, a statement's columns and its headings,
// the notification history and the fills and back-tests it tells of).
// Spoken to with bare gRPC calls, on a market whose clock stands still.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/divozi_relay_commands.h"
#include "command/push_commands.h"
#include "command/quote_commands.h"
#include "command/quote_stat_commands.h"
#include "command/simulator_commands.h"
#include "command/trade_report_commands.h"
#include "command/velkan_commands.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/raw_client.h"
#include "local_gateway/services.h"
#include "local_gateway/services/account_service.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/services/simulator_service.h"
#include "local_gateway/services/strategy_service.h"
#include "local_gateway/sim/back_test.h"
#include "local_gateway/sim/calendar.h"
#include "local_gateway/sim/trading_book.h"
#include "local_gateway/sim/trading_hours.h"
#include "utils/message_rules/quote.h"
#include "utils/option_price_cal/expiry_time.h"
#include "utils/option_price_cal/option_values.h"

namespace velkan::local_gateway {
namespace {

namespace acc = goproto::quant::account;
namespace adm = goproto::quant::admin;
namespace act = goproto::quant::velkan;
namespace relay = goproto::quant::divozi_relay;
namespace tr = goproto::quant::trade_report;
namespace pb = goproto::quant::strategy;
namespace sp = goproto::quant::strategy_product;
namespace qpb = goproto::quant::quote;
namespace qstat = goproto::quant::quote_stat;
namespace push = goproto::quant::push;

// Monday 2025-03-03 10:00 in Beijing: the main contracts are rb2505, m2505 and au2506.
constexpr std::int64_t kFiguresNowMs = 1'740'967'200'000;
constexpr double kCent = 0.005;

class GatewayFiguresTest : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }

  void start(const std::string& dataDir, std::int64_t marketStartMs = kFiguresNowMs) {
    gateway_.reset();
    gateway_ =
        std::make_unique<LocalGateway>(GatewayOptions{.port = 0, .dataDir = dataDir, .marketStartMs = marketStartMs});
    ASSERT_TRUE(gateway_->start());
    client_ = std::make_unique<Client>(gateway_->endpoint());
    actAs(gateway_->sessions().demoUserId());
  }
  void actAs(std::int64_t userId) { token_ = gateway_->sessions().issue(userId, "user" + std::to_string(userId)); }

  template <typename C>
  std::optional<typename C::Response> ask(C c, const typename C::Request& req, std::string* error = nullptr,
                                          std::uint32_t selector = C::defaultSelector,
                                          const std::string& serverAddr = {}) {
    Client::Msg inner;
    auto rsp = client_->call(c, selector, req, token_, &inner, serverAddr);
    if (!rsp && error) *error = inner.errmsg();
    return rsp;
  }

  sim::Market& market() { return gateway_->service<MarketService>().market(); }
  sim::TradingBook& book() { return gateway_->service<OrderService>().book(); }

  std::string route(const std::string& investor) {
    adm::UserInstrumentTradingListReq req;
    req.set_investorid(investor);
    req.set_tradertype(1);
    auto rsp = ask(gateway::cmd::USER_INSTRUMENT_TRADING_LIST_REQ_CMD, req);
    return rsp && rsp->infolist_size() ? rsp->infolist(0).serveraddr() : std::string();
  }
  // An order on the account's route; the refusal text when it is refused.
  std::string place(const std::string& investor, const sim::Instrument& i, act::OrderType type, int direction,
                    double price, double volume) {
    act::OrderActionReq req;
    req.set_ordertype(type);
    req.set_buydirection(direction);
    req.set_orderprice(price);
    req.set_ordervolume(volume);
    req.set_exchangeid(i.exchangeId);
    req.set_instrumentid(i.instrumentId);
    req.set_investorid(investor);
    std::string error;
    if (!ask(gateway::cmd::ORDER_ACTION_REQ_CMD, req, &error, gateway::kSelectorTrading, route(investor)))
      return error.empty() ? "no answer" : error;
    return {};
  }
  // A long and a short of one lot opened and closed at the quote: an order of each side and kind
  // (买入开仓, 卖出平仓, 卖出开仓, 买入平仓), each traded at once.
  void tradeEachWay(const std::string& investor, const sim::Instrument& i) {
    const sim::Quote q = market().quote(i);
    ASSERT_EQ(place(investor, i, act::ORDER_TYPE_OPEN, 0, q.ask1, 1), "");
    ASSERT_EQ(place(investor, i, act::ORDER_TYPE_CLOSE, 0, q.bid1, 1), "");
    ASSERT_EQ(place(investor, i, act::ORDER_TYPE_OPEN, 1, q.bid1, 1), "");
    ASSERT_EQ(place(investor, i, act::ORDER_TYPE_CLOSE, 1, q.ask1, 1), "");
  }
  tr::InvestorStatInfo stat(const std::string& investor) {
    tr::InvestorStatReq req;
    req.set_investorid(investor);
    auto rsp = ask(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, req);
    EXPECT_TRUE(rsp);
    return rsp ? rsp->info() : tr::InvestorStatInfo{};
  }
  std::vector<goproto::quant::db_model::InvestorPositionV2> positions(const std::string& investor) {
    adm::GetInvestorPositionV2Req req;
    req.set_investorid(investor);
    auto rsp = ask(gateway::cmd::GET_INVESTOR_POSITION_V2_REQ_CMD, req);
    EXPECT_TRUE(rsp);
    if (!rsp) return {};
    return {rsp->positionlist().begin(), rsp->positionlist().end()};
  }
  // Newest first.
  std::vector<goproto::quant::balance::BalanceDetail> journal(const std::string& investor) {
    tr::GetInvestorBalanceDetailListReq req;
    req.set_investorid(investor);
    auto rsp = ask(gateway::cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD, req);
    if (!rsp) return {};
    return {rsp->infolist().begin(), rsp->infolist().end()};
  }
  relay::UserLoginRsp brokerLogin(const std::string& investor, const std::string& password) {
    relay::UserLoginReq req;
    req.mutable_deviceinfo()->set_systeminfo("terminal");
    req.set_investorid(investor);
    req.set_password(password);
    std::string error;
    auto rsp = ask(gateway::cmd::DIVOZI_RELAY_LOGIN_REQ_CMD, req, &error, gateway::kSelectorDivoziRelay);
    EXPECT_TRUE(rsp) << error;
    return rsp.value_or(relay::UserLoginRsp{});
  }
  std::vector<std::string> investors() {
    auto rsp = ask(gateway::cmd::GET_USER_ACCOUNT_TRADING_INFO_REQ_CMD, adm::GetUserAccountTradingInfoReq{});
    std::vector<std::string> out;
    if (rsp)
      for (const auto& a : rsp->infolist()) out.push_back(a.investorid());
    return out;
  }

  // The user's notification history, every page of it as the notification centre asks for them.
  std::vector<push::Notification> notifications() {
    constexpr int kPage = 20;
    std::vector<push::Notification> out;
    for (int page = 1; page < 1000; ++page) {
      push::NotificationsListReq req;
      req.mutable_page()->set_current(page);
      req.mutable_page()->set_pagesize(kPage);
      const auto rsp = ask(gateway::cmd::NOTIFICATIONS_LIST_REQ_CMD, req);
      EXPECT_TRUE(rsp);
      if (!rsp) break;
      out.insert(out.end(), rsp->data().begin(), rsp->data().end());
      if (rsp->data_size() < kPage) break;
    }
    return out;
  }
  // Those of one kind, newest first.
  std::vector<push::Notification> notifications(push::NotificationType type) {
    auto all = notifications();
    std::erase_if(all, [type](const push::Notification& n) { return n.notiftype() != type; });
    return all;
  }

  // Bars of an instrument, oldest first: up to the forming one, or those before `endTime`.
  std::vector<qpb::BarInfo> bars(const sim::Instrument& i, double duration, int want, std::int64_t endTime = 0) {
    qpb::GetBarReq req;
    req.set_exchangeid(i.exchangeId);
    req.set_instrumentid(i.instrumentId);
    req.set_bartype(qpb::TIME);
    req.set_barduration(duration);
    req.set_wantnum(want);
    if (endTime) req.set_endtime(endTime);
    auto rsp = ask(gateway::cmd::QUOTE_GET_BAR_REQ_CMD, req);
    EXPECT_TRUE(rsp);
    return rsp ? std::vector<qpb::BarInfo>(rsp->infolist().begin(), rsp->infolist().end())
               : std::vector<qpb::BarInfo>{};
  }

  // The option of a product nearest the money, of its first expiry, call or put.
  const sim::Instrument* nearTheMoney(const std::string& productId, bool call) {
    const sim::Instrument* best = nullptr;
    for (const auto& i : market().instruments()) {
      if (i.productId != productId || i.isCall() != call || !i.underlying) continue;
      const double away = std::abs(i.strikePrice - market().quote(*i.underlying).last);
      if (!best || i.expireDate < best->expireDate ||
          (i.expireDate == best->expireDate &&
           away < std::abs(best->strikePrice - market().quote(*best->underlying).last)))
        best = &i;
    }
    return best;
  }

  std::unique_ptr<LocalGateway> gateway_;
  std::unique_ptr<Client> client_;
  std::string token_;
};

// "label    123.45" lines of a statement piece, by label.
std::map<std::string, double> statementFigures(const std::string& piece) {
  std::map<std::string, double> out;
  std::istringstream lines(piece);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string label, value;
    if (words >> label >> value && !(words >> value) && value.find_first_not_of("-0123456789.") == std::string::npos)
      out[label] = std::stod(value);
  }
  return out;
}

// The order form's 保证金约 (price × multiple × the account's ratio by money × lots) is what the
// book freezes for the order, and what the positions hold once it trades.
TEST_F(GatewayFiguresTest, TheOrderFormsMarginEstimateIsWhatTheBookFreezes) {
  struct Case {
    const char* name;
    const char* product;
    std::vector<double> lots;  // one resting order each
  };
  const Case cases[] = {
      {"two lots of rebar", "rb", {2}},
      {"two resting orders", "rb", {2, 3}},
      {"a lot of gold", "au", {1}},
  };
  std::int64_t user = 30001;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    actAs(user);
    const std::string investor = "S" + std::to_string(user++);
    const sim::Instrument& i = *market().mainContract(c.product);
    adm::GetInvestorMarginRateReq rateReq;
    rateReq.set_investorid(investor);
    rateReq.set_exchangeid(i.exchangeId);
    rateReq.set_instrumentid(i.instrumentId);
    const auto rate = ask(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD, rateReq);
    adm::InstrumentInfoListReq infoReq;
    infoReq.set_instrumentid(i.instrumentId);
    const auto info = ask(gateway::cmd::INSTRUMENTINFO_LIST_REQ, infoReq);
    ASSERT_TRUE(rate && info && info->instrumentinfolist_size() == 1);
    const double ratio = rate->info().longmarginratiobymoney();
    const double multiple = info->instrumentinfolist(0).volumemultiple();

    const double before = stat(investor).availableamt();
    const sim::Quote q = market().quote(i);
    double estimate = 0;
    for (std::size_t k = 0; k < c.lots.size(); ++k) {
      const double price = q.bid1 - double(5 + k) * i.priceTick;  // below the ask: it rests
      ASSERT_EQ(place(investor, i, act::ORDER_TYPE_OPEN, 0, price, c.lots[k]), "");
      estimate += price * multiple * ratio * c.lots[k];
    }
    EXPECT_NEAR(before - stat(investor).availableamt(), estimate, kCent) << "ratio " << ratio;

    // Traded at the ask, the position holds the margin of the same ratio at the last price.
    ASSERT_EQ(place(investor, i, act::ORDER_TYPE_OPEN, 0, q.ask1, 1), "");
    const auto held = positions(investor);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NEAR(held[0].marginamt(), q.last * multiple * ratio, kCent);
  }
}

// A bought option pays its premium and holds no margin, and its profit ratio is against that
// premium; a sold option receives the premium and is margined. After the round trip the money
// has moved by the premiums and the fees, in the funds and in the statement alike.
TEST_F(GatewayFiguresTest, AnOptionsRoundTripMovesTheMoneyByItsPremiumsAndFees) {
  struct Case {
    const char* name;
    int direction;  // 0 bought, 1 sold
    bool call;      // an option of its own: each takes the first levels of its quote
  };
  const Case cases[] = {{"a bought call", 0, true}, {"a sold put", 1, false}};
  std::int64_t user = 30101;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::Instrument& option = *nearTheMoney("m_o", c.call);
    actAs(user);
    const std::string investor = "S" + std::to_string(user);
    const sim::Quote q = market().quote(option);
    const double m = option.volumeMultiple;
    const bool bought = c.direction == 0;
    const double opened = bought ? q.ask1 : q.bid1;
    const double start = stat(investor).currentequity();
    ASSERT_EQ(place(investor, option, act::ORDER_TYPE_OPEN, c.direction, opened, 1), "");

    const auto rows = journal(investor);
    ASSERT_FALSE(rows.empty());
    const double balance = rows.front().balance();
    EXPECT_NEAR(balance, start + (bought ? -1 : 1) * opened * m - sim::kCommissionPerLot, kCent)
        << "the premium moved with the fee";
    const auto held = positions(investor);
    ASSERT_EQ(held.size(), 1u);
    const auto s = stat(investor);
    if (bought) {
      EXPECT_DOUBLE_EQ(held[0].marginamt(), 0);
      EXPECT_NEAR(held[0].profitratio(), held[0].tickprofit() / (held[0].openavgprice() * m), 1e-9)
          << "against the premium paid";
      EXPECT_NEAR(s.availableamt(), balance, kCent);
    } else {
      EXPECT_GT(held[0].marginamt(), q.last * m) << "more than the premium it would cost to buy back";
      EXPECT_NEAR(s.availableamt(), balance - held[0].marginamt(), kCent);
    }
    EXPECT_NEAR(s.currentequity(), start - sim::kCommissionPerLot + held[0].tickprofit(), kCent);

    const double closed = bought ? q.bid1 : q.ask1;
    ASSERT_EQ(place(investor, option, act::ORDER_TYPE_CLOSE, c.direction, closed, 1), "");
    EXPECT_TRUE(positions(investor).empty());
    const double expected = start + (bought ? 1 : -1) * (closed - opened) * m - 2 * sim::kCommissionPerLot;
    const auto after = stat(investor);
    EXPECT_NEAR(after.currentequity(), expected, kCent);
    EXPECT_NEAR(after.availableamt(), expected, kCent);

    const auto statement = book().statement(user, investor, 0);
    ASSERT_TRUE(statement.ok()) << statement.error;
    ASSERT_EQ(statement.value.size(), 3u);
    auto funds = statementFigures(statement.value[0]);
    EXPECT_NEAR(funds["期初结存"] + funds["出入金"] + funds["平仓盈亏"] + funds["权利金收支"] - funds["手续费"],
                funds["期末结存"], kCent)
        << statement.value[0];
    EXPECT_NEAR(funds["期末结存"], expected, kCent) << statement.value[0];
    ++user;
  }
}

// The statement's trades read as the orders traded: the close of a long is a sale, of a short a
// purchase.
TEST_F(GatewayFiguresTest, TheStatementPrintsTheSideOfEachTrade) {
  const std::int64_t user = 30201;
  actAs(user);
  const std::string investor = "S30201";
  const sim::Instrument& rb = *market().mainContract("rb");
  const sim::Quote q = market().quote(rb);
  struct Leg {
    act::OrderType type;
    int direction;
    double price;
    const char* printed;
  };
  const Leg legs[] = {
      {act::ORDER_TYPE_OPEN, 0, q.ask1, "买 开"},
      {act::ORDER_TYPE_CLOSE, 0, q.bid1, "卖 平"},
      {act::ORDER_TYPE_OPEN, 1, q.bid1, "卖 开"},
      {act::ORDER_TYPE_CLOSE, 1, q.ask1, "买 平"},
  };
  for (const auto& leg : legs) ASSERT_EQ(place(investor, rb, leg.type, leg.direction, leg.price, 1), "");
  const auto statement = book().statement(user, investor, 0);
  ASSERT_TRUE(statement.ok()) << statement.error;
  ASSERT_EQ(statement.value.size(), 3u);
  std::istringstream lines(statement.value[1]);
  std::string line;
  std::vector<std::string> sides;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string instrument, side, effect;
    if (words >> instrument >> side >> effect && instrument == rb.instrumentId) sides.push_back(side + " " + effect);
  }
  ASSERT_EQ(sides.size(), std::size(legs)) << statement.value[1];
  for (std::size_t k = 0; k < sides.size(); ++k) EXPECT_EQ(sides[k], legs[k].printed) << statement.value[1];
}

// The statement prints each trade at its instrument's own precision, the price the orders traded
// at; money at two decimals.
TEST_F(GatewayFiguresTest, TheStatementPrintsPricesAtTheInstrumentsPrecision) {
  struct Case {
    const char* name;
    const sim::Instrument* instrument;
    int decimals;  // of its price tick
  };
  const Case cases[] = {
      {"rebar, on whole yuan", market().mainContract("rb"), 0},
      {"gold, on two fen", market().mainContract("au"), 2},
      {"an index option, on tenths", nearTheMoney("IO", true), 1},
      {"an ETF option, on ten-thousandths", nearTheMoney("510050_O", false), 4},
  };
  const std::int64_t user = 30501;
  actAs(user);
  const std::string investor = "S30501";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.instrument, nullptr);
    ASSERT_EQ(place(investor, *c.instrument, act::ORDER_TYPE_OPEN, 0, market().quote(*c.instrument).ask1, 1), "");
  }
  adm::InvestorOrderListReq listReq;
  listReq.set_investorid(investor);
  const auto orders = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, listReq);
  ASSERT_TRUE(orders);
  const auto statement = book().statement(user, investor, 0);
  ASSERT_TRUE(statement.ok()) << statement.error;
  ASSERT_EQ(statement.value.size(), 3u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double traded = 0;
    for (const auto& o : orders->orderlist())
      if (o.instrumentid() == c.instrument->instrumentId) traded = o.pricetraded();
    ASSERT_GT(traded, 0);
    std::istringstream lines(statement.value[1]);
    std::string line, price, fee;
    bool found = false;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string instrument, side, effect, lots;
      if (words >> instrument >> side >> effect >> price >> lots >> fee && instrument == c.instrument->instrumentId) {
        found = true;
        break;
      }
    }
    ASSERT_TRUE(found) << statement.value[1];
    const auto point = price.find('.');
    EXPECT_EQ(point == std::string::npos ? 0 : int(price.size() - point - 1), c.decimals) << price;
    EXPECT_NEAR(std::stod(price), traded, 1e-9) << price;
    EXPECT_EQ(fee, "3.00") << "money at two decimals";
  }
}

// A strategy's orders read as the book's: 做单明细 and 委托 label an order by its type and
// BuyDirection, and a close names the side of the position it closes (a long's close reads
// 平仓(买)). Each opening is labelled by the signal the strategy opens on: a long on the golden
// cross, a short on the death cross.
TEST_F(GatewayFiguresTest, AStrategysOrdersAreLabelledAsTheBooksOrders) {
  actAs(30601);
  const std::string investor = "S30601";
  const sim::Instrument& rb = *market().mainContract("rb");
  ASSERT_NO_FATAL_FAILURE(tradeEachWay(investor, rb));
  adm::InvestorOrderListReq listReq;
  listReq.set_investorid(investor);
  const auto booked = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, listReq);
  ASSERT_TRUE(booked);
  ASSERT_EQ(booked->orderlist_size(), 4);
  // By position side (+1 long, -1 short) and opening or not: the book's BuyDirection; newest first.
  std::map<std::pair<int, bool>, std::int32_t> bookSide;
  const int sides[] = {-1, -1, 1, 1};
  for (int k = 0; k < 4; ++k) {
    const auto& o = booked->orderlist(k);
    bookSide[{sides[k], o.ordertype() == act::ORDER_TYPE_OPEN}] = o.buydirection();
  }

  const auto checkOrders = [&](const std::vector<goproto::quant::db_model::Order>& orders, int side) {
    ASSERT_FALSE(orders.empty());
    int closes = 0;
    for (const auto& o : orders) {
      const bool opening = o.ordertype() == act::ORDER_TYPE_OPEN;
      EXPECT_EQ(o.buydirection(), bookSide.at({side, opening})) << (opening ? "an opening" : "a close");
      if (opening) EXPECT_EQ(o.orderconditionname(), side > 0 ? "均线金叉" : "均线死叉");
      closes += !opening;
    }
    EXPECT_GT(closes, 0);
  };
  // The seeded strategies' 做单明细.
  adm::GetAiStrategyInfoListReq strategiesReq;
  strategiesReq.set_wantnum(50);
  actAs(gateway_->sessions().demoUserId());
  const auto strategies = ask(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, strategiesReq);
  ASSERT_TRUE(strategies);
  int checked = 0;
  for (const auto& row : strategies->infolist()) {
    const std::string label = row.strategylabel();
    if (label != "MA金叉做多" && label != "MA死叉做空") continue;
    SCOPED_TRACE(label);
    adm::InvestorOrderListReq req;
    req.set_tradingid(row.tradingid());
    req.mutable_page()->set_pagesize(100);
    const auto rsp = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, req);
    ASSERT_TRUE(rsp);
    checkOrders({rsp->orderlist().begin(), rsp->orderlist().end()}, label == "MA金叉做多" ? 1 : -1);
    ++checked;
  }
  EXPECT_EQ(checked, 2);
  // A back-test's, long and short.
  const auto [from, to] = sim::lastWeekdays(kFiguresNowMs / 1000, 5);
  for (const bool openShort : {false, true}) {
    SCOPED_TRACE(openShort ? "a short back-test" : "a long back-test");
    const auto result =
        sim::runBackTest(market(), {.openShort = openShort, .instrument = &rb, .startSec = from, .endSec = to});
    checkOrders(result.orders, openShort ? -1 : 1);
  }
}

// What the book says of a trade mode's accounts, asked as 资金, 持仓, 资金明细 and 委托 ask: the
// figures the account overview's must be.
struct BookFigures {
  double equity = 0, available = 0, positionProfit = 0, positionCost = 0;
  double putIn = 0;  // what each account opened with, and the money moved in since less what went out
  double fees = 0;
  int opens = 0, closes = 0, wins = 0;
};

// The overview's 账户统计 of each trade mode is its accounts' in the book: 动态权益 is the sum of
// their 当前权益, 累计盈亏 what they are worth beyond the money put in, 今日收益 moves with each trade
// placed, and the daily and accumulated profits end at today's and at the accumulated profit.
TEST_F(GatewayFiguresTest, TheAccountStatisticsAreTheBooks) {
  const std::int64_t demo = gateway_->sessions().demoUserId();
  ASSERT_EQ(brokerLogin("66002", "trade123").retcode(), 0);  // a second real account
  const std::int64_t today = 20250303;                       // the market's clock: Monday 2025-03-03

  const auto figures = [&](const std::vector<std::string>& investors) {
    BookFigures b;
    for (const auto& investor : investors) {
      const auto s = stat(investor);
      b.equity += s.currentequity();
      b.available += s.availableamt();
      for (const auto& p : positions(investor)) {
        b.positionProfit += p.tickprofit();
        const auto* i = market().find(p.instrumentid());
        b.positionCost += p.openavgprice() * p.totalposition() * (i ? i->volumeMultiple : 1);
      }
      const auto rows = journal(investor);  // newest first
      b.putIn += rows.empty() ? s.currentequity() - s.positionprofit()
                              : rows.back().balance() - rows.back().amount();  // what it opened with
      for (const auto& r : rows) {
        if (r.remark() == sim::book_text::kCommission)
          b.fees += r.fee();
        else if (r.remark() != sim::book_text::kCloseProfit && r.remark() != sim::book_text::kPremium)
          b.putIn += r.amount();
      }
      adm::InvestorOrderListReq req;
      req.set_investorid(investor);
      req.mutable_page()->set_pagesize(1000);
      const auto orders = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, req);
      EXPECT_TRUE(orders);
      if (!orders) continue;
      for (const auto& o : orders->orderlist()) {
        if (o.ordertradedvolume() <= 0) continue;
        const bool opening = o.ordertype() == act::ORDER_TYPE_OPEN;
        b.opens += opening;
        b.closes += !opening;
        b.wins += !opening && o.closeprofit() > 0;
      }
    }
    return b;
  };
  const auto overview = [&](int mode) {
    tr::UserAccountInvestStatReq req;
    req.set_trademode(mode);
    const auto rsp = ask(gateway::cmd::TRADE_REPORT_USER_INVEST_ACCOUNT_STAT_REQ_CMD, req);
    EXPECT_TRUE(rsp);
    return rsp ? rsp->info() : tr::AccountInvestStatInfo{};
  };
  // A profit list of the mode (daily or accumulated), oldest first, by day.
  const auto profitList = [&](auto command, int mode) {
    typename decltype(command)::Request req;
    req.set_trademode(mode);
    const auto rsp = ask(command, req);
    EXPECT_TRUE(rsp);
    std::map<std::int64_t, double> out;
    if (rsp)
      for (const auto& d : rsp->infolist()) out[d.tradedate()] = d.profit();
    return out;
  };
  const auto agree = [&](int mode, const std::vector<std::string>& investors, const char* when) {
    SCOPED_TRACE(when);
    const BookFigures b = figures(investors);
    const auto o = overview(mode);
    EXPECT_NEAR(o.balance(), b.equity, kCent) << "动态权益";
    EXPECT_NEAR(o.totalasset(), b.equity, kCent) << "总资金";
    EXPECT_NEAR(o.avalibleamt(), b.available, kCent) << "可用余额";
    EXPECT_NEAR(o.positionprofit(), b.positionProfit, kCent) << "持仓浮盈";
    EXPECT_NEAR(o.positioncost(), b.positionCost, kCent) << "持仓成本";
    EXPECT_NEAR(o.initamt(), b.putIn, kCent) << "期初资金";
    EXPECT_NEAR(o.totalprofit(), b.equity - b.putIn, kCent) << "累计盈亏";
    EXPECT_NEAR(o.totalprofityield(), (b.equity - b.putIn) / b.putIn, 1e-9) << "累计收益率";
    EXPECT_NEAR(o.totalcommission(), b.fees, kCent) << "累计手续费";
    EXPECT_EQ(o.opentimes(), b.opens) << "开仓次数";
    EXPECT_EQ(o.closetimes(), b.closes) << "平仓次数";
    EXPECT_NEAR(o.winrate(), b.closes ? double(b.wins) / b.closes : 0, 1e-9) << "胜率";
    const auto daily = profitList(gateway::cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD, mode);
    const auto accu = profitList(gateway::cmd::TRADE_REPORT_USER_ACCUMULATE_PROFIT_LIST_REQ_CMD, mode);
    EXPECT_FALSE(daily.empty());
    if (daily.empty()) return o;
    EXPECT_EQ(daily.rbegin()->first, today) << "the lists end today";
    EXPECT_NEAR(daily.rbegin()->second, o.todayprofit(), kCent) << "今日收益";
    double month = 0;
    for (const auto& [day, profit] : daily) month += day >= today / 100 * 100 ? profit : 0;
    EXPECT_NEAR(month, o.monthprofit(), kCent) << "当月收益";
    EXPECT_EQ(accu.size(), daily.size());
    EXPECT_NEAR(accu.rbegin()->second, o.totalprofit(), kCent) << "the accumulated profit ends at 累计盈亏";
    double before = accu.begin()->second - daily.begin()->second;
    for (const auto& [day, profit] : daily) {
      const double running = accu.count(day) ? accu.at(day) : before;
      EXPECT_NEAR(running - before, profit, kCent) << day;
      before = running;
    }
    return o;
  };

  struct Case {
    const char* name;
    int mode;
    std::vector<std::string> investors;
    std::string tradedOn;
  };
  const std::string simulated = "S" + std::to_string(demo);
  const Case cases[] = {
      {"模拟盘", 1, {simulated}, simulated},
      {"实盘", 2, {std::string(sim::kDemoRealInvestor), "66002"}, "66002"},
  };
  const sim::Instrument& rb = *market().mainContract("rb");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = agree(c.mode, c.investors, "as the accounts stand");
    const double equityBefore = figures(c.investors).equity;
    const sim::Quote q = market().quote(rb);
    ASSERT_EQ(place(c.tradedOn, rb, act::ORDER_TYPE_OPEN, 0, q.ask1, 2), "");
    const auto opened = agree(c.mode, c.investors, "after an open");
    EXPECT_NEAR(opened.todayprofit() - before.todayprofit(), figures(c.investors).equity - equityBefore, kCent)
        << "today's profit moves as the equity does";
    EXPECT_NE(opened.todayprofit(), before.todayprofit());
    EXPECT_EQ(opened.opentimes(), before.opentimes() + 1);
    ASSERT_EQ(place(c.tradedOn, rb, act::ORDER_TYPE_CLOSE, 0, q.bid1, 2), "");
    const auto closed = agree(c.mode, c.investors, "after its close");
    EXPECT_EQ(closed.closetimes(), before.closetimes() + 1);
    EXPECT_NEAR(closed.totalcommission(), before.totalcommission() + 4 * sim::kCommissionPerLot, kCent);
  }
}

// 账户分析 of an account is its book's: its equity ends at its 当前权益 and 资金使用率, its days are
// those the overview lists for its mode, its profits add up to what the period made, its trades to
// its win rate, and a shorter period holds the same days from its first on.
TEST_F(GatewayFiguresTest, AnAccountsAnalysisIsItsBooks) {
  const std::string simulated = "S" + std::to_string(gateway_->sessions().demoUserId());
  const std::string real(sim::kDemoRealInvestor);
  const sim::Instrument& rb = *market().mainContract("rb");
  const sim::Quote q = market().quote(rb);
  ASSERT_EQ(place(simulated, rb, act::ORDER_TYPE_OPEN, 0, q.ask1, 3), "");
  ASSERT_EQ(place(simulated, rb, act::ORDER_TYPE_CLOSE, 0, q.bid1, 1), "");
  const auto analysis = [&](const std::string& investor, std::int64_t begin) {
    tr::InvestorIntervalStatReq req;
    req.set_investorid(investor);
    req.set_begindate(begin);
    req.set_enddate(20250303);
    const auto rsp = ask(gateway::cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD, req);
    EXPECT_TRUE(rsp);
    return rsp.value_or(tr::InvestorIntervalStatRsp{});
  };
  tr::UserDailyProfitReq modeReq;
  modeReq.set_trademode(1);
  const auto simulatedDays = ask(gateway::cmd::TRADE_REPORT_USER_DAILY_PROFIT_REQ_CMD, modeReq);
  ASSERT_TRUE(simulatedDays);
  for (const auto& investor : {simulated, real}) {
    SCOPED_TRACE(investor);
    const auto all = analysis(investor, 0);
    const auto s = stat(investor);
    ASSERT_GT(all.equityinfolist_size(), 0);
    const auto& last = all.equityinfolist(all.equityinfolist_size() - 1);
    EXPECT_EQ(last.tradedate(), 20250303);
    EXPECT_NEAR(last.equity(), s.currentequity(), kCent);
    EXPECT_NEAR(last.fundutilizationrate(), s.amtusagerate(), 1e-9);
    ASSERT_EQ(all.dailyprofitlist_size(), all.equityinfolist_size());
    ASSERT_EQ(all.accuprofitlist_size(), all.equityinfolist_size());
    double sum = 0;
    for (const auto& d : all.dailyprofitlist()) sum += d.profit();
    EXPECT_NEAR(sum, all.tradestat().profit(), kCent);
    EXPECT_NEAR(all.accuprofitlist(all.accuprofitlist_size() - 1).profit(), sum, kCent);
    adm::InvestorOrderListReq ordersReq;
    ordersReq.set_investorid(investor);
    const auto orders = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, ordersReq);
    ASSERT_TRUE(orders);
    int closes = 0, wins = 0;
    double won = 0, lost = 0;
    for (const auto& o : orders->orderlist()) {
      if (o.ordertype() != act::ORDER_TYPE_CLOSE || o.ordertradedvolume() == 0) continue;
      ++closes;
      wins += o.closeprofit() > 0;
      (o.closeprofit() > 0 ? won : lost) += std::abs(o.closeprofit());
    }
    ASSERT_GT(closes, 0);
    EXPECT_NEAR(all.tradestat().winrate(), double(wins) / closes, 1e-9) << "胜率";
    // The average win over the average loss: without a loss there is no such ratio, and 0 would
    // read as trades that never won.
    const int losses = closes - wins;
    if (losses == 0 || lost == 0)
      EXPECT_FALSE(std::isfinite(all.tradestat().profitlossratio())) << "盈亏比 without a loss";
    else
      EXPECT_NEAR(all.tradestat().profitlossratio(), wins ? (won / wins) / (lost / losses) : 0, 1e-9) << "盈亏比";
    if (investor == simulated) {
      // The only account of its mode: the overview's days are its own.
      ASSERT_EQ(simulatedDays->infolist_size(), all.dailyprofitlist_size());
      std::map<std::int64_t, double> overview;
      for (const auto& d : simulatedDays->infolist()) overview[d.tradedate()] = d.profit();
      for (const auto& d : all.dailyprofitlist()) EXPECT_NEAR(overview[d.tradedate()], d.profit(), kCent);
    } else {
      // A week of history, from a first day that began without money.
      EXPECT_GE(all.dailyprofitlist_size(), 7);
      EXPECT_FALSE(std::isfinite(all.dailyyieldlist(0).investyield()));
      const auto week = analysis(investor, 20250226);
      ASSERT_GT(week.equityinfolist_size(), 0);
      ASSERT_LT(week.equityinfolist_size(), all.equityinfolist_size());
      const int skipped = all.equityinfolist_size() - week.equityinfolist_size();
      EXPECT_EQ(week.equityinfolist(0).tradedate(), 20250226);
      double weekSum = 0;
      for (int k = 0; k < week.equityinfolist_size(); ++k) {
        EXPECT_EQ(week.equityinfolist(k).DebugString(), all.equityinfolist(k + skipped).DebugString());
        EXPECT_NEAR(week.dailyprofitlist(k).profit(), all.dailyprofitlist(k + skipped).profit(), kCent);
        weekSum += week.dailyprofitlist(k).profit();
      }
      EXPECT_NEAR(week.tradestat().profit(), weekSum, kCent);
    }
  }
}

// 账户分析's 最大使用率 is the highest the account's 资金使用率 (margin / equity) reached as the book
// saw it, not where it ended: a day whose position was closed again ends at 0 but reached what the
// account showed while it was held. The book keeps that day's highest across a kill -9 and a
// restart, and the days after list it while the equity chart keeps the usage the day ended with.
TEST_F(GatewayFiguresTest, ADaysHighestUsageIsKeptWhenItsPositionsCloseAgain) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  start(dir.path().toStdString());
  const std::string simulated = "S" + std::to_string(gateway_->sessions().demoUserId());
  const auto analysis = [&](std::int64_t begin, std::int64_t end) {
    tr::InvestorIntervalStatReq req;
    req.set_investorid(simulated);
    req.set_begindate(begin);
    req.set_enddate(end);
    const auto rsp = ask(gateway::cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD, req);
    EXPECT_TRUE(rsp);
    return rsp.value_or(tr::InvestorIntervalStatRsp{});
  };
  const sim::Instrument& rb = *market().mainContract("rb");
  const sim::Quote q = market().quote(rb);
  const double lots = std::min({q.askVolume1, q.bidVolume1, 5.0});
  ASSERT_EQ(place(simulated, rb, act::ORDER_TYPE_OPEN, 0, q.ask1, lots), "");
  const double held = stat(simulated).amtusagerate();
  ASSERT_GT(held, 0);
  ASSERT_EQ(place(simulated, rb, act::ORDER_TYPE_CLOSE, 0, q.bid1, lots), "");
  ASSERT_EQ(stat(simulated).amtusagerate(), 0) << "closed again";
  EXPECT_NEAR(analysis(20250303, 20250303).tradestat().maxamtusagerate(), held, 1e-9) << "as answered";

  // What the folder holds at this moment (a kill -9 now), and after a clean stop.
  const std::string killed = dir.path().toStdString() + "-killed";
  std::filesystem::copy(dir.path().toStdString(), killed, std::filesystem::copy_options::recursive);
  std::filesystem::remove(killed + "/local_gateway.lock");
  struct Case {
    const char* name;
    std::string folder;
  };
  const Case cases[] = {{"after a kill -9", killed}, {"after a clean stop", dir.path().toStdString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.folder);
    EXPECT_NEAR(analysis(20250303, 20250303).tradestat().maxamtusagerate(), held, 1e-9) << "the same day";
    market().clock().set(kFiguresNowMs + 86'400'000);  // Tuesday
    const auto days = analysis(20250303, 20250304);
    EXPECT_NEAR(days.tradestat().maxamtusagerate(), held, 1e-9) << "the day after";
    ASSERT_EQ(days.equityinfolist_size(), 2);
    EXPECT_EQ(days.equityinfolist(0).tradedate(), 20250303);
    EXPECT_EQ(days.equityinfolist(0).fundutilizationrate(), 0) << "the day ended without a position";
    EXPECT_EQ(analysis(20250304, 20250304).tradestat().maxamtusagerate(), 0) << "a day without one";
  }
  gateway_.reset();  // before its folders go
  std::filesystem::remove_all(killed);
}

// A running strategy's detail, statistics and profit list read the same record as its row in the
// strategy list, at the same moment: a strategy just made shows nothing in either.
TEST_F(GatewayFiguresTest, ARunningStrategysDetailShowsTheFiguresOfItsRow) {
  pb::StrategyEditReq fresh;
  fresh.mutable_mainconfig()->set_label("刚建的策略");
  fresh.mutable_mainconfig()->set_instrumentid("rb2505");
  fresh.mutable_mainconfig()->set_exchangeid("SHFE");
  fresh.mutable_mainconfig()->set_investment(100'000);
  fresh.mutable_mainconfig()->set_openratio(30);
  ASSERT_TRUE(ask(gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD, fresh));

  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    adm::GetAiStrategyInfoListReq listReq;
    listReq.set_wantnum(50);
    const auto list = ask(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, listReq);
    ASSERT_TRUE(list);
    ASSERT_GE(list->infolist_size(), 7);
    for (const auto& row : list->infolist()) {
      SCOPED_TRACE(row.strategylabel());
      adm::GetAiStrategyDetailInfoReq detailReq;
      detailReq.set_strategyid(row.id());
      const auto detail = ask(gateway::cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD, detailReq);
      tr::GetStrategyOverviewStatReq overviewReq;
      overviewReq.set_strategyid(row.id());
      const auto overview = ask(gateway::cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD, overviewReq);
      tr::GetStrategyProfitDetailListReq profitsReq;
      profitsReq.set_strategyid(row.id());
      const auto profits = ask(gateway::cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD, profitsReq);
      ASSERT_TRUE(detail && overview && profits);
      const auto& d = detail->info();
      EXPECT_NEAR(d.accuprofit(), row.totalprofit(), kCent);
      EXPECT_NEAR(d.positionprofit(), row.positionprofit(), kCent);
      EXPECT_NEAR(d.yield(), row.yield(), 1e-9);
      EXPECT_NEAR(d.winrate(), row.winrate(), 1e-9);
      EXPECT_NEAR(overview->fundinfo().accumulateprofit(), row.totalprofit(), kCent);
      EXPECT_NEAR(overview->fundinfo().positionprofit(), row.positionprofit(), kCent);
      EXPECT_NEAR(overview->investstat().investyield(), row.yield(), 1e-9);
      EXPECT_NEAR(overview->investstat().winpercentage(), row.winrate(), 1e-9);
      double closed = 0;
      for (const auto& p : profits->infolist()) closed += p.profit();
      EXPECT_NEAR(closed + row.positionprofit(), row.totalprofit(), kCent) << "the closed trades and what is held";
      if (row.strategylabel() == "刚建的策略") {
        EXPECT_EQ(d.accuprofit(), 0);
        EXPECT_EQ(overview->investstat().totalordernum(), 0);
        EXPECT_EQ(profits->infolist_size(), 0);
      }
    }
  };
  check("as seeded");
  // Closing out a holding strategy moves its profit from held to closed, in the row and the detail.
  adm::GetAiStrategyInfoListReq listReq;
  const auto list = ask(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, listReq);
  ASSERT_TRUE(list);
  for (const auto& row : list->infolist()) {
    if (row.position() <= 0) continue;
    adm::AiStrategyOperateReq close;
    close.add_strategyidlist(row.id());
    close.set_operatetype(2);
    ASSERT_TRUE(ask(gateway::cmd::AI_STRATEGY_OPERATE_REQ_CMD, close));
    break;
  }
  check("after a close-out");
}

// A folder kept before a strategy's trades kept their prices and lots lists, after a restart, the
// orders it listed before: the seeded trades traded at the market's prices of their moments, in
// the strategy's direction, and their fees tell their lots.
TEST_F(GatewayFiguresTest, TradesKeptWithoutTheirPricesListTheOrdersTheyMade) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  start(folder.path().toStdString());
  const auto listed = [&] {
    std::map<std::int64_t, std::vector<std::string>> orders;
    adm::GetAiStrategyInfoListReq listReq;
    listReq.set_wantnum(50);
    const auto list = ask(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, listReq);
    EXPECT_TRUE(list);
    if (!list) return orders;
    for (const auto& row : list->infolist()) {
      adm::InvestorOrderListReq req;
      req.set_tradingid(row.tradingid());
      req.mutable_page()->set_pagesize(100);
      const auto rsp = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, req);
      EXPECT_TRUE(rsp);
      if (rsp)
        for (const auto& o : rsp->orderlist()) orders[row.id()].push_back(o.DebugString());
    }
    return orders;
  };
  const auto before = listed();
  ASSERT_GE(before.size(), 6u);
  gateway_.reset();  // a clean stop: all of it in the snapshot

  QFile snapshot(folder.filePath(QStringLiteral("kept.json")));
  ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
  QJsonObject state = QJsonDocument::fromJson(snapshot.readAll()).object();
  snapshot.close();
  QJsonObject strategies = state.value(QStringLiteral("strategies")).toObject();
  int stripped = 0;
  for (auto s = strategies.begin(); s != strategies.end(); ++s) {
    QJsonObject strategy = s.value().toObject();
    QJsonArray closed = strategy.value(QStringLiteral("closed")).toArray();
    for (auto t = closed.begin(); t != closed.end(); ++t) {
      QJsonObject trade = t->toObject();
      for (const char* field : {"openPrice", "closePrice", "lots", "direction"}) {
        stripped += trade.contains(QLatin1String(field));
        trade.remove(QLatin1String(field));
      }
      *t = trade;
    }
    strategy.insert(QStringLiteral("closed"), closed);
    *s = strategy;
  }
  ASSERT_GT(stripped, 0);
  state.insert(QStringLiteral("strategies"), strategies);
  ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly | QIODevice::Truncate));
  snapshot.write(QJsonDocument(state).toJson());
  snapshot.close();

  start(folder.path().toStdString());
  const auto after = listed();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [id, orders] : before) {
    SCOPED_TRACE(id);
    ASSERT_EQ(after.at(id).size(), orders.size());
    const auto differs = std::mismatch(orders.begin(), orders.end(), after.at(id).begin());
    if (differs.first != orders.end()) ADD_FAILURE() << "before:\n" << *differs.first << "after:\n" << *differs.second;
  }
}

// No position of a back-test opens without the margin for it in the equity of that moment, so a
// run that loses its money stops opening instead of going on below nothing.
TEST_F(GatewayFiguresTest, ABackTestOpensNoPositionItsEquityCannotPay) {
  struct Case {
    const char* name;
    const char* product;
    double investment;
    bool trades;
  };
  const Case cases[] = {
      {"too little for a lot of gold", "au", 20'000, false},
      {"rebar with room for a few lots", "rb", 50'000, true},
      {"copper with room for one lot", "cu", 60'000, true},
  };
  const auto [from, to] = sim::lastWeekdays(kFiguresNowMs / 1000, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::Instrument* i = market().mainContract(c.product);
    ASSERT_TRUE(i);
    adm::GetInvestorMarginRateReq rateReq;
    rateReq.set_investorid("S10001");
    rateReq.set_exchangeid(i->exchangeId);
    rateReq.set_instrumentid(i->instrumentId);
    const auto rate = ask(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD, rateReq);
    ASSERT_TRUE(rate);
    const double ratio = rate->info().longmarginratiobymoney();
    sim::BackTestSetup setup;
    setup.strategyId = 4242;
    setup.investment = c.investment;
    setup.instrument = i;
    setup.startSec = from;
    setup.endSec = to;
    const sim::BackTestResult r = sim::runBackTest(market(), setup);
    double equity = c.investment;
    for (const auto& o : r.orders) {
      equity -= o.commission();
      if (o.ordertype() == 1) {
        EXPECT_LE(o.pricetraded() * o.ordervolume() * i->volumeMultiple * ratio, equity + kCent)
            << "an opening at " << o.ticktime();
      } else {
        equity += o.closeprofit();
      }
    }
    EXPECT_EQ(!r.orders.empty(), c.trades);
    EXPECT_NEAR(r.fund.periodfinalequity(), equity, 0.01);
    EXPECT_GE(r.fund.periodfinalequity(), 0);
    EXPECT_LE(r.stat.maxdropdown(), 1);
  }
}

// A back-test's best and worst trade are of its wins and its losses: a run without a winning trade
// has no best profit to show (0, not its smallest loss), one without a losing trade no worst loss.
TEST_F(GatewayFiguresTest, ABackTestsBestAndWorstTradeAreAWinAndALoss) {
  struct Case {
    const char* product;
    bool openShort;
    int fast, slow;
    double stopLoss, takeProfit;
  };
  // Over one day, stops this tight close nearly every trade at a loss, or at a profit; slow averages
  // cross once or twice.
  const Case cases[] = {
      {"rb", false, 5, 20, 0, 0},   {"rb", true, 5, 20, 0, 0},     {"cu", false, 3, 10, 0.01, 0},
      {"cu", true, 3, 10, 0.01, 0}, {"au", false, 3, 10, 0, 0.01}, {"m", true, 3, 10, 0, 0.01},
      {"rb", false, 2, 4, 0.01, 0}, {"rb", true, 2, 4, 0.01, 0},   {"ag", false, 2, 4, 0, 0.01},
      {"cu", false, 20, 120, 0, 0}, {"cu", true, 20, 120, 0, 0},   {"m", true, 20, 120, 0, 0},
      {"au", true, 20, 120, 0, 0},
  };
  const auto [from, to] = sim::lastWeekdays(kFiguresNowMs / 1000, 1);
  int withoutWins = 0, withoutLosses = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product) + (c.openShort ? " short " : " long ") + std::to_string(c.fast) + "/" +
                 std::to_string(c.slow) + " stop " + std::to_string(c.stopLoss) + " take " +
                 std::to_string(c.takeProfit));
    sim::BackTestSetup setup;
    setup.strategyId = 4243;
    setup.investment = 1'000'000;
    setup.instrument = market().mainContract(c.product);
    ASSERT_TRUE(setup.instrument);
    setup.openShort = c.openShort;
    setup.fastPeriod = c.fast;
    setup.slowPeriod = c.slow;
    setup.stopLossPercent = c.stopLoss;
    setup.takeProfitPercent = c.takeProfit;
    setup.startSec = from;
    setup.endSec = to;
    const sim::BackTestResult r = sim::runBackTest(market(), setup);
    double best = 0, worst = 0;
    int wins = 0;
    for (const auto& p : r.profits) {
      if (p.profit() > 0) ++wins, best = std::max(best, p.profit());
      else worst = std::min(worst, p.profit());
    }
    withoutWins += !r.profits.empty() && wins == 0;
    withoutLosses += !r.profits.empty() && wins == int(r.profits.size());
    EXPECT_EQ(r.stat.tradewintimes(), std::to_string(wins));
    EXPECT_DOUBLE_EQ(r.stat.ordermaxprofit(), best) << "最大获利";
    EXPECT_DOUBLE_EQ(r.stat.ordermaxloss(), worst) << "最大亏损";
  }
  EXPECT_GT(withoutWins + withoutLosses, 0) << "no case shows a run with only wins or only losses";
}

// Deleting a user lets go of the broker accounts it linked: another user with the password links
// them, before and after a restart on the same folder. An account someone else holds is refused
// as such, not as a wrong password.
TEST_F(GatewayFiguresTest, ADeletedUsersAccountsAreFreeAndOthersAreSaidToBeTaken) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  start(dir.path().toStdString());
  auto& accounts = gateway_->service<AccountService>();
  auto registerUser = [&](const std::string& name, const std::string& phone) {
    token_.clear();  // whoever registers has no session yet
    acc::VerifyCodeSendReq send;
    send.set_phone(phone);
    EXPECT_TRUE(ask(gateway::cmd::VERIFY_CODE_SEND_REQ_CMD, send));
    acc::AccountRegisterReq reg;
    reg.set_username(name);
    reg.set_phone(phone);
    reg.set_password("pw-" + name);
    reg.set_verifycode(accounts.smsCode(phone).value_or(""));
    std::string error;
    auto rsp = ask(gateway::cmd::ACCOUNT_REGISTER_REQ_CMD, reg, &error);
    EXPECT_TRUE(rsp) << error;
    token_ = rsp ? rsp->token() : "";
    return rsp ? rsp->accountinfo().id() : 0;
  };
  const std::int64_t first = registerUser("erin", "13900000077");
  ASSERT_EQ(brokerLogin("77001111", "trade123").retcode(), 0);
  acc::AccountUnregisterReq del;
  del.set_userid(first);
  del.set_password("pw-erin");
  ASSERT_TRUE(ask(gateway::cmd::ACCOUNT_UNREGISTER_REQ_CMD, del));

  registerUser("frank", "13900000077");
  const std::string frank = token_;
  registerUser("gina", "13900000078");
  const std::string gina = token_;
  struct Case {
    const char* name;
    const std::string* token;
    const char* password;
    std::int32_t code;
    std::string text;
  };
  const Case cases[] = {
      {"the new user with the same phone", &frank, "trade123", 0, "登录成功"},
      {"someone else, with the password", &gina, "trade123", 2, "该资金账户已被其他用户绑定"},
      {"someone else, without it", &gina, "trade124", 2, "资金账户或密码错误"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    token_ = *c.token;
    const auto rsp = brokerLogin("77001111", c.password);
    EXPECT_EQ(rsp.retcode(), c.code);
    EXPECT_EQ(rsp.retmsg(), c.text);
  }

  // What the folder holds at this moment (a kill -9 now), and after a clean restart on it.
  const std::string copy = dir.path().toStdString() + "-killed";
  std::filesystem::copy(dir.path().toStdString(), copy, std::filesystem::copy_options::recursive);
  std::filesystem::remove(copy + "/local_gateway.lock");
  for (const std::string& folder : {copy, dir.path().toStdString()}) {
    SCOPED_TRACE(folder);
    start(folder);
    acc::AccountLoginReq login;
    login.set_username("frank");
    login.set_password("pw-frank");
    const auto in = ask(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, login);
    ASSERT_TRUE(in);
    token_ = in->token();
    const auto held = investors();
    EXPECT_NE(std::find(held.begin(), held.end(), "77001111"), held.end());
  }
  gateway_.reset();  // before its folders go
  std::filesystem::remove_all(copy);
}

// The demo user's seeded broker account is the demo's: nobody else links its number first, and a
// folder where the number was taken before gives the demo another one that works.
TEST_F(GatewayFiguresTest, TheDemosSeededAccountIsItsOwn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  // A folder where another user linked the number before the demo was seeded.
  {
    struct NoMarket : sim::MarketFeed {
      std::int64_t nowMs() const override { return kFiguresNowMs; }
      std::optional<sim::MarketInstrument> instrument(const std::string&, const std::string&) const override {
        return std::nullopt;
      }
      std::optional<sim::MarketQuote> quote(const sim::MarketInstrument&) const override { return std::nullopt; }
      double marginRatio(const std::string&, const sim::MarketInstrument&) const override { return 0.1; }
      std::optional<sim::MarketInstrument> mainContract(const std::string&) const override { return std::nullopt; }
    } none;
    sim::TradingBook earlier(none,
                             {.dataDir = dir.path().toStdString(), .demoUserId = 0, .brokerPassword = "trade123"});
    relay::UserLoginReq req;
    req.mutable_deviceinfo()->set_systeminfo("terminal");
    req.set_investorid(std::string(sim::kDemoRealInvestor));
    req.set_password("trade123");
    ASSERT_EQ(earlier.brokerLogin(30301, req, gateway::kSelectorDivoziRelay).retcode(), 0);
  }
  struct Case {
    const char* name;
    std::string folder;
    bool numberTaken;  // the folder's other user holds the demo's usual number
  };
  const Case cases[] = {
      {"a fresh folder", {}, false},
      {"a folder where the number was taken", dir.path().toStdString(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.folder);
    if (!c.numberTaken) {
      actAs(30302);
      const auto refused = brokerLogin(std::string(sim::kDemoRealInvestor), "trade123");
      EXPECT_NE(refused.retcode(), 0);
      EXPECT_EQ(refused.retmsg(), "该资金账户已被其他用户绑定");
    }
    actAs(gateway_->sessions().demoUserId());
    const auto held = investors();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1] == sim::kDemoRealInvestor, !c.numberTaken) << held[1];
    std::string error;
    tr::InvestorStatReq req;
    req.set_investorid(held[1]);
    const auto s = ask(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, req, &error);
    ASSERT_TRUE(s) << error;
    EXPECT_GT(s->info().currentequity(), 0);
    EXPECT_GT(positions(held[1]).size(), 0u) << "the seeded history";
  }
  gateway_.reset();  // before its folder goes
}

// Moments a gateway first starts at with a new folder, so seeding the demo's account then: days and
// hours of the week, and days on which the market had moved far from where the account's history
// traded, against what it holds or for it.
struct SeedingClock {
  const char* when;
  std::int64_t startMs;
};
const SeedingClock kSeedingClocks[] = {
    {"a Monday morning", kFiguresNowMs},
    {"a Wednesday night", 1741181400000},                                 // 2025-03-05 21:30 Beijing
    {"a Sunday afternoon", 1741503600000},                                // 2025-03-09 15:00
    {"a Saturday night after a fall of what it holds", 1796477400000},    // 2026-12-05 21:30
    {"a Thursday morning after a fall of what it holds", 1797472800000},  // 2026-12-17 10:00
    {"a Thursday morning after a rise of what it holds", 1798077600000},  // 2026-12-24 10:00
    {"a Tuesday morning with gold dear", 1786413600000},                  // 2026-08-11 10:00
    {"the small hours of a Thursday", 1753897200000},                     // 2025-07-31 01:40
};

// The seeded account's history traded as the exchanges and the market let it: each fill of its
// orders in a trading minute of its instrument (on a weekday, in a session), at a price within
// that minute's bar as the chart shows it, whatever moment the gateway first started at.
TEST_F(GatewayFiguresTest, TheSeededAccountTradedInTheSessionsAtThePricesOfTheMoment) {
  for (const SeedingClock& c : kSeedingClocks) {
    SCOPED_TRACE(c.when);
    start({}, c.startMs);
    const auto fills = book().fills(gateway_->sessions().demoUserId());
    ASSERT_TRUE(fills.ok()) << fills.error;
    int seeded = 0;
    for (const auto& fill : fills.value) {
      const auto& o = fill.order;
      if (o.investorid() != sim::kDemoRealInvestor) continue;
      ++seeded;
      const sim::Instrument* i = market().find(o.instrumentid());
      ASSERT_NE(i, nullptr) << o.instrumentid();
      const std::time_t local = static_cast<std::time_t>(fill.atSec + 8 * 3600);
      char when[32];
      std::strftime(when, sizeof when, "%a %Y-%m-%d %H:%M:%S", std::gmtime(&local));
      SCOPED_TRACE(o.instrumentid() + " at " + when);
      EXPECT_LT(fill.atSec, c.startMs / 1000) << "a fill after the start";
      const std::int64_t minute = fill.atSec / 60 * 60;
      EXPECT_EQ(sim::tradingMinutes(*i, minute, minute + 60), std::vector<std::int64_t>{minute})
          << "traded outside the sessions";
      const auto bar = bars(*i, 60, 1, minute + 61);
      ASSERT_EQ(bar.size(), 1u);
      ASSERT_EQ(bar[0].timestamp(), minute + 60);
      const double slack = i->priceTick / 2 + 1e-9;  // a price on the tick, of a path between ticks
      EXPECT_GE(o.pricetraded(), bar[0].low() - slack) << "the minute's bar " << bar[0].low() << ".." << bar[0].high();
      EXPECT_LE(o.pricetraded(), bar[0].high() + slack) << "the minute's bar " << bar[0].low() << ".." << bar[0].high();
    }
    EXPECT_GE(seeded, 5) << "the seeded fills";
    // What rests there rests at today's quote: the history keeps an order in each state.
    adm::InvestorOrderListReq req;
    req.set_investorid(std::string(sim::kDemoRealInvestor));
    req.mutable_page()->set_pagesize(100);
    const auto orders = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, req);
    ASSERT_TRUE(orders);
    std::set<std::int32_t> statuses;
    for (const auto& o : orders->orderlist()) statuses.insert(o.status());
    EXPECT_EQ(statuses, (std::set<std::int32_t>{0, 1, 2, 5, 6}));
  }
}

// However the market moved since its history traded, the seeded account is ready to trade on the
// moment the gateway first started: worth what a real account opens with (its positions marked at
// the prices of that moment), with money free for one more lot of rb, a journal that adds up to
// its balance and moves money the way it says, and a history whose usage never reached 100 %.
TEST_F(GatewayFiguresTest, TheSeededAccountCanTradeWhateverTheMarketDidSince) {
  const std::string real(sim::kDemoRealInvestor);
  for (const SeedingClock& c : kSeedingClocks) {
    SCOPED_TRACE(c.when);
    start({}, c.startMs);
    const auto s = stat(real);
    EXPECT_NEAR(s.currentequity(), sim::kRealStartBalance, kCent) << "当前权益";
    EXPECT_GT(s.availableamt(), 0) << "可用资金";
    double moved = 0;
    for (const auto& row : journal(real)) {
      moved += row.amount();
      if (row.remark() == "入金") EXPECT_GT(row.amount(), 0) << "a deposit";
      if (row.remark() == "出金") EXPECT_LT(row.amount(), 0) << "a withdrawal";
    }
    EXPECT_NEAR(moved, s.currentequity() - s.positionprofit(), kCent) << "the journal adds up to the balance";
    tr::InvestorIntervalStatReq req;
    req.set_investorid(real);
    const auto analysis = ask(gateway::cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD, req);
    ASSERT_TRUE(analysis);
    EXPECT_GT(analysis->equityinfolist_size(), 7) << "a week of history";
    EXPECT_LT(analysis->tradestat().maxamtusagerate(), 1) << "最大使用率";
    const sim::Instrument& rb = *market().mainContract("rb");
    EXPECT_EQ(place(real, rb, act::ORDER_TYPE_OPEN, 0, market().quote(rb).ask1, 1), "") << "one more lot of rb";
  }
}

// A template trades the product its name names.
TEST_F(GatewayFiguresTest, EachTemplateTradesTheProductItsNameNames) {
  sp::StrategyTemplateInfoListReq req;
  req.set_status(1);
  req.set_wantnum(100);
  const auto list = ask(gateway::cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, req);
  ASSERT_TRUE(list);
  ASSERT_GT(list->infolist_size(), 20);
  for (const auto& t : list->infolist()) {
    SCOPED_TRACE(t.templatename());
    pb::StrategyReq strategyReq;
    strategyReq.set_id(t.strategyid());
    const auto strategy = ask(gateway::cmd::USER_STRATEGY_REQ_CMD, strategyReq);
    ASSERT_TRUE(strategy);
    const sim::Instrument* i = market().find(strategy->mainconfig().instrumentid());
    ASSERT_TRUE(i);
    EXPECT_NE(t.templatename().find(i->productName), std::string::npos) << i->name;
    EXPECT_NE(t.description().find(i->productName), std::string::npos) << t.description();
  }
}

// The minute chart's average line is the quote's day average at every bar, the forming one and
// those before it alike; the previous settlement of an earlier day's bars is that day's, on the
// price tick.
TEST_F(GatewayFiguresTest, TheAverageLineIsTheQuotesAndSettlementsAreOnTheTick) {
  const sim::Instrument& rb = *market().mainContract("rb");
  const std::int64_t nowSec = kFiguresNowMs / 1000;
  const std::int64_t todayStart = (nowSec + 8 * 3600) / 86400 * 86400 - 8 * 3600;
  for (const double duration : {3.0, 60.0, 300.0, 3600.0}) {
    SCOPED_TRACE(duration);
    const auto list = bars(rb, duration, 30);
    ASSERT_FALSE(list.empty());
    for (const auto& b : list) {
      if (b.timestamp() - std::int64_t(duration) < todayStart) continue;
      // The bar's last tick, or the clock's for the forming one.
      const std::int64_t lastTickMs = std::min(b.timestamp() * 1000 - sim::kTickMs, kFiguresNowMs);
      const sim::Quote q = market().quote(rb, lastTickMs);
      EXPECT_NEAR(b.todayavgprice() / rb.volumeMultiple, q.averagePrice(), 1e-6) << "bar at " << b.timestamp();
    }
  }
  const auto yesterday = bars(rb, 300, 20, todayStart - 86400 + 3600 * 10);
  ASSERT_FALSE(yesterday.empty());
  for (const auto& b : yesterday) {
    const sim::Quote q = market().quote(rb, (b.timestamp() - 1) * 1000);
    EXPECT_DOUBLE_EQ(b.presettlementprice(), q.preSettlement) << "bar at " << b.timestamp();
    EXPECT_NEAR(std::fmod(b.presettlementprice(), rb.priceTick), 0, 1e-9);
  }
}

// The day's newest bar carries the quote's day average scaled as the app divides it, on every
// exchange's convention: a future, a CZCE future, the ETF and its option.
TEST_F(GatewayFiguresTest, TheNewestBarsAverageIsTheQuotesOnEveryExchange) {
  const sim::Instrument* etfOption = nullptr;
  for (const auto& i : market().instruments())
    if (i.exchangeId == "SSE" && i.underlying) etfOption = &i;
  ASSERT_TRUE(etfOption);
  goproto::quant::quote::GetBatchNewestBarReq req;
  for (const sim::Instrument* i :
       {market().mainContract("rb"), market().mainContract("SR"), market().find("510050"), etfOption}) {
    ASSERT_TRUE(i);
    auto* item = req.add_itemlist();
    item->set_exchangeid(i->exchangeId);
    item->set_instrumentid(i->instrumentId);
  }
  const auto rsp = ask(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, req);
  ASSERT_TRUE(rsp);
  ASSERT_EQ(rsp->infolist_size(), 4);
  for (const auto& bar : rsp->infolist()) {
    SCOPED_TRACE(bar.instrumentid());
    const sim::Instrument& i = *market().find(bar.exchangeid(), bar.instrumentid());
    const sim::Quote q = market().quote(i);
    ASSERT_GT(q.volume, 0);
    const double divisor = gateway::rules::quote::averagePriceDivisor(bar.exchangeid(), i.volumeMultiple);
    EXPECT_NEAR(bar.todayavgprice() / divisor, q.averagePrice(), 1e-6);
    EXPECT_NEAR(bar.avgprice() / divisor, q.averagePrice(), 1e-6);
  }
}

// Today's bars count the trades the quote counts: the day bar carries the quote's volume and open
// interest, and today's bars of every shorter duration add up to that volume, the newest of them
// standing at the quote's open interest; yesterday's day bar closed at the open interest today's
// quote gives as the previous one.
TEST_F(GatewayFiguresTest, TodaysBarsCountTheTradesTheQuoteCounts) {
  const std::int64_t nowSec = kFiguresNowMs / 1000;
  const std::int64_t todayStart = (nowSec + 8 * 3600) / 86400 * 86400 - 8 * 3600;
  for (const char* product : {"rb", "au", "SR"}) {
    SCOPED_TRACE(product);
    const sim::Instrument& i = *market().mainContract(product);
    const sim::Quote q = market().quote(i);
    ASSERT_GT(q.volume, 0);
    const auto day = bars(i, 86400, 2);
    ASSERT_EQ(day.size(), 2u);
    EXPECT_DOUBLE_EQ(day.back().volume(), q.volume) << "the day bar";
    EXPECT_DOUBLE_EQ(day.back().openinterest(), q.openInterest) << "the day bar";
    EXPECT_DOUBLE_EQ(day.front().openinterest(), q.preOpenInterest) << "yesterday's, as today's quote has it";
    for (const double duration : {60.0, 300.0, 3600.0}) {
      SCOPED_TRACE(duration);
      const auto list = bars(i, duration, int((nowSec - todayStart) / duration) + 10);
      double volume = 0;
      for (const auto& b : list)
        if (b.timestamp() - std::int64_t(duration) >= todayStart) volume += b.volume();
      EXPECT_DOUBLE_EQ(volume, q.volume) << "today's bars";
      ASSERT_FALSE(list.empty());
      EXPECT_DOUBLE_EQ(list.back().openinterest(), q.openInterest) << "the forming bar";
    }
  }
}

// No option on any board is priced at or below what exercising it gives at the underlying's price
// the board is read with, at any moment: the app then finds an implied volatility for each.
TEST_F(GatewayFiguresTest, NoOptionIsPricedAtOrBelowItsIntrinsicValue) {
  const auto varieties =
      ask(gateway::cmd::QUOTE_STAT_INSTRUMENT_VARIETY_LIST_REQ_CMD, qstat::GetInstrumentVarietyListReq{});
  ASSERT_TRUE(varieties);
  ASSERT_GE(varieties->infolist_size(), 8);
  int inTheMoney = 0;
  for (const std::int64_t later : {0LL, 37'500LL, 1'234'000LL, 3 * 3'600'000LL + 2'500}) {
    market().clock().set(kFiguresNowMs + later);
    const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(kFiguresNowMs + later));
    for (const auto& variety : varieties->infolist()) {
      qstat::GetUnderlyingInstrumentReq underReq;
      underReq.set_exchangeid(variety.exchangeid());
      underReq.set_productid(variety.productid());
      underReq.set_productclass(variety.productclass());
      const auto underlyings = ask(gateway::cmd::QUOTE_STAT_GET_UNDERLYING_INSTRUMENT_REQ_CMD, underReq);
      ASSERT_TRUE(underlyings);
      for (const auto& u : underlyings->infolist()) {
        SCOPED_TRACE(u.tagname() + " at +" + std::to_string(later) + " ms");
        qpb::GetBatchNewestBarReq barReq;
        auto* item = barReq.add_itemlist();
        item->set_exchangeid(u.exchangeid());
        item->set_instrumentid(u.instrumentid());
        const auto bar = ask(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, barReq);
        ASSERT_TRUE(bar && bar->infolist_size() == 1);
        const double S = bar->infolist(0).close();
        qstat::GetTQuoteReq boardReq;
        boardReq.set_exchangeid(u.exchangeid());
        boardReq.set_instrumentid(u.instrumentid());
        boardReq.set_underlyinginstrumentid(u.underlyinginstrumentid());
        const auto board = ask(gateway::cmd::QUOTE_STAT_GET_T_QUOTE_REQ_CMD, boardReq);
        ASSERT_TRUE(board);
        for (const bool call : {true, false})
          for (const auto& row : call ? board->calllist() : board->putlist()) {
            const double intrinsic = std::max(call ? S - row.strikeprice() : row.strikeprice() - S, 0.0);
            if (intrinsic > 0) {
              ++inTheMoney;
              EXPECT_GT(row.close(), intrinsic + 1e-9) << row.instrumentid() << " against " << S;
            }
            const double years = option_price_cal::yearsToExpiry(row.expiredate(), now);
            const auto values =
                option_price_cal::CalculateValue(call ? "call" : "put", S, row.strikeprice(), years, row.close());
            EXPECT_TRUE(std::isfinite(values[option_price_cal::kImpliedVolatility]))
                << row.instrumentid() << " at " << row.close() << " against " << S;
          }
      }
    }
  }
  EXPECT_GT(inTheMoney, 100);
}

// The seeded strategies traded as a broker and their money let them: within their exchange's
// sessions, for whole ticks less the fees, holding no more than the opening share of their
// investment pays the margin of (what their own back-test opens).
TEST_F(GatewayFiguresTest, SeededStrategiesTradedAsTheMarketAndTheirMoneyLetThem) {
  adm::GetAiStrategyInfoListReq listReq;
  listReq.set_wantnum(50);
  const auto list = ask(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, listReq);
  ASSERT_TRUE(list);
  ASSERT_GE(list->infolist_size(), 6);
  int holding = 0;
  for (const auto& row : list->infolist()) {
    SCOPED_TRACE(row.strategylabel());
    pb::StrategyReq loadReq;
    loadReq.set_id(row.id());
    const auto strategy = ask(gateway::cmd::USER_STRATEGY_REQ_CMD, loadReq);
    ASSERT_TRUE(strategy);
    const auto& main = strategy->mainconfig();
    const sim::Instrument& i = *market().find(main.instrumentid());
    tr::GetStrategyProfitDetailListReq profitsReq;
    profitsReq.set_strategyid(row.id());
    const auto profits = ask(gateway::cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD, profitsReq);
    tr::GetStrategyOverviewStatReq overviewReq;
    overviewReq.set_strategyid(row.id());
    const auto overview = ask(gateway::cmd::TRADE_REPORT_GET_STRATEGY_OVERVIEW_STAT_REQ_CMD, overviewReq);
    ASSERT_TRUE(profits && overview);
    ASSERT_GT(profits->infolist_size(), 0);
    double closed = 0;
    for (const auto& p : profits->infolist()) {
      const std::int64_t minute = p.tradingtime() / 60 * 60;
      EXPECT_FALSE(sim::tradingMinutes(i, minute, minute + 60).empty())
          << "closed outside the sessions: " << sim::beijingDateTime(p.tradingtime());
      closed += p.profit();
    }
    const double fees = overview->fundinfo().costfee();
    EXPECT_GT(fees, 0) << "fees paid";
    const double tickValue = i.priceTick * i.volumeMultiple;
    const double ticks = (closed + fees) / tickValue;
    EXPECT_NEAR(ticks, std::round(ticks), 1e-6) << "before fees, whole ticks of " << tickValue;
    if (row.position() <= 0) continue;
    ++holding;
    adm::GetInvestorMarginRateReq rateReq;
    rateReq.set_investorid(main.investorid());
    rateReq.set_exchangeid(i.exchangeId);
    rateReq.set_instrumentid(i.instrumentId);
    const auto rate = ask(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD, rateReq);
    ASSERT_TRUE(rate);
    const double margin = market().quote(i).last * i.volumeMultiple * rate->info().longmarginratiobymoney();
    EXPECT_LE(row.position() * margin, main.investment() * main.openratio() / 100)
        << row.position() << " lots of " << i.instrumentId << " on " << main.investment();
  }
  EXPECT_GE(holding, 2);
}

// The statement reads as a table in a fixed-width font, where a Chinese character takes two
// columns: each column starts (text) or ends (figures) where its heading does, an option's code
// stands apart from its side, and a figure of nothing prints without a sign.
TEST_F(GatewayFiguresTest, TheStatementsColumnsLineUpUnderTheirHeadings) {
  actAs(30401);
  const std::string investor = "S30401";
  const sim::Instrument& rb = *market().mainContract("rb");
  const sim::Instrument& option = *nearTheMoney("m_o", true);
  // One price on both sides: a short opened and closed there closes for nothing.
  const double flat = market().quote(rb).last;
  market().setOverride(rb.instrumentId, [flat](sim::Quote& q) { q.last = q.bid1 = q.ask1 = flat; });
  ASSERT_EQ(place(investor, rb, act::ORDER_TYPE_OPEN, 1, flat, 1), "");
  ASSERT_EQ(place(investor, rb, act::ORDER_TYPE_CLOSE, 1, flat, 1), "");
  const sim::Quote oq = market().quote(option);
  ASSERT_EQ(place(investor, option, act::ORDER_TYPE_OPEN, 0, oq.ask1, 1), "");
  ASSERT_EQ(place(investor, option, act::ORDER_TYPE_CLOSE, 0, oq.bid1, 1), "");

  const auto statement = book().statement(30401, investor, 0);
  ASSERT_TRUE(statement.ok()) << statement.error;
  ASSERT_EQ(statement.value.size(), 3u);
  for (const auto& piece : statement.value) EXPECT_EQ(piece.find("-0.00"), std::string::npos) << piece;
  // Where each blank-separated word of a line starts and ends, in columns.
  struct Word {
    std::size_t from, to;
  };
  const auto words = [](const std::string& line) {
    std::vector<Word> out;
    std::size_t column = 0;
    bool inWord = false;
    for (std::size_t k = 0; k < line.size();) {
      const unsigned char c = static_cast<unsigned char>(line[k]);
      const std::size_t bytes = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      const std::size_t width = bytes >= 3 ? 2 : 1;  // the statement's CJK characters are three bytes
      if (c == ' ') {
        inWord = false;
      } else {
        if (!inWord) out.push_back({column, column});
        inWord = true;
        out.back().to = column + width;
      }
      column += width;
      k += bytes;
    }
    return out;
  };
  struct Table {
    const char* name;
    std::size_t piece;
    std::size_t firstLine;          // the heading's
    std::vector<bool> leftAligned;  // by word
  };
  const Table tables[] = {
      {"资金状况", 0, 2, {true, false}},
      {"成交记录", 1, 1, {true, true, true, false, false, false}},
      {"资金明细", 2, 1, {true, true, false, false}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    const std::string& piece = statement.value[t.piece];
    std::istringstream lines(piece);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_GT(all.size(), t.firstLine + 1) << piece;
    const auto heading = words(all[t.firstLine]);
    ASSERT_EQ(heading.size(), t.leftAligned.size()) << all[t.firstLine];
    for (std::size_t n = t.firstLine + 1; n < all.size(); ++n) {
      const auto row = words(all[n]);
      EXPECT_EQ(row.size(), heading.size()) << all[n];
      if (row.size() != heading.size()) continue;
      for (std::size_t w = 0; w < row.size(); ++w)
        EXPECT_EQ(t.leftAligned[w] ? row[w].from : row[w].to, t.leftAligned[w] ? heading[w].from : heading[w].to)
            << "word " << w << " of\n"
            << all[t.firstLine] << "\n"
            << all[n];
    }
  }
}

// "2025-03-03T10:00:00" at the exchanges (UTC+8), in seconds since the epoch.
std::int64_t exchangeSeconds(const std::string& text) {
  std::tm tm{};
  std::istringstream(text) >> std::get_time(&tm, "%Y-%m-%dT%H:%M:%S");
  return static_cast<std::int64_t>(timegm(&tm)) - 8 * 3600;
}

// The lots a fill notice says the fill traded ("rb2505 买入开仓 成交 3 手，..."); -1 when it says none.
double noticedLots(const push::Notification& n) {
  const std::string mark = " 成交 ";
  const auto at = n.content().find(mark);
  return at == std::string::npos ? -1 : std::atof(n.content().c_str() + at + mark.size());
}

// The notification history tells of the book's fills and nothing else about trading: each fill of
// the user's orders is a notice naming the order, its instrument, its side and open or close as the
// book has them, the lots it traded and when, so that an order's notices add up to what the book
// says the order traded and the last is as new as the order; an order in two fills has two. An order
// that rests has none, a user who never traded has none, and nobody has trading signals, which no
// strategy here gives.
TEST_F(GatewayFiguresTest, TradingNoticesAreTheBooksFills) {
  const std::string simulated = "S" + std::to_string(gateway_->sessions().demoUserId());
  const sim::Instrument& rb = *market().mainContract("rb");
  ASSERT_NO_FATAL_FAILURE(tradeEachWay(simulated, rb));
  const double farBelow = market().quote(rb).downLimit + 10 * rb.priceTick;
  ASSERT_EQ(place(simulated, rb, act::ORDER_TYPE_OPEN, 0, farBelow, 1), "");  // rests
  // Thin at its first level: an order two lots larger trades in at least two fills.
  const sim::Instrument& nr = *market().mainContract("nr");
  const sim::Quote nq = market().quote(nr);
  const double nrLots = nq.askVolume1 + 2;
  ASSERT_EQ(place(simulated, nr, act::ORDER_TYPE_OPEN, 0, std::min(nq.upLimit, nq.ask1 + 60 * nr.priceTick), nrLots),
            "");

  // The orders with anything traded, as 委托 lists them; the market moves on until nr's has all.
  const auto tradedOrders = [&] {
    adm::InvestorOrderListReq req;
    req.set_statustype(3);
    req.mutable_page()->set_pagesize(1000);
    const auto rsp = ask(gateway::cmd::INVESTOR_ORDER_LIST_REQ, req);
    EXPECT_TRUE(rsp);
    std::map<std::int64_t, goproto::quant::db_model::Order> out;
    if (rsp)
      for (const auto& o : rsp->orderlist()) out[o.id()] = o;
    return out;
  };
  const auto nrOrder = [](const std::map<std::int64_t, goproto::quant::db_model::Order>& orders) {
    for (const auto& [id, o] : orders)
      if (o.instrumentid().rfind("nr", 0) == 0) return o;
    return goproto::quant::db_model::Order{};
  };
  auto traded = tradedOrders();
  for (int second = 1; second <= 600 && nrOrder(traded).ordertradedvolume() < nrLots; ++second) {
    market().clock().set(kFiguresNowMs + second * 1000LL);
    traded = tradedOrders();
  }
  ASSERT_EQ(nrOrder(traded).ordertradedvolume(), nrLots) << "the market never took the rest";
  ASSERT_GE(traded.size(), 5u + 5u) << "the four rb orders, nr's and the seeded account's traded ones";

  // Oldest first, by the order they are of.
  std::map<std::int64_t, std::vector<push::Notification>> noticesOf;
  const auto fills = notifications(push::NOTIFICATION_TYPE_TRADING);
  for (auto n = fills.rbegin(); n != fills.rend(); ++n) {
    const std::string prefix = "委托成交 #";
    ASSERT_EQ(n->title().rfind(prefix, 0), 0u) << n->title();
    const std::int64_t orderId = std::atoll(n->title().c_str() + prefix.size());
    ASSERT_TRUE(traded.count(orderId)) << "a notice of an order the book did not trade: " << n->title() << " "
                                       << n->content();
    noticesOf[orderId].push_back(*n);
  }
  for (const auto& [id, o] : traded) {
    SCOPED_TRACE(o.instrumentid() + " #" + std::to_string(id));
    const auto& notices = noticesOf[id];
    ASSERT_FALSE(notices.empty()) << "a traded order without a notice";
    const bool opening = o.ordertype() == act::ORDER_TYPE_OPEN;
    const bool bought = opening == (o.buydirection() == 0);  // a close trades against its position
    const std::string said = o.instrumentid() + (bought ? " 买入" : " 卖出") + (opening ? "开仓" : "平仓") + " 成交 ";
    double lots = 0;
    for (const auto& n : notices) {
      EXPECT_EQ(n.content().rfind(said, 0), 0u) << n.content();
      EXPECT_GE(n.datecreated(), exchangeSeconds(o.datecreated()));
      EXPECT_LE(n.datecreated(), exchangeSeconds(o.dateupdated()));
      lots += noticedLots(n);
      const bool all = lots >= o.ordervolume();
      EXPECT_EQ(n.content().find("委托已全部成交") != std::string::npos, all) << n.content();
    }
    EXPECT_EQ(lots, o.ordertradedvolume());
    EXPECT_EQ(notices.back().datecreated(), exchangeSeconds(o.dateupdated())) << "the order changed with its last fill";
  }
  EXPECT_GE(noticesOf[nrOrder(traded).id()].size(), 2u);
  for (const auto& n : notifications()) EXPECT_EQ(n.title().find("信号"), std::string::npos) << n.title();

  actAs(30701);
  for (const auto& n : notifications())
    EXPECT_EQ(n.notiftype(), push::NOTIFICATION_TYPE_ADMIN) << "a user who never traded: " << n.title();
}

// A back-test notice is of a deep back-test the user ran, once it has finished, with the yield its
// report shows; one still running, one stopped (中止) and another user's give none.
TEST_F(GatewayFiguresTest, BackTestNoticesAreTheUsersFinishedBackTests) {
  auto& tasks = gateway_->service<SimulatorService>().tasks();
  adm::GetAiStrategyInfoListReq strategiesReq;
  strategiesReq.set_wantnum(1);
  const auto strategies = ask(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, strategiesReq);
  ASSERT_TRUE(strategies && strategies->infolist_size() == 1);
  const auto submit = [&](const std::string& label) {
    goproto::quant::simulator::SubmitSimulatorTaskV2Req req;
    req.set_strategyid(strategies->infolist(0).id());
    req.set_exchangeid("SHFE");
    req.set_instrumentid(market().mainContract("rb")->instrumentId);
    req.set_tasklabel(label);
    const auto rsp = ask(gateway::cmd::SUBMIT_SIMULATOR_TASK_V2_REQ_CMD, req);
    EXPECT_TRUE(rsp && rsp->taskid() != 0);
    return rsp ? rsp->taskid() : 0;
  };
  const std::int64_t finished = submit("跑完的回测");
  const std::int64_t stopped = submit("中止的回测");
  EXPECT_TRUE(notifications(push::NOTIFICATION_TYPE_ACCOUNT).empty()) << "before any has finished";
  goproto::quant::simulator::SimulatorTaskTerminateReq stop;
  stop.set_taskid(stopped);
  ASSERT_TRUE(ask(gateway::cmd::SIMULATOR_TASK_TERMINATE_REQ_CMD, stop));
  tasks.advanceClock(std::chrono::seconds(5));

  tr::GetSimulatorTestResultReq reportReq;
  reportReq.set_taskid(finished);
  const auto report = ask(gateway::cmd::TRADE_REPORT_SIMULATOR_RESULT_REQ_CMD, reportReq);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->taskstatus(), sim::kTaskFinished);
  const auto notices = notifications(push::NOTIFICATION_TYPE_ACCOUNT);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title(), "回测完成 #" + std::to_string(finished));
  char yield[32];
  std::snprintf(yield, sizeof yield, "收益率 %.2f%%", report->investstat().investyield() * 100);
  EXPECT_NE(notices[0].content().find("跑完的回测"), std::string::npos) << notices[0].content();
  EXPECT_NE(notices[0].content().find(yield), std::string::npos) << notices[0].content() << " / " << yield;
  EXPECT_GE(notices[0].datecreated(), kFiguresNowMs / 1000);

  actAs(30702);
  EXPECT_TRUE(notifications(push::NOTIFICATION_TYPE_ACCOUNT).empty()) << "another user's back-test";
}

}  // namespace
}  // namespace velkan::local_gateway
