// The simulated broker book on a scripted market, without gRPC: matching, refusals,
// cancels, positions, funds, the journal, broker logins, seeding and persistence.
#include "local_gateway/sim/trading_book.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "local_gateway/sim/bank_transfers.h"

namespace velkan::local_gateway::sim {
namespace {

namespace act = goproto::quant::velkan;
namespace adm = goproto::quant::admin;
namespace db = goproto::quant::db_model;
namespace text = book_text;

// Quotes set by hand; every change is a new quote with fresh level volumes.
class ScriptedMarket : public MarketFeed {
 public:
  // Each instrument is given as exchange, id, name, the money a point is worth and the tick, as
  // the tests' figures show (rb2505 is 10 a point on a tick of 1, au2506 is 1000 a point on a tick
  // of 0.02). Every setQuote call moves the clock on by 500 ms, so the eight quotes set here leave
  // nowMs 4000 ms past the field's starting value.
  ScriptedMarket() {
    instruments_["rb2505"] = {"SHFE", "rb2505", "螺纹钢2505", 10, 1};
    instruments_["au2506"] = {"SHFE", "au2506", "黄金2506", 1000, 0.02};
    setQuote("rb2505", 3299, 50, 3300, 50, 3300);
    setQuote("au2506", 620.00, 10, 620.04, 10, 620.02);
    // The other products the demo account's history is on.
    instruments_["cu2505"] = {"SHFE", "cu2505", "沪铜2505", 5, 10};
    instruments_["m2505"] = {"DCE", "m2505", "豆粕2505", 10, 1};
    instruments_["MA505"] = {"CZCE", "MA505", "甲醇505", 10, 1};
    instruments_["i2505"] = {"DCE", "i2505", "铁矿石2505", 100, 0.5};
    instruments_["SR505"] = {"CZCE", "SR505", "白糖505", 10, 1};
    setQuote("cu2505", 76000, 5, 76010, 5, 76000);
    setQuote("m2505", 2750, 5, 2751, 5, 2750);
    setQuote("MA505", 2600, 5, 2601, 5, 2600);
    setQuote("i2505", 780, 5, 780.5, 5, 780);
    setQuote("SR505", 5900, 5, 5901, 5, 5900);
    // The spot ETF under the ETF options: quoted, not traded on a futures account.
    instruments_["510050"] = {"SSE", "510050", "上证50ETF", 1, 0.001, std::nullopt, "4"};
    setQuote("510050", 3.090, 500, 3.091, 500, 3.091);
  }
  std::int64_t nowMs() const override { return now_; }
  // Looks an instrument up by its id alone; an empty exchange id matches any exchange, while a
  // given one must equal the instrument's own, so "rb2505" asked for on DCE finds nothing.
  std::optional<MarketInstrument> instrument(const std::string& exchangeId,
                                             const std::string& instrumentId) const override {
    auto it = instruments_.find(instrumentId);
    if (it == instruments_.end() || (!exchangeId.empty() && it->second.exchangeId != exchangeId)) return std::nullopt;
    return it->second;
  }
  // Gives the newest quote set for the instrument, or nothing for an instrument that never had
  // one.
  std::optional<MarketQuote> quote(const MarketInstrument& instrument) const override {
    auto it = quotes_.find(instrument.instrumentId);
    if (it == quotes_.end()) return std::nullopt;
    return it->second;
  }
  // One ratio for every account and instrument; every margin and freeze figure in these tests is
  // price × points value × 0.1 per lot, e.g. 3300 × 10 × 0.1 = 3300 a lot of rb2505.
  double marginRatio(const std::string&, const MarketInstrument&) const override { return 0.1; }
  // The product id is the part of the instrument id before its first digit ("rb2505" gives "rb",
  // "MA505" gives "MA"); an id with no digit is taken whole, because npos as a length takes the
  // rest. The map walks ids in sorted order, so the first matching id in that order is returned.
  std::optional<MarketInstrument> mainContract(const std::string& productId) const override {
    for (const auto& [id, i] : instruments_)
      if (id.substr(0, id.find_first_of("0123456789")) == productId) return i;
    return std::nullopt;
  }
  // The last price of the newest quote set at or before `ms`.
  std::optional<double> lastAt(const MarketInstrument& instrument, std::int64_t ms) const override {
    auto it = history_.find(instrument.instrumentId);
    if (it == history_.end()) return std::nullopt;
    auto after = it->second.upper_bound(ms);
    if (after == it->second.begin()) return std::nullopt;
    return std::prev(after)->second;
  }

  // Quotes set from now on come after this time.
  void setNow(std::int64_t ms) { now_ = ms; }
  // Each call replaces the whole quote, so level volumes taken by earlier matching come back
  // fresh, and records the last price in the history lastAt reads.
  void setQuote(const std::string& id, double bid, double bidVolume, double ask, double askVolume, double last) {
    now_ += 500;
    auto& q = quotes_[id];
    q = {now_, last, bid, bidVolume, ask, askVolume, 0, 0};
    // Limits are ±10% of the last price rounded to a whole number: a last of 3300 gives 3630 and
    // 2970, which the refusal cases step just past with 3631 and 2969. For 510050 at 3.091 both
    // round to 3.
    q.upperLimit = std::round(last * 1.1);
    q.lowerLimit = std::round(last * 0.9);
    // Times are unique keys only while the clock moves forward; a setNow back to an earlier time
    // could overwrite a price already recorded.
    history_[id][now_] = last;
  }

 private:
  // Milliseconds since the Unix epoch; quotes and book times are read off this clock.
  std::int64_t now_ = 1'767'225'600'000;  // 2026-01-01 00:00 UTC
  std::map<std::string, MarketInstrument> instruments_;
  std::map<std::string, MarketQuote> quotes_;
  std::map<std::string, std::map<std::int64_t, double>> history_;  // last prices by the time they were set
};

// The book names a user's simulated account "S" followed by the user id, so kUser 7 owns "S7" and
// the demo user 10001 owns "S10001".
constexpr std::int64_t kUser = 7;
constexpr std::int64_t kOtherUser = 8;
const std::string kAccount = "S7";

// Builds a request for kAccount on SHFE; direction 0 buys and 1 sells for an open, while for a
// close 0 closes a long and 1 closes a short. au2506 is on SHFE too, so the one exchange suits
// both instruments.
act::OrderActionReq order(act::OrderType type, int direction, double price, double volume,
                          const std::string& instrument = "rb2505") {
  act::OrderActionReq req;
  req.set_ordertype(type);
  req.set_buydirection(direction);
  req.set_orderprice(price);
  req.set_ordervolume(volume);
  req.set_exchangeid("SHFE");
  req.set_instrumentid(instrument);
  req.set_investorid(kAccount);
  return req;
}

// Holds one book over the scripted market, the route of kAccount, and helpers that go through the
// book's query and action calls as a client would.
class TradingBookTest : public ::testing::Test {
 protected:
  // The route belongs to the book that gave it, so a test that replaces book_ must fetch it again,
  // as the first matching test does for each case.
  TradingBookTest() { route_ = route(kAccount); }

  // Asks for the investor's simulated trading records as the user that owns it: kAccount belongs
  // to kUser, any other investor is asked for as kOtherUser. An empty string comes back when no
  // record is listed.
  std::string route(const std::string& investor) {
    adm::UserInstrumentTradingListReq req;
    req.set_investorid(investor);
    req.set_tradertype(1);
    auto rsp = book_->tradingRecords(investor == kAccount ? kUser : kOtherUser, req);
    return rsp.infolist_size() ? rsp.infolist(0).serveraddr() : std::string();
  }

  // Every order and cancel goes through act with the stored route; a different or empty route is
  // refused with kWrongRoute.
  BookAnswer<std::int64_t> send(const act::OrderActionReq& req) { return book_->act(kUser, req, route_); }

  // Records a test failure with the book's reason when the order is refused, but still returns
  // whatever id the answer carries, so the test goes on.
  std::int64_t placed(const act::OrderActionReq& req) {
    auto answer = send(req);
    EXPECT_TRUE(answer.ok()) << answer.error;
    return answer.value;
  }

  // A cancel carries only its order type and the order's id; the refusals for a finished or
  // unknown order come back in the answer's error.
  BookAnswer<std::int64_t> cancel(std::int64_t id) {
    act::OrderActionReq req;
    req.set_ordertype(act::ORDER_TYPE_CANCEL);
    req.set_orderid(id);
    return send(req);
  }

  // A page of 1000 holds every order these tests make, so one query is enough; when the id is not
  // listed it records a failure and returns an empty order rather than stopping the test.
  db::Order find(std::int64_t id) {
    adm::InvestorOrderListReq req;
    req.mutable_page()->set_pagesize(1000);
    const auto rsp = book_->orders(kUser, req);
    for (const auto& o : rsp.orderlist())
      if (o.id() == id) return o;
    ADD_FAILURE() << "no order " << id;
    return {};
  }

  std::vector<db::InvestorPositionV2> positions() {
    adm::GetInvestorPositionV2Req req;
    req.set_investorid(kAccount);
    auto answer = book_->positions(kUser, req);
    EXPECT_TRUE(answer.ok()) << answer.error;
    return {answer.value.positionlist().begin(), answer.value.positionlist().end()};
  }

  goproto::quant::trade_report::InvestorStatInfo stat() {
    auto answer = book_->investorStat(kUser, kAccount);
    EXPECT_TRUE(answer.ok()) << answer.error;
    return answer.value;
  }

  // Rows come back newest first; the answer's status is not checked, so a refused query gives an
  // empty list.
  std::vector<goproto::quant::balance::BalanceDetail> journal() {
    goproto::quant::trade_report::GetInvestorBalanceDetailListReq req;
    req.set_investorid(kAccount);
    auto answer = book_->balanceDetails(kUser, req);
    return {answer.value.infolist().begin(), answer.value.infolist().end()};
  }

  // market_ must be declared before book_: members are built in order and the book is given a
  // reference to the market, and they are destroyed in reverse, so the book goes before the market
  // it uses.
  ScriptedMarket market_;
  std::unique_ptr<TradingBook> book_ = std::make_unique<TradingBook>(market_, BookOptions{});
  std::string route_;
};

// A user's first query makes its simulated account: one account, of type 1, on no relay, at the
// simulated start balance with all of it available.
TEST_F(TradingBookTest, EveryUserHasASimulatedAccountWithItsOwnRoute) {
  auto accounts = book_->accounts(kUser);
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0].investorid(), "S7");
  EXPECT_EQ(accounts[0].accounttype(), 1);
  EXPECT_EQ(accounts[0].label(), "模拟账户");
  EXPECT_EQ(accounts[0].ctprelaybigcmd(), 0);
  EXPECT_FALSE(route_.empty());
  // Two routes that compare equal would let one account's orders be taken on the other's record.
  EXPECT_NE(route_, route("S8")) << "each account's trading record has its own server address";
  EXPECT_DOUBLE_EQ(stat().currentequity(), kSimulatedStartBalance);
  EXPECT_DOUBLE_EQ(stat().availableamt(), kSimulatedStartBalance);
}

// Each case places an order that crosses the book and expects it filled at once at the opposite
// first level, not at its own price, with a fee of 3 a lot, 6 for the 2 lots.
TEST_F(TradingBookTest, MarketableOrdersTradeAtTheOppositeFirstLevel) {
  struct Case {
    const char* name;
    act::OrderActionReq req;
    double price;
    int direction;
  };
  const Case cases[] = {
      {"buy above ask1 trades at ask1", order(act::ORDER_TYPE_OPEN, 0, 3310, 2), 3300, 0},
      {"buy at ask1", order(act::ORDER_TYPE_OPEN, 0, 3300, 2), 3300, 0},
      {"sell below bid1 trades at bid1", order(act::ORDER_TYPE_OPEN, 1, 3280, 2), 3299, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh book for each case keeps one case's position from adding to the next.
    book_ = std::make_unique<TradingBook>(market_, BookOptions{});
    route_ = route(kAccount);
    auto o = find(placed(c.req));
    // Statuses as these tests use them: 0 fully traded, 1 resting, 2 partly traded, 5 cancelled.
    EXPECT_EQ(o.status(), 0);
    EXPECT_DOUBLE_EQ(o.ordertradedvolume(), 2);
    EXPECT_DOUBLE_EQ(o.pricetraded(), c.price);
    EXPECT_DOUBLE_EQ(o.commission(), 6);
    auto held = positions();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].posidirection(), c.direction);
    EXPECT_DOUBLE_EQ(held[0].totalposition(), 2);
    EXPECT_DOUBLE_EQ(held[0].openavgprice(), c.price);
  }
}

// A buy at 3290 is below the ask of 3300 and a sell at 3320 above the bid of 3299, so both rest
// and no position exists yet.
TEST_F(TradingBookTest, RestingOrdersTradeWhenTheQuoteCrossesThem) {
  const auto buy = placed(order(act::ORDER_TYPE_OPEN, 0, 3290, 1));
  const auto sell = placed(order(act::ORDER_TYPE_OPEN, 1, 3320, 1));
  EXPECT_EQ(find(buy).status(), 1);
  EXPECT_EQ(find(sell).status(), 1);
  EXPECT_TRUE(positions().empty());

  // The new ask of 3288 is at or below the buy's 3290, so matching fills it at 3288; the bid of
  // 3285 is still below the sell's 3320.
  market_.setQuote("rb2505", 3285, 5, 3288, 5, 3287);
  book_->matchInstrument("rb2505");
  EXPECT_EQ(find(buy).status(), 0);
  EXPECT_DOUBLE_EQ(find(buy).pricetraded(), 3288) << "a resting buy trades at the new ask1";
  EXPECT_EQ(find(sell).status(), 1);

  // No matchInstrument call here: the order query itself is expected to match against the quote
  // that moved, filling the sell at the new bid of 3325.
  market_.setQuote("rb2505", 3325, 5, 3326, 5, 3325);
  EXPECT_EQ(find(sell).status(), 0) << "queries catch up with the moved quote";
  EXPECT_DOUBLE_EQ(find(sell).pricetraded(), 3325);
}

// Only 2 lots are offered at ask1, so a buy of 5 takes 2 and rests with 3 left, partly traded.
TEST_F(TradingBookTest, OrdersTakeOnlyTheVolumeLeftAtTheLevel) {
  market_.setQuote("rb2505", 3299, 50, 3300, 2, 3300);
  const auto first = placed(order(act::ORDER_TYPE_OPEN, 0, 3300, 5));
  auto o = find(first);
  EXPECT_EQ(o.status(), 2);
  EXPECT_DOUBLE_EQ(o.ordertradedvolume(), 2);

  // The second buy's 3305 crosses the ask, but the 2 lots at the level were taken and stay taken
  // until a new quote is set.
  const auto second = placed(order(act::ORDER_TYPE_OPEN, 0, 3305, 1));
  EXPECT_EQ(find(second).status(), 1) << "the level's volume is taken until the quote moves";
  book_->catchUp();
  EXPECT_DOUBLE_EQ(find(first).ordertradedvolume(), 2) << "the same quote seen again brings no volume";

  // The new quote offers 3 lots at 3300; the 3305 buy takes 1 first for its better price and the
  // older 3300 buy gets the other 2, reaching 4 of 5.
  market_.setQuote("rb2505", 3299, 50, 3300, 3, 3300);
  book_->catchUp();
  EXPECT_DOUBLE_EQ(find(second).ordertradedvolume(), 1) << "the better-priced order goes first";
  o = find(first);
  EXPECT_EQ(o.status(), 2);
  EXPECT_DOUBLE_EQ(o.ordertradedvolume(), 4);

  // The last lot fills at the new ask of 3298, so the order's price is the volume-weighted mean
  // (3300 × 4 + 3298) / 5 = 3299.6, and the position holds 5 + 1 = 6 lots.
  market_.setQuote("rb2505", 3297, 50, 3298, 9, 3298);
  o = find(first);
  EXPECT_EQ(o.status(), 0);
  EXPECT_DOUBLE_EQ(o.ordertradedvolume(), 5);
  EXPECT_DOUBLE_EQ(o.pricetraded(), (3300 * 4 + 3298 * 1) / 5.0);
  EXPECT_DOUBLE_EQ(positions()[0].totalposition(), 6);
}

// Builds one order in each status: only 1 lot is offered at 3300, so the buy of 3 trades 1; the
// buy at 3200 rests; the sell at 3299 meets the bid's 50 lots and fills; the buy at 3100 rests and
// is cancelled.
TEST_F(TradingBookTest, CancelsByStatus) {
  // Left on the book: 1 resting, 2 partly traded, then 0 traded and 5 cancelled.
  market_.setQuote("rb2505", 3299, 50, 3300, 1, 3300);
  const auto partly = placed(order(act::ORDER_TYPE_OPEN, 0, 3300, 3));
  const auto resting = placed(order(act::ORDER_TYPE_OPEN, 0, 3200, 1));
  const auto traded = placed(order(act::ORDER_TYPE_OPEN, 1, 3299, 1));
  const auto cancelled = placed(order(act::ORDER_TYPE_OPEN, 0, 3100, 1));
  ASSERT_TRUE(cancel(cancelled).ok());
  // Taken after the first cancel, so the difference below holds only the freezes the table's
  // cancels give back.
  const double before = stat().availableamt();

  struct Case {
    std::int64_t id;
    std::int32_t status;
    std::string error;
  };
  const Case cases[] = {{resting, 1, ""},
                        {partly, 2, ""},
                        {traded, 0, std::string(text::kNotCancellable)},
                        {cancelled, 5, std::string(text::kNotCancellable)},
                        {999'999, 0, std::string(text::kNoOrder)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // 999'999 is no order, so find would record a failure; only the cancel's refusal is checked
    // for it.
    if (c.id != 999'999) {
      EXPECT_EQ(find(c.id).status(), c.status);
    }
    EXPECT_EQ(cancel(c.id).error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(find(c.id).status(), 5);
    }
  }
  // The freezes of 1 lot at 3200 and 2 lots at 3300 are given back.
  EXPECT_NEAR(stat().availableamt() - before, 3200 * 10 * 0.1 + 2 * 3300 * 10 * 0.1, 0.001);
  EXPECT_DOUBLE_EQ(find(partly).ordertradedvolume(), 1) << "what traded stays traded";

  // An ask of 3001 is far below the cancelled buy's 3200, yet the order stays cancelled.
  market_.setQuote("rb2505", 3000, 50, 3001, 50, 3000);
  EXPECT_EQ(find(resting).status(), 5) << "a cancelled order never trades";
}

// Each case changes one field of a valid open, or the route, and expects the reason the book
// gives; the long of 2 placed first makes the close cases measurable against a known position.
TEST_F(TradingBookTest, RefusesWithTheReason) {
  placed(order(act::ORDER_TYPE_OPEN, 0, 3300, 2));  // a long of 2 to close
  using Change = std::function<void(act::OrderActionReq&, std::string&)>;
  struct Case {
    const char* name;
    Change change;
    std::string_view error;
  };
  const auto base = order(act::ORDER_TYPE_OPEN, 0, 3300, 1);
  // The limit cases rest on the scripted limits of 3630 and 2970; the funds case asks 400 lots ×
  // 3300 × 10 × 0.1 = 1,320,000 of margin, more than the account's funds; the close cases ask 3
  // lots against a long of 2 or a short that is not held.
  const Case cases[] = {
      {"wrong server address", [](auto&, std::string& addr) { addr = "elsewhere"; }, text::kWrongRoute},
      {"no server address", [](auto&, std::string& addr) { addr.clear(); }, text::kWrongRoute},
      {"another account's trading record", [](auto& r, auto&) { r.set_tradingid(424242); }, text::kWrongRoute},
      {"another user's investor", [](auto& r, auto&) { r.set_investorid("S8"); }, text::kNoAccount},
      {"unknown investor", [](auto& r, auto&) { r.set_investorid("nobody"); }, text::kNoAccount},
      {"unknown instrument", [](auto& r, auto&) { r.set_instrumentid("xx9999"); }, text::kUnknownInstrument},
      {"instrument on another exchange", [](auto& r, auto&) { r.set_exchangeid("DCE"); }, text::kUnknownInstrument},
      {"volume 0", [](auto& r, auto&) { r.set_ordervolume(0); }, text::kBadVolume},
      {"volume 1.5", [](auto& r, auto&) { r.set_ordervolume(1.5); }, text::kBadVolume},
      {"volume -2", [](auto& r, auto&) { r.set_ordervolume(-2); }, text::kBadVolume},
      {"volume NaN", [](auto& r, auto&) { r.set_ordervolume(std::nan("")); }, text::kBadVolume},
      {"price 0", [](auto& r, auto&) { r.set_orderprice(0); }, text::kBadPrice},
      {"price below 0", [](auto& r, auto&) { r.set_orderprice(-3300); }, text::kBadPrice},
      {"price infinite", [](auto& r, auto&) { r.set_orderprice(INFINITY); }, text::kBadPrice},
      {"above the upper limit", [](auto& r, auto&) { r.set_orderprice(3631); }, text::kOutsideLimits},
      {"below the lower limit", [](auto& r, auto&) { r.set_orderprice(2969); }, text::kOutsideLimits},
      {"off the tick", [](auto& r, auto&) { r.set_orderprice(3300.5); }, text::kOffTick},
      {"margin above available", [](auto& r, auto&) { r.set_ordervolume(400); }, text::kNoFunds},
      {"close above the position",
       [](auto& r, auto&) {
         r.set_ordertype(act::ORDER_TYPE_CLOSE);
         r.set_ordervolume(3);
       },
       text::kNoCloseQuantity},
      {"close of a direction not held",
       [](auto& r, auto&) {
         r.set_ordertype(act::ORDER_TYPE_CLOSE);
         r.set_buydirection(1);
       },
       text::kNoCloseQuantity},
      {"direction 2", [](auto& r, auto&) { r.set_buydirection(2); }, text::kBadDirection},
      {"close of direction -1",
       [](auto& r, auto&) {
         r.set_ordertype(act::ORDER_TYPE_CLOSE);
         r.set_buydirection(-1);
       },
       text::kBadDirection},
      {"add to position", [](auto& r, auto&) { r.set_ordertype(act::ORDER_TYPE_APPEND); }, text::kUnsupportedAction},
      {"the spot ETF",
       [](auto& r, auto&) {
         r.set_exchangeid("SSE");
         r.set_instrumentid("510050");
         r.set_orderprice(3);  // inside the scripted limits, which are whole numbers
       },
       text::kNotTradable},
  };
  // Taken after the first order was accepted, so each case must add one refusal and none may be
  // counted as accepted.
  const auto countsBefore = book_->actionCounts();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto req = base;
    std::string addr = route_;
    c.change(req, addr);
    auto answer = book_->act(kUser, req, addr);
    EXPECT_EQ(answer.error, c.error);
  }
  EXPECT_EQ(book_->actionCounts().refused - countsBefore.refused, static_cast<int>(std::size(cases)));
  EXPECT_EQ(book_->actionCounts().accepted, countsBefore.accepted);
  adm::InvestorOrderListReq all;
  // An empty request lists every order of the user, and only the long placed first is there.
  EXPECT_EQ(book_->orders(kUser, all).orderlist_size(), 1) << "nothing refused is listed";

  // 620.04 is a whole number of 0.02 ticks in decimal though not as a binary double, so the book
  // has to allow that rounding to take it; it is also ask1, so it trades.
  auto onTick = base;
  onTick.set_instrumentid("au2506");
  onTick.set_orderprice(620.04);
  EXPECT_TRUE(send(onTick).ok()) << "a price on a tick of 0.02 is taken";
}

TEST_F(TradingBookTest, FillsMoveThePositionFundsAndJournal) {
  // rb2505: 10 a point, margin ratio 0.1, 3 元 a lot.
  placed(order(act::ORDER_TYPE_OPEN, 0, 3300, 2));
  // The last price of 3320 is what the position is valued at: a difference of 20 from the open, 20
  // × 10 × 2 = 400 of profit, a margin of 3320 × 10 × 0.1 × 2 = 6640 and a market value of 3320 ×
  // 10 × 2 = 66400.
  market_.setQuote("rb2505", 3319, 50, 3321, 50, 3320);
  auto held = positions();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_DOUBLE_EQ(held[0].openavgprice(), 3300);
  EXPECT_DOUBLE_EQ(held[0].availableqty(), 2);
  EXPECT_DOUBLE_EQ(held[0].profitpricediff(), 20);
  EXPECT_DOUBLE_EQ(held[0].tickprofit(), 400);
  EXPECT_DOUBLE_EQ(held[0].marketprofit(), 400);
  EXPECT_DOUBLE_EQ(held[0].marginamt(), 6640);
  EXPECT_DOUBLE_EQ(held[0].marketvalue(), 66400);
  EXPECT_DOUBLE_EQ(held[0].profitratio(), 400.0 / 6640);
  EXPECT_EQ(held[0].instrumentname(), "螺纹钢2505");
  EXPECT_EQ(held[0].exchangeid(), "SHFE");
  EXPECT_NE(held[0].tradingid(), 0);
  // Equity is 1,000,000 less the 6 of fees plus the 400 floating, 1,000,394; available is that
  // less the 6640 of margin, and usage is margin over equity.
  auto s = stat();
  EXPECT_DOUBLE_EQ(s.positionprofit(), 400);
  EXPECT_DOUBLE_EQ(s.currentequity(), 1'000'000 - 6 + 400);
  EXPECT_DOUBLE_EQ(s.availableamt(), 1'000'394 - 6640);
  EXPECT_DOUBLE_EQ(s.amtusagerate(), 6640 / 1'000'394.0);

  // Closing the long (buyDirection 0) sells at bid1.
  const auto close = placed(order(act::ORDER_TYPE_CLOSE, 0, 3319, 1));
  auto o = find(close);
  EXPECT_EQ(o.status(), 0);
  EXPECT_DOUBLE_EQ(o.pricetraded(), 3319);
  EXPECT_DOUBLE_EQ(o.closeprofit(), 190);
  held = positions();
  EXPECT_DOUBLE_EQ(held[0].totalposition(), 1);
  EXPECT_DOUBLE_EQ(held[0].openavgprice(), 3300);
  s = stat();
  EXPECT_DOUBLE_EQ(s.currentequity(), 1'000'000 - 9 + 190 + 200);

  // The open's fee is one row of 6 for its two lots, leaving 999,994; the close adds its profit
  // (1,000,184) and then its own fee of 3 (1,000,181), each row carrying the balance after it.
  auto rows = journal();  // newest first
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].remark(), "手续费");
  EXPECT_DOUBLE_EQ(rows[2].amount(), -6);
  EXPECT_DOUBLE_EQ(rows[2].balance(), 999'994);
  EXPECT_EQ(rows[1].remark(), "平仓盈亏");
  EXPECT_DOUBLE_EQ(rows[1].amount(), 190);
  EXPECT_DOUBLE_EQ(rows[1].balance(), 1'000'184);
  EXPECT_EQ(rows[0].remark(), "手续费");
  EXPECT_DOUBLE_EQ(rows[0].balance(), 1'000'181);
  EXPECT_EQ(rows[0].orderid(), close);
  EXPECT_EQ(rows[0].investorid(), kAccount);

  // Closing the rest leaves no position and no margin.
  placed(order(act::ORDER_TYPE_CLOSE, 0, 3300, 1));
  EXPECT_TRUE(positions().empty());
  EXPECT_DOUBLE_EQ(stat().amtusagerate(), 0);
  EXPECT_DOUBLE_EQ(stat().currentequity(), stat().availableamt());
}

// A short gains when the price falls: the quote moves from 620.00 to a last of 615.00, a
// difference of 5 × 1000 = 5000; closing buys at the ask of 615.02 for (620.00 - 615.02) × 1000 =
// 4980, and the fees are 6 in all. Binary fractions make the figures near, not exact.
TEST_F(TradingBookTest, ShortsProfitWhenThePriceFalls) {
  // au2506: 1000 a point. Opening short sells at bid1; closing it (buyDirection 1) buys at ask1.
  auto open = order(act::ORDER_TYPE_OPEN, 1, 620.00, 1, "au2506");
  placed(open);
  market_.setQuote("au2506", 615.00, 10, 615.02, 10, 615.00);
  auto held = positions();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].posidirection(), 1);
  EXPECT_NEAR(held[0].tickprofit(), 5000, 1e-6);
  EXPECT_NEAR(held[0].profitpricediff(), 5, 1e-9);
  const auto close = placed(order(act::ORDER_TYPE_CLOSE, 1, 615.02, 1, "au2506"));
  EXPECT_NEAR(find(close).closeprofit(), (620.00 - 615.02) * 1000, 1e-6);
  EXPECT_TRUE(positions().empty());
  EXPECT_NEAR(stat().currentequity(), 1'000'000 - 6 + 4980, 1e-6);
}

// Each day of an account is kept as it ended: its equity then (the balance, the positions at the
// day's last price) and the margin they held; the day made the change of equity beyond the money
// moved in or out. Today's is the equity now against the last day's end. Days that end while nobody
// asks end all the same, each at its own last price.
TEST_F(TradingBookTest, EachDayEndsAtItsEquity) {
  // A day is 86,400,000 ms; moving the clock by one puts the next quote on the next exchange day.
  constexpr std::int64_t kDay = 86'400'000;
  const std::int64_t firstDay = market_.nowMs();  // 2026-01-01 08:00 at the exchanges
  // The first day opens 2 lots at 3300 for a fee of 6, moves 5000 in, and ends at a last of 3310,
  // worth 2 × 10 × 10 = 200 floating: equity 1,005,194 and a profit of 194, the change beyond the
  // 5000 moved in.
  placed(order(act::ORDER_TYPE_OPEN, 0, 3300, 2));
  ASSERT_TRUE(book_->moveFunds(kUser, kAccount, 5000).ok());
  market_.setQuote("rb2505", 3309, 50, 3310, 50, 3310);  // the first day's last price
  market_.setNow(firstDay + kDay);
  market_.setQuote("rb2505", 3319, 50, 3320, 50, 3320);
  struct Expected {
    std::int64_t day;
    double equity, profit, transfers;
  };
  // Checks the report's days in order against the expected ones, that each starts at the equity
  // the one before ended at, the first at the opening balance, and that the last, today's, equals
  // the equity now with the margin of 2 lots at the given last price.
  const auto expectDays = [&](std::vector<Expected> expected, double lastPrice) {
    auto report = book_->report(kUser, kAccount);
    ASSERT_TRUE(report.ok()) << report.error;
    const auto& days = report.value.days;
    ASSERT_EQ(days.size(), expected.size());
    for (std::size_t k = 0; k < days.size(); ++k) {
      SCOPED_TRACE(expected[k].day);
      EXPECT_EQ(days[k].day, expected[k].day);
      EXPECT_DOUBLE_EQ(days[k].equity, expected[k].equity);
      EXPECT_DOUBLE_EQ(days[k].profit(), expected[k].profit);
      EXPECT_DOUBLE_EQ(days[k].transfers, expected[k].transfers);
      EXPECT_DOUBLE_EQ(days[k].startEquity, k == 0 ? 1'000'000 : days[k - 1].equity);
    }
    EXPECT_DOUBLE_EQ(days.back().equity, stat().currentequity()) << "today's is now's";
    EXPECT_DOUBLE_EQ(days.back().margin, lastPrice * 10 * 0.1 * 2);
    EXPECT_DOUBLE_EQ(report.value.opening, 1'000'000);
  };
  // The second day is valued at 3320: 400 floating makes 1,005,394, 200 more than the first day's
  // end.
  expectDays({{20260101, 1'000'000 - 6 + 5000 + 200, 194, 5000}, {20260102, 1'005'394, 200, 0}}, 3320);
  // Two days later: the day between ends at its own last price.
  market_.setQuote("rb2505", 3329, 50, 3330, 50, 3330);
  market_.setNow(firstDay + 3 * kDay);
  market_.setQuote("rb2505", 3299, 50, 3300, 50, 3300);
  expectDays({{20260101, 1'004'994 + 200, 194, 5000},
              {20260102, 1'005'594, 400, 0},
              {20260103, 1'005'594, 0, 0},
              {20260104, 1'004'994, -600, 0}},
             3300);
}

// A close at 3400 is above the bid of 3299 and rests, holding 2 of the 3 lots: the total stays 3
// but only 1 is free, so a second close of 2 is refused, and the cancel frees all 3 again.
TEST_F(TradingBookTest, RestingClosesHoldTheQuantityTheyClose) {
  placed(order(act::ORDER_TYPE_OPEN, 0, 3300, 3));
  const auto close = placed(order(act::ORDER_TYPE_CLOSE, 0, 3400, 2));
  EXPECT_EQ(find(close).status(), 1);
  EXPECT_DOUBLE_EQ(positions()[0].availableqty(), 1);
  EXPECT_DOUBLE_EQ(positions()[0].totalposition(), 3);
  EXPECT_EQ(send(order(act::ORDER_TYPE_CLOSE, 0, 3400, 2)).error, text::kNoCloseQuantity);
  ASSERT_TRUE(cancel(close).ok());
  EXPECT_DOUBLE_EQ(positions()[0].availableqty(), 3);
}

// Four orders: one filled at 3300, two resting, one cancelled, plus a resting gold buy at 600
// below its ask. Asking for kOtherUser's accounts makes S8 exist, so the "another investor" case
// asks for a real account that belongs to someone else.
TEST_F(TradingBookTest, OrderListsFilterNewestFirstAndPage) {
  const auto filled = placed(order(act::ORDER_TYPE_OPEN, 0, 3300, 1));
  const auto resting = placed(order(act::ORDER_TYPE_OPEN, 0, 3200, 1));
  const auto cancelled = placed(order(act::ORDER_TYPE_OPEN, 0, 3100, 1));
  ASSERT_TRUE(cancel(cancelled).ok());
  const auto gold = placed(order(act::ORDER_TYPE_OPEN, 0, 600.00, 1, "au2506"));
  book_->accounts(kOtherUser);

  // Collects the ids the book lists for a request, in the book's order, so each case compares
  // order as well as membership.
  auto ids = [&](const adm::InvestorOrderListReq& req, std::int64_t user = kUser) {
    std::vector<std::int64_t> out;
    const auto rsp = book_->orders(user, req);
    for (const auto& o : rsp.orderlist()) out.push_back(o.id());
    return out;
  };
  using Ids = std::vector<std::int64_t>;
  struct Case {
    const char* name;
    std::function<void(adm::InvestorOrderListReq&)> set;
    Ids expected;
  };
  // Status type 1 lists the resting orders, 3 those with traded volume and 2, like none, all of
  // them; a page of 2 at current 2 gives the third and fourth newest.
  const Case cases[] = {
      {"all, newest first", [](auto&) {}, Ids{gold, cancelled, resting, filled}},
      {"status type 2 is all", [](auto& r) { r.set_statustype(2); }, Ids{gold, cancelled, resting, filled}},
      {"working", [](auto& r) { r.set_statustype(1); }, Ids{gold, resting}},
      {"with traded volume", [](auto& r) { r.set_statustype(3); }, Ids{filled}},
      {"by instrument", [](auto& r) { r.set_instrumentid("au2506"); }, Ids{gold}},
      {"by investor", [](auto& r) { r.set_investorid(kAccount); }, Ids{gold, cancelled, resting, filled}},
      {"another investor", [](auto& r) { r.set_investorid("S8"); }, Ids{}},
      {"another trading record", [](auto& r) { r.set_tradingid(424242); }, Ids{}},
      {"second page of two",
       [](auto& r) {
         r.mutable_page()->set_current(2);
         r.mutable_page()->set_pagesize(2);
       },
       Ids{resting, filled}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    adm::InvestorOrderListReq req;
    c.set(req);
    EXPECT_EQ(ids(req), c.expected);
  }
  // Four orders at 3 a page make 2 pages, counted by rounding up.
  adm::InvestorOrderListReq paged;
  paged.mutable_page()->set_pagesize(3);
  auto rsp = book_->orders(kUser, paged);
  EXPECT_EQ(rsp.page().total(), 4);
  EXPECT_EQ(rsp.page().totalpage(), 2);
  EXPECT_TRUE(ids({}, kOtherUser).empty()) << "another user sees none of them";
}

// Each query for S8 made by kUser is refused with kNoAccount, and its trading records come back
// empty rather than refused.
TEST_F(TradingBookTest, OtherUsersAccountsAreNotAnswered) {
  book_->accounts(kOtherUser);
  EXPECT_EQ(book_->investorStat(kUser, "S8").error, text::kNoAccount);
  adm::GetInvestorPositionV2Req positions;
  positions.set_investorid("S8");
  EXPECT_EQ(book_->positions(kUser, positions).error, text::kNoAccount);
  goproto::quant::trade_report::GetInvestorBalanceDetailListReq rows;
  rows.set_investorid("S8");
  EXPECT_EQ(book_->balanceDetails(kUser, rows).error, text::kNoAccount);
  adm::UserInstrumentTradingListReq records;
  records.set_investorid("S8");
  EXPECT_EQ(book_->tradingRecords(kUser, records).infolist_size(), 0);
}

// A book with a broker password lets kUser log in to 66001, which gives the user a second trading
// record beside the simulated one; the route_ the fixture fetched belonged to the replaced book
// and is not used here.
TEST_F(TradingBookTest, TradingRecordsFilter) {
  goproto::quant::divozi_relay::UserLoginReq login;
  login.mutable_deviceinfo()->set_systeminfo("terminal");
  login.set_investorid("66001");
  login.set_password("pw");
  book_ = std::make_unique<TradingBook>(market_, BookOptions{.dataDir = {}, .demoUserId = 0, .brokerPassword = "pw"});
  ASSERT_EQ(book_->brokerLogin(kUser, login, 50).retcode(), 0);
  adm::UserInstrumentTradingListReq req;
  auto all = book_->tradingRecords(kUser, req);
  ASSERT_EQ(all.infolist_size(), 2);
  EXPECT_EQ(all.total(), 2);
  for (const auto& t : all.infolist()) {
    EXPECT_EQ(t.tradertype(), 1);
    EXPECT_FALSE(t.serveraddr().empty());
  }
  // The broker account is listed second, after the simulated one, so its id picks out 66001 alone.
  req.set_tradingid(all.infolist(1).id());
  auto one = book_->tradingRecords(kUser, req);
  ASSERT_EQ(one.infolist_size(), 1);
  EXPECT_EQ(one.infolist(0).investorid(), "66001");
  req.Clear();
  req.set_tradertype(2);
  EXPECT_EQ(book_->tradingRecords(kUser, req).infolist_size(), 0);
  req.Clear();
  // Offset and count page the records: skipping 1 of 2 leaves 1, while total still counts both.
  req.set_offset(1);
  req.set_wantnum(5);
  auto paged = book_->tradingRecords(kUser, req);
  EXPECT_EQ(paged.infolist_size(), 1);
  EXPECT_EQ(paged.total(), 2);
}

// The password must equal the book's exactly, neither shorter nor longer; an empty or blank
// investor and another user's simulated account get kWrongPassword; relay 54 is refused while 50
// and 55 are accepted.
TEST_F(TradingBookTest, BrokerLoginsBindAccountsOnTheirRelay) {
  book_ =
      std::make_unique<TradingBook>(market_, BookOptions{.dataDir = {}, .demoUserId = 0, .brokerPassword = "secret-9"});
  book_->accounts(kOtherUser);
  auto login = [&](std::string investor, std::string password, std::string info, std::uint32_t relay,
                   std::int64_t user = kUser) {
    goproto::quant::divozi_relay::UserLoginReq req;
    req.mutable_deviceinfo()->set_systeminfo(info);
    req.set_investorid(investor);
    req.set_password(password);
    return book_->brokerLogin(user, req, relay);
  };
  struct Case {
    const char* name;
    goproto::quant::divozi_relay::UserLoginRsp rsp;
    std::string_view text;
  };
  // Each login in the table is made while the array is built, in order, before the loop checks the
  // answers.
  const Case refused[] = {
      {"no terminal information", login("66001", "secret-9", "", 50), text::kNoTerminalInfo},
      {"wrong password", login("66001", "secret-8", "t", 50), text::kWrongPassword},
      {"empty password", login("66001", "", "t", 50), text::kWrongPassword},
      {"longer password", login("66001", "secret-99", "t", 50), text::kWrongPassword},
      {"blank account", login("   ", "secret-9", "t", 50), text::kWrongPassword},
      {"another user's simulated account", login("S8", "secret-9", "t", 50), text::kWrongPassword},
      {"not a relay", login("66001", "secret-9", "t", 54), text::kWrongRelay},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.rsp.retcode(), 0);
    EXPECT_EQ(c.rsp.retmsg(), c.text);
  }
  EXPECT_EQ(book_->accounts(kUser).size(), 1u) << "no refused login binds an account";

  // The bound account is listed after the simulated one as type 2, on the relay it logged in on,
  // with the label of that relay, and starts with kRealStartBalance.
  auto ok = login("66001", "secret-9", "t", 55);
  EXPECT_EQ(ok.retcode(), 0);
  EXPECT_EQ(ok.retmsg(), "登录成功");
  auto accounts = book_->accounts(kUser);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[1].investorid(), "66001");
  EXPECT_EQ(accounts[1].accounttype(), 2);
  EXPECT_EQ(accounts[1].ctprelaybigcmd(), 55);
  EXPECT_EQ(accounts[1].label(), "国泰君安");
  EXPECT_DOUBLE_EQ(book_->investorStat(kUser, "66001").value.currentequity(), kRealStartBalance);

  // checkRelay gives no error only for the owner on the bound relay; the owner on another relay
  // gets kWrongRelay, any other user kNoAccount.
  EXPECT_EQ(book_->checkRelay(kUser, "66001", 55), std::nullopt);
  EXPECT_EQ(book_->checkRelay(kUser, "66001", 50), std::string(text::kWrongRelay));
  EXPECT_EQ(book_->checkRelay(kOtherUser, "66001", 55), std::string(text::kNoAccount));
  // Another user is told the account is taken only with the right password; a wrong one gets the
  // plain kWrongPassword, so the binding is not shown to someone without it.
  EXPECT_EQ(login("66001", "secret-9", "t", 50, kOtherUser).retmsg(), text::kLinkedElsewhere)
      << "an account bound to one user is not handed to another";
  EXPECT_EQ(login("66001", "secret-8", "t", 50, kOtherUser).retmsg(), text::kWrongPassword)
      << "nor said to be taken to one without the password";

  // Logging in again on relay 50 keeps the one account and changes its relay and the label that
  // goes with it.
  ASSERT_EQ(login("66001", "secret-9", "t", 50).retcode(), 0);
  accounts = book_->accounts(kUser);
  ASSERT_EQ(accounts.size(), 2u) << "logging in again rebinds, it does not add";
  EXPECT_EQ(accounts[1].ctprelaybigcmd(), 50);
  EXPECT_EQ(accounts[1].label(), "中信期货");
}

// With a demo user id the book seeds that user, besides the simulated account, a bound broker
// account with a history: a journal, daily reports, orders in several statuses and positions.
TEST(TradingBookDemo, TheDemoUserHasASeededRealAccount) {
  ScriptedMarket market;
  TradingBook book(market, BookOptions{.dataDir = {}, .demoUserId = 10001, .brokerPassword = {}});
  auto accounts = book.accounts(10001);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].investorid(), "S10001");
  EXPECT_EQ(accounts[1].investorid(), "88001234");
  EXPECT_EQ(accounts[1].label(), "中信期货");
  EXPECT_EQ(accounts[1].ctprelaybigcmd(), 50);
  EXPECT_EQ(accounts[1].accounttype(), 2);
  EXPECT_EQ(book.accounts(10002).size(), 1u) << "other users get the simulated account only";

  goproto::quant::trade_report::GetInvestorBalanceDetailListReq rows;
  rows.set_investorid("88001234");
  auto journal = book.balanceDetails(10001, rows).value;
  // Rows are newest first, so the first row's balance is the balance now; the amounts summing to
  // it means the history starts from nothing.
  ASSERT_GT(journal.infolist_size(), 5);
  EXPECT_DOUBLE_EQ(journal.infolist(0).balance(), kRealStartBalance);
  const auto oldest = journal.infolist(journal.infolist_size() - 1).dateupdated();
  // dateupdated is compared in seconds here: 6 × 86400 is six days.
  EXPECT_GE(journal.infolist(0).dateupdated() - oldest, 6 * 86400) << "a week of records";
  double sum = 0;
  for (const auto& r : journal.infolist()) sum += r.amount();
  EXPECT_NEAR(sum, kRealStartBalance, 0.001) << "the journal adds up to the balance";

  // Its days, from the first deposit's to today, begin where the day before ended and add up to what
  // it is worth beyond the money put in.
  auto report = book.report(10001, "88001234");
  ASSERT_TRUE(report.ok()) << report.error;
  const auto& days = report.value.days;
  // Eight days, from the first deposit's day to today; the first starts at 0 because the money
  // came in through transfers.
  ASSERT_EQ(days.size(), 8u) << "a week ago to today";
  EXPECT_DOUBLE_EQ(days.front().startEquity, 0);
  double profits = 0, transfers = 0;
  for (std::size_t k = 0; k < days.size(); ++k) {
    if (k > 0) {
      EXPECT_DOUBLE_EQ(days[k].startEquity, days[k - 1].equity);
    }
    profits += days[k].profit();
    transfers += days[k].transfers;
  }
  // Only the bank-in and bank-out rows count as money moved; the days' profits must add up to the
  // equity now less that money.
  double movedIn = 0;
  for (const auto& r : journal.infolist())
    if (r.remark() == "入金" || r.remark() == "出金") movedIn += r.amount();
  EXPECT_NEAR(transfers, movedIn, 0.001);
  EXPECT_NEAR(profits, book.investorStat(10001, "88001234").value.currentequity() - movedIn, 0.001);
  EXPECT_DOUBLE_EQ(days.back().equity, book.investorStat(10001, "88001234").value.currentequity());

  adm::InvestorOrderListReq all;
  all.mutable_page()->set_pagesize(100);
  all.set_investorid("88001234");
  std::set<std::int32_t> statuses;
  int untraded = 0;
  const auto seeded = book.orders(10001, all);
  for (const auto& o : seeded.orderlist()) {
    statuses.insert(o.status());
    untraded += o.ordertradedvolume() == 0;
  }
  // Every status the demo history is expected to show: 0, 1, 2, 5 and 6.
  EXPECT_EQ(statuses, (std::set<std::int32_t>{0, 1, 2, 5, 6}));
  EXPECT_GT(untraded, 2);

  adm::GetInvestorPositionV2Req held;
  held.set_investorid("88001234");
  auto positions = book.positions(10001, held).value;
  EXPECT_EQ(positions.positionlist_size(), 3);
  // The seeded gold position is 1 lot with a resting close on it, so none is free.
  for (const auto& p : positions.positionlist())
    if (p.instrumentid() == "au2506") {
      EXPECT_DOUBLE_EQ(p.totalposition(), 1);
      EXPECT_DOUBLE_EQ(p.availableqty(), 0) << "a resting close holds the lot";
    }
}

// Each test gets its own folder, named by the run's random seed and the test's name, emptied
// before and after, so no run reads another's files.
class TradingBookStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("trading_book_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  BookOptions options() { return {.dataDir = dir_.string(), .demoUserId = 10001, .brokerPassword = "pw"}; }
  std::filesystem::path dir_;
  ScriptedMarket market_;
};

// The first book writes its folder and is destroyed at the end of the scope; its snapshot file
// must exist then, and a second book on the same folder must give back the same account, position,
// funds and resting order.
TEST_F(TradingBookStorageTest, TheBookOutlivesTheGateway) {
  std::string route;
  std::int64_t resting = 0;
  {
    TradingBook book(market_, options());
    adm::UserInstrumentTradingListReq req;
    req.set_investorid(kAccount);
    route = book.tradingRecords(kUser, req).infolist(0).serveraddr();
    ASSERT_TRUE(book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3300, 2), route).ok());
    resting = book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3200, 1), route).value;
    EXPECT_TRUE(book.storageError().empty()) << book.storageError();
  }
  ASSERT_TRUE(std::filesystem::exists(dir_ / "trading_book.json"));
  TradingBook book(market_, options());
  EXPECT_EQ(book.accounts(kUser).size(), 1u) << "the account is not made twice";
  adm::GetInvestorPositionV2Req held;
  held.set_investorid(kAccount);
  auto positions = book.positions(kUser, held).value;
  ASSERT_EQ(positions.positionlist_size(), 1);
  EXPECT_DOUBLE_EQ(positions.positionlist(0).totalposition(), 2);
  auto stat = book.investorStat(kUser, kAccount).value;
  // At a last of 3300 the long of 2 opened at 3300 floats nothing, so equity is the start less the
  // fee of 6; available also loses the 2 × 3300 of margin and the resting lot's 3200 freeze.
  EXPECT_DOUBLE_EQ(stat.currentequity(), 1'000'000 - 6);
  EXPECT_DOUBLE_EQ(stat.availableamt(), 1'000'000 - 6 - 6600 - 3200) << "the resting order's freeze is kept";

  // An ask of 3195 is below the reloaded buy at 3200, so the order query fills it and no order is
  // left working.
  market_.setQuote("rb2505", 3190, 5, 3195, 5, 3192);
  adm::InvestorOrderListReq working;
  working.set_statustype(1);
  EXPECT_EQ(book.orders(kUser, working).orderlist_size(), 0) << "the reloaded resting order still trades";
  adm::InvestorOrderListReq all;
  EXPECT_EQ(book.orders(kUser, all).orderlist(0).id(), resting);
  EXPECT_EQ(book.orders(kUser, all).orderlist(0).status(), 0);
}

// A snapshot that cannot be read is left where it is, for a good copy to be put in its place: the
// book says why it cannot be served, serves no fresh book as if it were the accounts, keeps no
// change and writes nothing, not even on its way out.
TEST_F(TradingBookStorageTest, AnUnreadableSnapshotIsLeftAsItIsAndNothingIsServed) {
  // A snapshot that is not JSON stands in the folder before the book opens on it.
  std::filesystem::create_directories(dir_);
  { std::ofstream(dir_ / "trading_book.json") << "{ not json"; }
  {
    TradingBook book(market_, options());
    // unusable() names the file it could not read; the book serves no accounts, and an action with
    // a route written out by hand, since no record can be asked for, is refused and marked
    // notKept.
    EXPECT_NE(book.unusable().find((dir_ / "trading_book.json").string()), std::string::npos) << book.unusable();
    EXPECT_FALSE(book.storageError().empty());
    EXPECT_TRUE(book.accounts(kUser).empty()) << "a fresh book passes for the account";
    const auto refused = book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3300, 1), "local-trading/" + kAccount);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.notKept);
  }
  // The file still holds exactly what was written, and neither a set-aside copy nor a journal was
  // made, even after the book's destructor ran.
  std::ifstream kept(dir_ / "trading_book.json");
  std::stringstream text;
  text << kept.rdbuf();
  EXPECT_EQ(text.str(), "{ not json");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "trading_book.json.unreadable"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "trading_book.journal"));
}

// Logs in once with the password and once with a longer one, then reads every file the book left,
// expecting no trace of the password's first part in any.
TEST_F(TradingBookStorageTest, NoPasswordIsKept) {
  const std::string canary = "canary-Pw-7781";
  {
    TradingBook book(market_, {.dataDir = dir_.string(), .demoUserId = 0, .brokerPassword = canary});
    goproto::quant::divozi_relay::UserLoginReq req;
    req.mutable_deviceinfo()->set_systeminfo("t");
    req.set_investorid("66001");
    req.set_password(canary);
    ASSERT_EQ(book.brokerLogin(kUser, req, 50).retcode(), 0);
    req.set_password(canary + "x");
    ASSERT_NE(book.brokerLogin(kUser, req, 50).retcode(), 0);
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str().find("canary-Pw"), std::string::npos) << entry.path();
  }
}

// Everything the book answers a user, as text: two books that answer the same hold the same.
std::string everything(TradingBook& book, std::int64_t dayMs) {
  std::string out;
  for (const auto& a : book.accounts(kUser)) {
    out += a.DebugString();
    adm::GetInvestorPositionV2Req held;
    held.set_investorid(a.investorid());
    out += book.positions(kUser, held).value.DebugString();
    out += book.investorStat(kUser, a.investorid()).value.DebugString();
    goproto::quant::trade_report::GetInvestorBalanceDetailListReq rows;
    rows.set_investorid(a.investorid());
    out += book.balanceDetails(kUser, rows).value.DebugString();
    for (const auto& d : book.report(kUser, a.investorid()).value.days)
      out += std::to_string(d.day) + " " + std::to_string(d.equity) + " " + std::to_string(d.margin) + "\n";
    const std::time_t at = static_cast<std::time_t>(dayMs / 1000);
    std::tm tm{};
    localtime_r(&at, &tm);
    adm::GetAppBizLogReq logs;
    logs.set_investorid(a.investorid());
    // Year, month and day become one number as year × 10000 + month × 100 + day, the form logdate
    // takes.
    logs.set_logdate((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
    for (const auto& l : book.bizLogs(kUser, logs).value) out += l.DebugString();
  }
  out += book.tradingRecords(kUser, adm::UserInstrumentTradingListReq()).DebugString();
  adm::InvestorOrderListReq orders;
  orders.mutable_page()->set_pagesize(1000);
  out += book.orders(kUser, orders).DebugString();
  for (const auto& a : book.applications(kUser)) out += a.DebugString();
  return out;
}

// A kill -9 leaves the data folder as it is at that moment: after every change the book has
// answered, a book opened on a copy of the folder answers the same. No change rewrites the
// book; a clean stop folds the changes into the snapshot.
TEST_F(TradingBookStorageTest, EveryAnsweredChangeIsInTheFolderAtOnce) {
  // After each step the folder is copied while the book is still running, as a crash would leave
  // it, and a book opened on the copy must answer exactly as the live one.
  auto book = std::make_unique<TradingBook>(market_, options());
  adm::UserInstrumentTradingListReq records;
  records.set_investorid(kAccount);
  // The route of the simulated account, used for every order the steps make.
  const std::string route = book->tradingRecords(kUser, records).infolist(0).serveraddr();
  auto act = [&](const act::OrderActionReq& req) {
    auto answer = book->act(kUser, req, route);
    EXPECT_TRUE(answer.ok()) << answer.error;
    return answer.value;
  };
  std::int64_t resting = 0;
  goproto::quant::divozi_relay::UserLoginReq login;
  login.mutable_deviceinfo()->set_systeminfo("terminal");
  login.set_investorid("66001");
  login.set_password("pw");
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"an open that trades", [&] { act(order(act::ORDER_TYPE_OPEN, 0, 3300, 2)); }},
      {"an open that rests", [&] { resting = act(order(act::ORDER_TYPE_OPEN, 0, 3200, 1)); }},
      {"a partial fill",
       [&] {
         // Only 5 lots are offered at 3300, so the buy of 8 takes 5 and rests with 3; moving the
         // ask to 3310 keeps the queries that follow from filling the rest.
         market_.setQuote("rb2505", 3299, 5, 3300, 5, 3300);
         act(order(act::ORDER_TYPE_OPEN, 0, 3300, 8));
         market_.setQuote("rb2505", 3299, 50, 3310, 50, 3305);
       }},
      {"a cancel",
       [&] {
         ASSERT_TRUE(book->act(
                             kUser,
                             [&] {
                               auto c = order(act::ORDER_TYPE_CANCEL, 0, 0, 0);
                               c.set_orderid(resting);
                               return c;
                             }(),
                             route)
                         .ok());
       }},
      {"a day ended, and the next one traded",
       [&] {
         // Moving the clock a day and calling catchUp ends the first day before the next day's
         // order trades.
         market_.setNow(market_.nowMs() + 86'400'000);
         market_.setQuote("rb2505", 3299, 50, 3300, 50, 3302);
         book->catchUp();
         act(order(act::ORDER_TYPE_OPEN, 0, 3300, 1));
       }},
      {"a close", [&] { act(order(act::ORDER_TYPE_CLOSE, 0, 3299, 1)); }},
      {"a position closed out",
       [&] {
         act(order(act::ORDER_TYPE_OPEN, 0, 620.04, 1, "au2506"));
         act(order(act::ORDER_TYPE_CLOSE, 0, 620.00, 1, "au2506"));
       }},
      {"a resting order the quote reaches",
       [&] {
         // The buy at 3305 rests below the ask of 3310 until a quote offers 3305 and
         // matchInstrument fills it; the ask then moves back so no later query fills anything
         // more.
         act(order(act::ORDER_TYPE_OPEN, 0, 3305, 1));
         market_.setQuote("rb2505", 3299, 50, 3305, 50, 3305);
         book->matchInstrument("rb2505");
         market_.setQuote("rb2505", 3299, 50, 3310, 50, 3305);
       }},
      {"bank transfers",
       [&] {
         // A positive amount moves money in and a negative one out.
         ASSERT_TRUE(book->moveFunds(kUser, kAccount, 5000).ok());
         ASSERT_TRUE(book->moveFunds(kUser, kAccount, -1000).ok());
       }},
      {"a broker login", [&] { ASSERT_EQ(book->brokerLogin(kUser, login, 50).retcode(), 0); }},
      {"the account moved to another relay", [&] { ASSERT_EQ(book->brokerLogin(kUser, login, 55).retcode(), 0); }},
      {"an account application",
       [&] {
         db::AccountOpenApply apply;
         // brokers() is static, so the first listed broker's id is known without any book.
         apply.set_brokerid(TradingBook::brokers()[0].brokerid());
         ASSERT_TRUE(book->applyForAccount(kUser, apply).ok());
       }},
      {"a business log entry",
       [&] {
         adm::CommitAppBizLogReq entry;
         entry.set_investorid(kAccount);
         entry.set_title("交易下单");
         ASSERT_TRUE(book->commitBizLog(kUser, entry).ok());
       }},
      {"seeded positions", [&] { ASSERT_TRUE(book->seedPositions(kUser, kAccount, 3, 100)); }},
  };
  const auto copy = dir_.string() + "_copy";
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // The copy is emptied first so each step's folder is copied whole, with nothing left from the
    // step before.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(dir_, copy, std::filesystem::copy_options::recursive);
    TradingBook reopened(market_, {.dataDir = copy, .demoUserId = 10001, .brokerPassword = "pw"});
    EXPECT_TRUE(reopened.storageError().empty()) << reopened.storageError();
    EXPECT_EQ(everything(reopened, market_.nowMs()), everything(*book, market_.nowMs()));
  }
  std::filesystem::remove_all(copy);
  // No step wrote a snapshot: each change went only to the journal.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "trading_book.json")) << "no change rewrote the whole book";
  const std::string before = everything(*book, market_.nowMs());
  // Destroying the book folds the journal into a snapshot, leaving the journal empty; a book
  // opened afterwards must answer as the running one did.
  book.reset();
  EXPECT_EQ(std::filesystem::file_size(dir_ / "trading_book.journal"), 0u);
  TradingBook reopened(market_, options());
  EXPECT_EQ(everything(reopened, market_.nowMs()), before);
}

// One journal record as the journal frames it: its length, its number, a checksum of those two
// and one of the payload, then the payload.
std::string journalFrame(std::uint64_t seq, const std::string& payload) {
  std::string frame(20, '\0');
  auto put = [&](std::size_t at, std::uint64_t v, int bytes) {
    // Byte i takes bits 8i to 8i + 7 of the value, lowest first, so the value is written
    // little-endian whatever the machine's byte order.
    for (int i = 0; i < bytes; ++i) frame[at + std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto crc = [](const char* data, std::size_t size) {
    return crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
  };
  put(0, payload.size(), 4);
  put(4, seq, 8);
  // The header's checksum is taken over the 12 bytes just written, so the length and number must
  // be put first.
  put(12, crc(frame.data(), 12), 4);
  put(16, crc(payload.data(), payload.size()), 4);
  return frame + payload;
}

// The journal's end as a crash can leave it, and a record damaged on the disk. A change cut short
// was never answered: it is dropped, quietly, and the journal goes on after the last whole one.
// A damaged one is set aside with all after it and reported.
TEST_F(TradingBookStorageTest, AJournalCutShortOrDamaged) {
  // Each case spoils a copy of the journal and gives the orders a book opened on it should list,
  // and whether it must report the damage and set the journal aside as a ".unreadable" file.
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    std::size_t ordersLeft;
    bool reported;
  };
  // Cutting 5 bytes ends the second order's record early, so only the first order stays; 7 extra
  // bytes are less than a header and are dropped, so both stay; byte 25 lies past the first
  // record's 20-byte header, in its payload, so its checksum fails and all three records are set
  // aside.
  const Case cases[] = {
      {"the last record cut short", [](std::string& j) { j.resize(j.size() - 5); }, 1, false},
      {"the last record's header cut short", [](std::string& j) { j += std::string(7, '\x01'); }, 2, false},
      {"a byte of the first record changed", [](std::string& j) { j[25] = static_cast<char>(j[25] ^ 0x40); }, 0, true},
      // Whole and checked, numbered as the next change (the new user's accounts, then the two
      // orders), but no change the book can read (a later version's, say): what comes after it
      // could never be applied, so it is set aside like a damaged one.
      {"a whole record that is no change", [](std::string& j) { j += journalFrame(4, "\xff\xff\xff"); }, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    const auto copy = dir_.string() + "_copy";
    {
      TradingBook book(market_, options());
      adm::UserInstrumentTradingListReq records;
      const std::string route = book.tradingRecords(kUser, records).infolist(0).serveraddr();
      ASSERT_TRUE(book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3200, 1), route).ok());
      ASSERT_TRUE(book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3100, 1), route).ok());
      // Copied while the book is running, so the copy holds a journal that the clean stop has not
      // folded into a snapshot.
      std::filesystem::remove_all(copy);
      std::filesystem::copy(dir_, copy, std::filesystem::copy_options::recursive);
    }
    const auto journal = std::filesystem::path(copy) / "trading_book.journal";
    std::string bytes;
    {
      std::ifstream in(journal, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.spoil(bytes);
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << bytes;

    const BookOptions spoiled{.dataDir = copy, .demoUserId = 10001, .brokerPassword = "pw"};
    adm::InvestorOrderListReq all;
    {
      TradingBook book(market_, spoiled);
      EXPECT_EQ(!book.storageError().empty(), c.reported) << book.storageError();
      EXPECT_EQ(std::filesystem::exists(journal.string() + ".unreadable"), c.reported);
      EXPECT_EQ(book.orders(kUser, all).orderlist_size(), static_cast<int>(c.ordersLeft));
      // Later changes are kept after what was whole.
      const std::string route =
          book.tradingRecords(kUser, adm::UserInstrumentTradingListReq()).infolist(0).serveraddr();
      // One order made after recovery must be appended after the last whole record, so a copy
      // taken while this book runs opens without error and lists one order more.
      ASSERT_TRUE(book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3000, 1), route).ok());
      std::filesystem::copy(copy, copy + "_again", std::filesystem::copy_options::recursive);
    }
    TradingBook again(market_, {.dataDir = copy + "_again", .demoUserId = 10001, .brokerPassword = "pw"});
    EXPECT_TRUE(again.storageError().empty()) << again.storageError();
    EXPECT_EQ(again.orders(kUser, all).orderlist_size(), static_cast<int>(c.ordersLeft) + 1);
    std::filesystem::remove_all(copy);
    std::filesystem::remove_all(copy + "_again");
  }
}

// A folder the book kept before it had a journal, with the demo user's history and orders of
// its own, loads as it was and takes its changes in the journal from then on.
TEST_F(TradingBookStorageTest, AFolderFromBeforeTheJournalLoads) {
  // GATEWAY_FIXTURE_DIR is defined outside this file; the folder holds only a snapshot, with no
  // journal beside it.
  std::filesystem::create_directories(dir_);
  std::filesystem::copy(std::filesystem::path(GATEWAY_FIXTURE_DIR) / "data_before_journal" / "trading_book.json", dir_);
  constexpr std::int64_t kDemo = 10001;
  adm::InvestorOrderListReq all;
  all.mutable_page()->set_pagesize(100);
  adm::GetInvestorPositionV2Req held;
  held.set_investorid("S10001");
  {
    TradingBook book(market_, options());
    EXPECT_TRUE(book.storageError().empty()) << book.storageError();
    ASSERT_EQ(book.accounts(kDemo).size(), 2u) << "the demo user is not seeded a second time";
    EXPECT_EQ(book.orders(kDemo, all).orderlist_size(), 14);
    const auto positions = book.positions(kDemo, held).value;
    ASSERT_EQ(positions.positionlist_size(), 1);
    EXPECT_DOUBLE_EQ(positions.positionlist(0).totalposition(), 1);
    // The demo simulated account's available funds must be its equity less its one position's
    // margin and the freezes of 2943 and 2944 held by the two resting orders in the fixture.
    EXPECT_DOUBLE_EQ(
        book.investorStat(kDemo, "S10001").value.availableamt(),
        book.investorStat(kDemo, "S10001").value.currentequity() - positions.positionlist(0).marginamt() - 2943 - 2944)
        << "the two resting orders still hold their margin";
    // Funds moved after the load must be in the folder when the book is opened again, newest first
    // in the journal as a bank-in row.
    ASSERT_TRUE(book.moveFunds(kDemo, "S10001", 100).ok());
  }
  TradingBook book(market_, options());
  goproto::quant::trade_report::GetInvestorBalanceDetailListReq rows;
  rows.set_investorid("S10001");
  const auto journal = book.balanceDetails(kDemo, rows).value;
  ASSERT_EQ(journal.infolist_size(), 2);
  EXPECT_EQ(journal.infolist(0).remark(), text::kBankIn);
}

// A folder kept before the book kept each day's highest usage (margin / equity) reads as it did:
// its days reached the usage they ended at.
TEST_F(TradingBookStorageTest, DaysKeptBeforeTheirHighestUsageReachWhatTheyEndedAt) {
  {
    // Opening 2 lots and moving the clock a day lets the first day end when the report is asked
    // for, so the snapshot the destructor writes holds a finished day with margin.
    TradingBook book(market_, options());
    adm::UserInstrumentTradingListReq req;
    req.set_investorid(kAccount);
    ASSERT_TRUE(book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3300, 2),
                         book.tradingRecords(kUser, req).infolist(0).serveraddr())
                    .ok());
    market_.setNow(market_.nowMs() + 86'400'000);
    ASSERT_EQ(book.report(kUser, kAccount).value.days.size(), 2u) << "the first day ended";
  }
  // The snapshot as the book wrote it before: without the fields.
  QFile file(QString::fromStdString((dir_ / "trading_book.json").string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The snapshot is read as JSON and the two fields taken out of every record of both lists, to
  // stand for a folder written before the book kept them.
  QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
  file.close();
  int stripped = 0;
  for (const char* list : {"accounts", "day_ends"}) {
    QJsonArray records = state.value(QLatin1String(list)).toArray();
    // toArray gives a copy, so each record edited through the reference is written back into that
    // copy, and the copy is put back into the state.
    for (auto&& record : records) {
      QJsonObject fields = record.toObject();
      for (const char* key : {"usage_day", "highest_usage"}) {
        stripped += fields.contains(QLatin1String(key)) ? 1 : 0;
        fields.remove(QLatin1String(key));
      }
      record = fields;
    }
    state.insert(QLatin1String(list), records);
  }
  // If nothing was stripped the test would prove nothing, so it stops there.
  ASSERT_GT(stripped, 0) << "the snapshot keeps them";
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
  file.close();

  TradingBook book(market_, options());
  EXPECT_TRUE(book.storageError().empty()) << book.storageError();
  const auto report = book.report(kUser, kAccount);
  ASSERT_TRUE(report.ok()) << report.error;
  ASSERT_EQ(report.value.days.size(), 2u);
  const auto& first = report.value.days.front();
  ASSERT_GT(first.margin, 0);
  // With no stored highest usage, a day's is taken as its margin over its equity.
  EXPECT_DOUBLE_EQ(first.highestUsage, first.margin / first.equity);
}

// Two brokers are listed; an application takes its broker's name from that list, not from the
// request, and an unknown broker id is refused. A business log entry is kept for the account's
// owner and can be read back by the day it was made.
TEST_F(TradingBookTest, AccountOpeningAndBusinessLog) {
  auto brokers = TradingBook::brokers();
  ASSERT_EQ(brokers.size(), 2u);
  EXPECT_EQ(brokers[0].brokername(), "中信期货");
  EXPECT_EQ(brokers[1].brokername(), "国泰君安");
  db::AccountOpenApply apply;
  apply.set_brokerid(brokers[1].brokerid());
  apply.set_brokername("spoofed");
  EXPECT_TRUE(book_->applyForAccount(kUser, apply).ok());
  apply.set_brokerid("nope");
  EXPECT_EQ(book_->applyForAccount(kUser, apply).error, text::kUnknownBroker);
  auto mine = book_->applications(kUser);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].brokername(), "国泰君安") << "the name comes from the broker list";
  EXPECT_EQ(mine[0].userid(), kUser);
  EXPECT_TRUE(book_->applications(kOtherUser).empty());

  adm::CommitAppBizLogReq entry;
  entry.set_investorid(kAccount);
  entry.set_title("交易下单");
  entry.set_summary("买多 rb2505 1手");
  entry.set_logtype(1);
  ASSERT_TRUE(book_->commitBizLog(kUser, entry).ok());
  entry.set_investorid("S8");
  EXPECT_EQ(book_->commitBizLog(kUser, entry).error, text::kNoAccount);

  // The day key is built from the book's clock read on the machine's local calendar.
  const std::time_t at = static_cast<std::time_t>(market_.nowMs() / 1000);
  std::tm tm{};
  localtime_r(&at, &tm);
  adm::GetAppBizLogReq day;
  day.set_investorid(kAccount);
  day.set_logdate((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
  auto logs = book_->bizLogs(kUser, day);
  ASSERT_EQ(logs.value.size(), 1u);
  EXPECT_EQ(logs.value[0].summary(), "买多 rb2505 1手");
  // One less gives another day key, which holds no entry.
  day.set_logdate(day.logdate() - 1);
  EXPECT_TRUE(book_->bizLogs(kUser, day).value.empty());
}

// ---- The exchange's clock and the statement ----

// The machine's zone for one case; the one before comes back after it.
class MachineZone {
 public:
  // Sets TZ for the rest of the scope and calls tzset so the C time functions read the new zone;
  // whatever TZ held before is kept to put back.
  explicit MachineZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Restores the earlier TZ, or unsets it if there was none, and calls tzset again so later cases
  // read the machine's own zone.
  ~MachineZone() {
    if (before_)
      ::setenv("TZ", before_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  // Copying would restore the zone twice, so copies are not allowed.
  MachineZone(const MachineZone&) = delete;
  MachineZone& operator=(const MachineZone&) = delete;

 private:
  std::optional<std::string> before_;
};

// The simulated exchange keeps one clock, UTC+8, whatever the machine's zone: an order, its
// trade, the money it moved and a bank transfer of the same moment read the same time and day.
TEST(TradingBookClock, OrderTradeAndFundTimesReadTheSameInEveryMachineZone) {
  // 2026-01-01 17:51:49 UTC, the next day at the exchanges.
  constexpr std::int64_t kAt = 1'767'289'909'000;
  const std::string kTimeText = "2026-01-02T01:51:49";
  constexpr std::int64_t kExchangeDay = 20260102;
  // Zones on both sides of UTC and the exchange's own; in each the exchange's time text and day
  // must come out the same.
  for (const char* zone : {"UTC", "America/New_York", "Europe/Berlin", "Asia/Shanghai"}) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    ScriptedMarket market;
    // setQuote adds 500 ms before it stamps, so the quote and the order that follows land exactly
    // on kAt.
    market.setNow(kAt - 500);
    market.setQuote("rb2505", 3299, 50, 3300, 50, 3300);
    ASSERT_EQ(market.nowMs(), kAt);
    TradingBook book(market, BookOptions{.dataDir = {}, .demoUserId = 0, .brokerPassword = "pw"});
    adm::UserInstrumentTradingListReq records;
    records.set_investorid(kAccount);
    const std::string route = book.tradingRecords(kUser, records).infolist(0).serveraddr();
    ASSERT_TRUE(book.act(kUser, order(act::ORDER_TYPE_OPEN, 0, 3300, 1), route).ok());
    adm::InvestorOrderListReq all;
    const auto orders = book.orders(kUser, all);
    ASSERT_EQ(orders.orderlist_size(), 1);
    // The order is filled at once, so the time it was made and the time of its trade are the same
    // moment, read in exchange time.
    EXPECT_EQ(orders.orderlist(0).datecreated(), kTimeText) << "委托";
    EXPECT_EQ(orders.orderlist(0).dateupdated(), kTimeText) << "成交";

    // The statement comes in three pieces: the first must name the exchange day and the third the
    // trade's time text.
    const auto statement = book.statement(kUser, kAccount, 0);
    ASSERT_TRUE(statement.ok()) << statement.error;
    ASSERT_EQ(statement.value.size(), 3u);
    EXPECT_NE(statement.value[0].find(std::to_string(kExchangeDay)), std::string::npos) << statement.value[0];
    EXPECT_NE(statement.value[2].find(kTimeText), std::string::npos) << "资金明细\n" << statement.value[2];

    adm::CommitAppBizLogReq entry;
    entry.set_investorid(kAccount);
    entry.set_title("交易下单");
    ASSERT_TRUE(book.commitBizLog(kUser, entry).ok());
    adm::GetAppBizLogReq day;
    day.set_investorid(kAccount);
    day.set_logdate(kExchangeDay);
    EXPECT_EQ(book.bizLogs(kUser, day).value.size(), 1u) << "the trade log of the exchange's day";

    goproto::quant::divozi_relay::UserLoginReq login;
    login.mutable_deviceinfo()->set_systeminfo("terminal");
    login.set_investorid("66001");
    login.set_password("pw");
    ASSERT_EQ(book.brokerLogin(kUser, login, 50).retcode(), 0);
    // The bank transfers are given the book and the market's clock; the request carries the
    // account's registration info and the futures password, which the book was built with.
    BankTransfers bank(book, [&market] { return market.nowMs(); });
    goproto::quant::divozi_relay::BankToFuturesReq in;
    in.set_investorid("66001");
    *in.mutable_info() = bank.registration(kUser, "66001").info();
    in.set_tradeamount(100);
    in.set_futurepassword("pw");
    ASSERT_EQ(bank.bankToFutures(kUser, in).retcode(), 0);
    goproto::quant::divozi_relay::GetTransferRecordReq transfers;
    transfers.set_investorid("66001");
    const auto made = bank.records(kUser, transfers);
    ASSERT_GE(made.infolist_size(), 1);
    const auto& last = made.infolist(made.infolist_size() - 1);
    EXPECT_EQ(last.tradedate(), std::to_string(kExchangeDay));
    // The transfer's time is the time text after its 11 characters of date and separator.
    EXPECT_EQ(last.tradetime(), kTimeText.substr(11));
  }
}

// The figures of a statement's funds piece, by their labels.
std::map<std::string, double> statementFunds(const std::string& piece) {
  std::map<std::string, double> out;
  std::istringstream lines(piece);
  std::string line;
  while (std::getline(lines, line)) {
    for (const char* label : {"期初结存", "出入金", "平仓盈亏", "手续费", "期末结存"}) {
      if (line.rfind(label, 0) == 0) out[label] = std::atof(line.c_str() + std::string(label).size());
    }
  }
  return out;
}

// A day's statement adds up: the balance at the start of the day, with the day's money in and
// out and close profit, less its fees, is the balance at its end; and each day starts where the
// day before ended.
TEST(TradingBookStatement, TheOpeningAndTheDaysMovementsMakeTheClosing) {
  constexpr std::int64_t kDayMs = 86'400'000;
  ScriptedMarket market;
  TradingBook book(market, BookOptions{.dataDir = {}, .demoUserId = 0, .brokerPassword = "pw"});
  goproto::quant::divozi_relay::UserLoginReq login;
  login.mutable_deviceinfo()->set_systeminfo("terminal");
  login.set_investorid("66001");
  login.set_password("pw");
  ASSERT_EQ(book.brokerLogin(kUser, login, 50).retcode(), 0);
  // Each account has its own trading record, and so its own route.
  auto route = [&](const std::string& investor) {
    adm::UserInstrumentTradingListReq records;
    records.set_investorid(investor);
    return book.tradingRecords(kUser, records).infolist(0).serveraddr();
  };
  // A round trip that pays fees and loses on the close, and money moved in.
  auto tradeDay = [&](const std::string& investor) {
    auto open = order(act::ORDER_TYPE_OPEN, 0, 3300, 2);
    open.set_investorid(investor);
    auto close = order(act::ORDER_TYPE_CLOSE, 0, 3299, 1);
    close.set_investorid(investor);
    ASSERT_TRUE(book.act(kUser, open, route(investor)).ok());
    ASSERT_TRUE(book.act(kUser, close, route(investor)).ok());
    ASSERT_TRUE(book.moveFunds(kUser, investor, 500).ok());
  };
  tradeDay(kAccount);
  tradeDay("66001");
  const std::int64_t firstDay = 20260101;
  // The clock moves a day before a new quote is set, so the second day's trades fall on the next
  // exchange day at the same prices.
  market.setNow(market.nowMs() + kDayMs);
  market.setQuote("rb2505", 3299, 50, 3300, 50, 3300);
  tradeDay(kAccount);
  const std::int64_t secondDay = 20260102;

  struct Case {
    const char* name;
    std::string investor;
    std::int64_t day;
    std::optional<double> opening;  // what the day starts with, when known beforehand
  };
  const Case cases[] = {
      {"a new simulated account's first day", kAccount, firstDay, kSimulatedStartBalance},
      {"a new broker account's first day", "66001", firstDay, kRealStartBalance},
      {"a later day", kAccount, secondDay, std::nullopt},
  };
  // The funds of each statement by account and day, for comparing the two days afterwards.
  std::map<std::pair<std::string, std::int64_t>, std::map<std::string, double>> seen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto statement = book.statement(kUser, c.investor, c.day);
    ASSERT_TRUE(statement.ok()) << statement.error;
    ASSERT_EQ(statement.value.size(), 3u);
    auto funds = statementFunds(statement.value[0]);
    ASSERT_EQ(funds.size(), 5u) << statement.value[0];
    if (c.opening) {
      EXPECT_DOUBLE_EQ(funds["期初结存"], *c.opening) << statement.value[0];
    }
    // The balance at the start plus money moved and close profit, less fees, must come to the
    // balance at the end, within a thousandth.
    EXPECT_NEAR(funds["期初结存"] + funds["出入金"] + funds["平仓盈亏"] - funds["手续费"], funds["期末结存"], 0.001)
        << statement.value[0];
    EXPECT_NE(funds["手续费"], 0);
    EXPECT_NE(funds["平仓盈亏"], 0);
    seen[{c.investor, c.day}] = funds;
  }
  // The second day's opening balance must equal the first day's closing balance.
  const double secondOpening = seen[{kAccount, secondDay}]["期初结存"];
  const double firstClosing = seen[{kAccount, firstDay}]["期末结存"];
  EXPECT_DOUBLE_EQ(secondOpening, firstClosing) << "a day starts where the one before ended";
}

}  // namespace
}  // namespace velkan::local_gateway::sim
