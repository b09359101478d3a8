#include "local_gateway/sim/trading_book.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <tuple>

#include "command/wire.h"
#include "local_gateway/sim/durable_file.h"
#include "local_gateway/sim/option_margin.h"
#include "local_gateway/sim/order_list.h"
#include "local_gateway/sim/paging.h"
#include "local_gateway/sim/trading_book_state.pb.h"

namespace velkan::local_gateway::sim {

namespace {

namespace db = goproto::quant::db_model;
namespace adm = goproto::quant::admin;
namespace tr = goproto::quant::trade_report;
namespace relay = goproto::quant::divozi_relay;
namespace act = goproto::quant::velkan;
namespace bal = goproto::quant::balance;

constexpr std::string_view kStateFile = "trading_book.json";
constexpr std::string_view kJournalFile = "trading_book.journal";
constexpr double kPriceEpsilon = 1e-9;
constexpr std::int32_t kManualTrader = 1;
constexpr std::int32_t kRecordActive = 1;

bool isOpen(const db::Order& order) { return order.ordertype() == act::ORDER_TYPE_OPEN; }

double remaining(const db::Order& order) { return order.ordervolume() - order.ordertradedvolume(); }

// The side an order trades on: an open buys for a long and sells for a short; a close
// does the opposite of its position's direction.
int executionSide(const db::Order& order) {
  const int direction = order.buydirection() == 0 ? 0 : 1;
  return isOpen(order) ? direction : 1 - direction;
}

// The simulated exchange keeps one clock, the exchanges' (UTC+8), whatever the machine's zone:
// the times of orders and trades read the same as those of the money they move.
std::tm exchangeTm(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds + gateway::kExchangeUtcOffsetSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

std::string exchangeText(std::int64_t ms) {
  const std::tm tm = exchangeTm(ms / 1000);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

std::int64_t exchangeDay(std::int64_t seconds) {
  const std::tm tm = exchangeTm(seconds);
  return (tm.tm_year + 1900) * 10000LL + (tm.tm_mon + 1) * 100LL + tm.tm_mday;
}

// The second a day at the exchanges (yyyymmdd) starts, and the day after it.
std::int64_t dayStartSec(std::int64_t ymd) {
  using namespace std::chrono;
  const sys_days d{year(int(ymd / 10000)) / month(unsigned(ymd / 100 % 100)) / day(unsigned(ymd % 100))};
  return duration_cast<seconds>(d.time_since_epoch()).count() - gateway::kExchangeUtcOffsetSeconds;
}
std::int64_t dayAfter(std::int64_t ymd) { return exchangeDay(dayStartSec(ymd) + 86'400); }

// "2026-12-14T09:30:00" → 20261214.
std::int64_t dayOfText(const std::string& text) {
  if (text.size() < 10) return 0;
  return std::atoll(text.substr(0, 4).c_str()) * 10000 + std::atoll(text.substr(5, 2).c_str()) * 100 +
         std::atoll(text.substr(8, 2).c_str());
}

// Whether a journal row moves money in or out of the account (a deposit, a withdrawal, a bank
// transfer), rather than being what its trading made or cost.
bool movesMoney(const bal::BalanceDetail& row) {
  return row.remark() != book_text::kCommission && row.remark() != book_text::kCloseProfit &&
         row.remark() != book_text::kPremium;
}

template <typename T>
BookAnswer<T> notKept() {
  BookAnswer<T> answer;
  answer.error = std::string(book_text::kNotKept);
  answer.notKept = true;
  return answer;
}

// Compared without an early exit, so a wrong password takes as long as a right one.
bool sameSecret(std::string_view typed, std::string_view expected) {
  if (expected.empty()) return false;
  std::size_t diff = typed.size() ^ expected.size();
  for (std::size_t i = 0; i < typed.size(); ++i)
    diff |= static_cast<unsigned char>(typed[i]) ^ static_cast<unsigned char>(expected[i % expected.size()]);
  return diff == 0;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

struct Broker {
  std::uint32_t selector;
  std::string_view id;
  std::string_view name;
};
constexpr Broker kBrokers[] = {{gateway::kSelectorDivoziRelay, "9050", "中信期货"},
                               {gateway::kSelectorGtjaRelay, "9055", "国泰君安"}};

constexpr std::int64_t kDayMs = 86'400'000;

// The demo account's history, on the main contracts of a few products, each order in a session of its
// exchange: what traded, at the market's price of that moment; what rests, far enough from that price
// and the seeding's not to trade soon. Sized so that the margins of what is held and what rests leave
// room in the 200,000 for a few more lots of rb even where gold is dear: one lot of it alone holds
// from about half to four fifths of the money as the market wanders, so the iron ore buy, which would
// freeze another tenth, was cancelled.
struct DemoSeed {
  std::string_view product;
  act::OrderType type;
  int direction;
  double priceFactor, volume, traded;  // the factor places a resting order's price
  std::int32_t status;
  double daysAgo;
};
constexpr DemoSeed kDemoSeeds[] = {
    {"rb", act::ORDER_TYPE_OPEN, 0, 1.0, 3, 3, 0, 5},     {"au", act::ORDER_TYPE_OPEN, 1, 1.0, 1, 1, 0, 4},
    {"cu", act::ORDER_TYPE_OPEN, 0, 1.0, 1, 1, 0, 4},     {"cu", act::ORDER_TYPE_CLOSE, 0, 1.0, 1, 1, 0, 3},
    {"m", act::ORDER_TYPE_OPEN, 0, 1.0, 4, 2, 2, 2},      {"MA", act::ORDER_TYPE_OPEN, 0, 0.93, 1, 0, 1, 2},
    {"i", act::ORDER_TYPE_OPEN, 0, 0.9, 2, 0, 5, 1},      {"rb", act::ORDER_TYPE_OPEN, 1, 1.09, 2, 0, 5, 1},
    {"au", act::ORDER_TYPE_CLOSE, 1, 0.92, 1, 0, 1, 0.2}, {"rb", act::ORDER_TYPE_OPEN, 0, 0.92, 1, 0, 1, 0.1},
    {"SR", act::ORDER_TYPE_OPEN, 1, 1.08, 1, 0, 6, 0.05},
};
// The highest usage (margin / equity) the first deposit leaves the history, after each order and at
// each day's end, and the sum it is a multiple of.
constexpr double kDemoHistoryUsage = 0.75;
constexpr double kDemoDepositStep = 10'000;

}  // namespace

std::vector<std::int64_t> MarketFeed::tradingMinutes(const MarketInstrument& instrument, std::int64_t startSec,
                                                     std::int64_t endSec) const {
  (void)instrument;
  std::vector<std::int64_t> minutes;
  const std::int64_t first = startSec / 60 * 60 + (startSec % 60 > 0 ? 60 : 0);
  for (std::int64_t m = first; m + 60 <= endSec; m += 60) minutes.push_back(m);
  return minutes;
}

// ---------------------------------------------------------------------------------------

struct TradingBook::State {
  using BuyIndex = std::multimap<double, std::int64_t, std::greater<>>;  // best (highest) first
  using SellIndex = std::multimap<double, std::int64_t>;                 // best (lowest) first

  struct AccountRec {
    db::UserAccountTradingInfo info;
    db::InstrumentTrading trading;
    double balance = 0;
    double frozenMargin = 0;
    std::int64_t usageDay = 0;  // the day at the exchanges of highestUsage
    double highestUsage = 0;    // margin / equity at its highest that day, as the book saw it
  };
  struct OrderRec {
    db::Order order;
    double frozenPerLot = 0;
    bool indexed = false;
    BuyIndex::iterator buyAt;
    SellIndex::iterator sellAt;
  };
  struct PositionRec {
    db::InvestorPositionV2 position;  // identity, TotalPosition and OpenAvgPrice
    double reserved = 0;              // held by resting closes
  };
  // Resting orders of one instrument and the quote they were last matched against,
  // with the volume of its first levels still untaken.
  struct InstrumentBook {
    BuyIndex buys;
    SellIndex sells;
    bool seen = false;
    MarketQuote quote;
    double askLeft = 0;
    double bidLeft = 0;
  };
  using PositionKey = std::tuple<std::string, std::string, int>;  // investor, instrument, direction

  State(const MarketFeed& m, BookOptions o) : market(m), options(std::move(o)) {}

  const MarketFeed& market;
  BookOptions options;
  std::int64_t nextId = 1;
  std::vector<AccountRec> accounts;
  std::map<std::int64_t, OrderRec> orders;
  std::map<PositionKey, PositionRec> positions;
  std::vector<bal::BalanceDetail> journal;
  std::vector<db::AccountOpenApply> applications;
  std::vector<db::AppBizLogInfo> bizLogs;
  std::set<std::int64_t> users;
  using CardKey = std::pair<std::int64_t, std::string>;  // user, investor
  std::map<CardKey, double> bankCards;                   // balance
  std::vector<book::BankTransfer> bankTransfers;         // every card's records, oldest first
  std::vector<book::DayEnd> dayEnds;                     // every account's, in the order they ended
  std::map<std::string, std::int64_t> lastDayEnded;      // by investor
  std::int64_t daysEndedBefore = 0;  // the day at the exchanges every account's days have ended before
  std::map<std::string, InstrumentBook> books;
  ActionCounts counts;
  std::string storageError;
  // Why the book cannot be served: its saved state cannot be read whole. It then keeps no change
  // and writes nothing.
  std::string unusable;
  bool flushFailed = false;  // the journal may have lost changes answered before it failed

  // What changed since the last record written: the next change record holds these whole,
  // and the rows appended past the counts kept.
  bool dirty = false;
  std::set<std::int64_t> changedAccounts;  // by the account record's ID
  std::set<std::int64_t> changedOrders;
  std::set<PositionKey> changedPositions;  // gone ones are written as removed
  std::vector<std::int64_t> newUsers;
  std::set<CardKey> changedCards;
  std::size_t keptJournal = 0, keptApplications = 0, keptBizLogs = 0, keptTransfers = 0, keptDayEnds = 0;
  std::unique_ptr<SnapshotJournal> changes;  // the snapshot and journal, once open; none without a data folder
  std::uint64_t openedSeq = 0;               // the last journal record when it was opened

  std::int64_t now() const { return market.nowMs(); }

  // ---- Lookups ----
  AccountRec* account(const std::string& investorId) {
    for (auto& a : accounts)
      if (a.info.investorid() == investorId) return &a;
    return nullptr;
  }
  AccountRec* usersAccount(std::int64_t userId, const std::string& investorId) {
    auto* a = account(investorId);
    return a && a->info.userid() == userId ? a : nullptr;
  }
  MarketInstrument instrumentOf(const std::string& exchangeId, const std::string& instrumentId) const {
    if (auto found = market.instrument(exchangeId, instrumentId)) return *found;
    return MarketInstrument{exchangeId, instrumentId, instrumentId, 1, 0};
  }
  // The last price positions are marked at; the open average when there is no quote.
  double markPrice(const MarketInstrument& instrument, double fallback) const {
    auto q = market.quote(instrument);
    return q && q->last > 0 ? q->last : fallback;
  }

  // ---- Records ----
  std::int64_t newId() {
    dirty = true;
    return nextId++;
  }

  AccountRec& addAccount(std::int64_t userId, const std::string& investorId, std::int32_t type, std::string label,
                         std::int64_t relaySelector, double balance) {
    AccountRec a;
    a.info.set_id(newId());
    a.info.set_userid(userId);
    a.info.set_investorid(investorId);
    a.info.set_accounttype(type);
    a.info.set_label(label);
    a.info.set_ctprelaybigcmd(relaySelector);
    a.trading.set_id(newId());
    a.trading.set_investorid(investorId);
    a.trading.set_tradertype(kManualTrader);
    a.trading.set_status(kRecordActive);
    a.trading.set_adminid(userId);
    a.trading.set_lable(label);
    a.trading.set_serveraddr("local-trading/" + investorId);
    a.trading.set_datecreated(exchangeText(now()));
    a.info.set_tradingid(a.trading.id());
    a.balance = balance;
    changedAccounts.insert(a.info.id());
    accounts.push_back(std::move(a));
    return accounts.back();
  }

  // A fund account that its user let go of, to the user who logged in to it: with its money,
  // positions and orders, as the broker keeps them.
  void bind(AccountRec& a, std::int64_t userId) {
    a.info.set_userid(userId);
    a.trading.set_adminid(userId);
    changedAccounts.insert(a.info.id());
    for (auto& [id, o] : orders) {
      if (o.order.investorid() != a.info.investorid()) continue;
      o.order.set_userid(userId);
      changedOrders.insert(id);
    }
    dirty = true;
  }

  void addJournal(AccountRec& a, std::int64_t orderId, double amount, std::string_view remark, std::int64_t atMs,
                  double fee = 0) {
    a.balance = cents(a.balance + amount);
    changedAccounts.insert(a.info.id());
    bal::BalanceDetail row;
    row.set_id(newId());
    row.set_userid(a.info.userid());
    row.set_investorid(a.info.investorid());
    row.set_orderid(orderId);
    row.set_tradingid(a.trading.id());
    row.set_balance(a.balance);
    row.set_amount(amount);
    row.set_fee(fee);
    row.set_remark(std::string(remark));
    row.set_dateupdated(atMs / 1000);
    row.set_datecreated(atMs / 1000);
    journal.push_back(std::move(row));
  }

  PositionRec* position(const std::string& investorId, const std::string& instrumentId, int direction) {
    auto it = positions.find({investorId, instrumentId, direction});
    return it == positions.end() ? nullptr : &it->second;
  }

  // Both hand out a position to change: it is written with the next change record.
  PositionRec& openPosition(const AccountRec& a, const MarketInstrument& instrument, int direction) {
    changedPositions.insert({a.info.investorid(), instrument.instrumentId, direction});
    auto& p = positions[{a.info.investorid(), instrument.instrumentId, direction}];
    if (p.position.id() == 0) {
      p.position.set_id(newId());
      p.position.set_posidirection(direction);
      p.position.set_instrumentid(instrument.instrumentId);
      p.position.set_instrumentname(instrument.name);
      p.position.set_exchangeid(instrument.exchangeId);
      p.position.set_tradingid(a.trading.id());
    }
    return p;
  }

  void dropIfEmpty(const std::string& investorId, const std::string& instrumentId, int direction) {
    changedPositions.insert({investorId, instrumentId, direction});
    auto it = positions.find({investorId, instrumentId, direction});
    if (it != positions.end() && it->second.position.totalposition() <= 0 && it->second.reserved <= 0)
      positions.erase(it);
  }

  // ---- Resting orders ----
  void index(OrderRec& o) {
    auto& book = books[o.order.instrumentid()];
    if (executionSide(o.order) == 0)
      o.buyAt = book.buys.emplace(o.order.orderprice(), o.order.id());
    else
      o.sellAt = book.sells.emplace(o.order.orderprice(), o.order.id());
    o.indexed = true;
  }

  void unindex(OrderRec& o) {
    if (!o.indexed) return;
    auto& book = books[o.order.instrumentid()];
    if (executionSide(o.order) == 0)
      book.buys.erase(o.buyAt);
    else
      book.sells.erase(o.sellAt);
    o.indexed = false;
  }

  // ---- Funds ----
  // What one lot of a sold option holds at `price`, with the option's and its underlying's quotes.
  double sellerMargin(const std::string& investorId, const MarketInstrument& option, double price) const {
    const OptionTerms& terms = *option.option;
    OptionSale sale{.productClass = terms.productClass,
                    .call = terms.call,
                    .strike = terms.strike,
                    .price = price,
                    .multiple = option.volumeMultiple,
                    .priceTick = option.priceTick,
                    .expireDate = terms.expireDate,
                    .nowMs = now()};
    if (auto q = market.quote(option)) sale.preSettlement = q->preSettlement;
    if (auto underlying = market.instrument(terms.underlyingExchangeId, terms.underlyingInstrumentId)) {
      if (auto q = market.quote(*underlying)) {
        sale.underlyingLast = q->last;
        sale.underlyingPreClose = q->preClose;
        sale.underlyingPreSettlement = q->preSettlement;
      }
      sale.underlyingMultiple = underlying->volumeMultiple;
      sale.underlyingMarginRatio = market.marginRatio(investorId, *underlying);
    }
    return optionSellerMargin(sale);
  }
  // What an opening order freezes for each lot until it trades: the margin of a future or of a
  // sold option, the premium of a bought one.
  double frozenPerLot(const std::string& investorId, const MarketInstrument& instrument, int direction,
                      double price) const {
    if (!instrument.option)
      return cents(price * instrument.volumeMultiple * market.marginRatio(investorId, instrument));
    return cents(direction == 0 ? price * instrument.volumeMultiple : sellerMargin(investorId, instrument, price));
  }
  // What a position holds at the last price: the margin of a future or of a sold option; a bought
  // option holds none.
  double heldMargin(const std::string& investorId, const MarketInstrument& instrument, int direction, double last,
                    double lots) const {
    if (!instrument.option) return last * instrument.volumeMultiple * market.marginRatio(investorId, instrument) * lots;
    return direction == 0 ? 0 : sellerMargin(investorId, instrument, last) * lots;
  }

  struct Funds {
    double positionProfit = 0;  // of every position
    double futuresProfit = 0;   // of futures only: options count at their value instead
    double optionValue = 0;     // what the options held are worth, less what the sold ones owe
    double margin = 0;
  };
  // At the last prices, or with `atMs` at those of that moment (a day's end).
  Funds funds(const AccountRec& a, std::optional<std::int64_t> atMs = std::nullopt) const {
    Funds f;
    for (const auto& [key, p] : positions) {
      if (std::get<0>(key) != a.info.investorid()) continue;
      const auto instrument = instrumentOf(p.position.exchangeid(), p.position.instrumentid());
      const double lots = p.position.totalposition();
      double last = markPrice(instrument, p.position.openavgprice());
      if (atMs) {
        const auto then = market.lastAt(instrument, *atMs);
        last = then && *then > 0 ? *then : p.position.openavgprice();
      }
      const int direction = p.position.posidirection() == 0 ? 0 : 1;
      const double sign = direction == 0 ? 1 : -1;
      const double profit = (last - p.position.openavgprice()) * instrument.volumeMultiple * lots * sign;
      f.positionProfit += profit;
      if (instrument.option)
        f.optionValue += last * instrument.volumeMultiple * lots * sign;
      else
        f.futuresProfit += profit;
      f.margin += heldMargin(a.info.investorid(), instrument, direction, last, lots);
    }
    f.positionProfit = cents(f.positionProfit);
    f.futuresProfit = cents(f.futuresProfit);
    f.optionValue = cents(f.optionValue);
    f.margin = cents(f.margin);
    return f;
  }
  static double equityOf(const AccountRec& a, const Funds& f) {
    return cents(a.balance + f.futuresProfit + f.optionValue);
  }
  static double availableOf(const AccountRec& a, const Funds& f) {
    return cents(a.balance + f.futuresProfit - f.margin - a.frozenMargin);
  }
  double available(const AccountRec& a) const { return availableOf(a, funds(a)); }

  static double usageOf(double margin, double equity) { return equity > 0 ? margin / equity : 0; }
  // Keeps the account's usage at these funds as its day's highest when it is the day's first or
  // higher (a day at 0 so far needs no record).
  void noteUsage(AccountRec& a, std::int64_t day, const Funds& f) {
    const double usage = usageOf(f.margin, equityOf(a, f));
    if (a.usageDay == day ? usage <= a.highestUsage : usage <= 0) return;
    a.usageDay = day;
    a.highestUsage = usage;
    changedAccounts.insert(a.info.id());
    dirty = true;
  }
  void noteUsage(AccountRec& a) { noteUsage(a, today(), funds(a)); }

  // ---- Days ----
  std::int64_t today() const { return exchangeDay(now() / 1000); }

  // The account's journal rows, oldest first.
  std::vector<const bal::BalanceDetail*> rowsOf(const AccountRec& a) const {
    std::vector<const bal::BalanceDetail*> rows;
    for (const auto& row : journal)
      if (row.investorid() == a.info.investorid()) rows.push_back(&row);
    return rows;
  }
  // What the account held before its first row: every later change of its balance is a row.
  static double openingBalance(const AccountRec& a, const std::vector<const bal::BalanceDetail*>& rows) {
    return rows.empty() ? a.balance : cents(rows.front()->balance() - rows.front()->amount());
  }
  // The day it opened: its trading record's, or that of its first row when earlier (the demo's
  // history is older than its record).
  std::int64_t openingDay(const AccountRec& a, const std::vector<const bal::BalanceDetail*>& rows) const {
    std::int64_t day = dayOfText(a.trading.datecreated());
    if (!rows.empty()) {
      const std::int64_t first = exchangeDay(rows.front()->datecreated());
      day = day == 0 ? first : std::min(day, first);
    }
    return day == 0 ? today() : day;
  }

  // Keeps each day of the account that ended before `until` and is not kept yet: its balance as the
  // day ended, its positions marked at the day's last price. Called before anything changes on a
  // later day, so that the positions are those the day ended with.
  void endDaysOf(const AccountRec& a, std::int64_t until, const std::vector<const bal::BalanceDetail*>& rows) {
    const std::string& investor = a.info.investorid();
    const auto last = lastDayEnded.find(investor);
    std::int64_t day = last != lastDayEnded.end() ? dayAfter(last->second) : openingDay(a, rows);
    double balance = openingBalance(a, rows);
    std::size_t next = 0;
    for (; day < until; day = dayAfter(day)) {
      const std::int64_t endSec = dayStartSec(dayAfter(day));
      while (next < rows.size() && rows[next]->datecreated() < endSec) balance = rows[next++]->balance();
      const Funds f = funds(a, endSec * 1000 - 1);
      auto& end = dayEnds.emplace_back();
      end.set_investor_id(investor);
      end.set_day(day);
      end.set_equity(cents(balance + f.futuresProfit + f.optionValue));
      end.set_margin(f.margin);
      end.set_highest_usage(std::max(a.usageDay == day ? a.highestUsage : 0, usageOf(f.margin, end.equity())));
      lastDayEnded[investor] = day;
      dirty = true;
    }
  }
  // Every account's days that ended before today; a check of the day only, once they are kept.
  void endDays() {
    const std::int64_t day = today();
    if (day == daysEndedBefore) return;
    std::map<std::string, std::vector<const bal::BalanceDetail*>> rows;  // by investor, made once
    bool indexed = false;
    for (const auto& a : accounts) {
      const auto last = lastDayEnded.find(a.info.investorid());
      if (last != lastDayEnded.end() && dayAfter(last->second) >= day) continue;
      if (!indexed) {
        for (const auto& row : journal) rows[row.investorid()].push_back(&row);
        indexed = true;
      }
      endDaysOf(a, day, rows[a.info.investorid()]);
    }
    daysEndedBefore = day;
  }

  TradingBook::AccountReport report(const AccountRec& a) const {
    TradingBook::AccountReport r;
    r.info = a.info;
    const Funds f = funds(a);
    r.equity = equityOf(a, f);
    r.available = availableOf(a, f);
    r.positionProfit = f.positionProfit;
    r.margin = f.margin;
    for (const auto& [key, p] : positions) {
      if (std::get<0>(key) != a.info.investorid()) continue;
      const auto instrument = instrumentOf(p.position.exchangeid(), p.position.instrumentid());
      r.positionCost += p.position.openavgprice() * instrument.volumeMultiple * p.position.totalposition();
    }
    r.positionCost = cents(r.positionCost);
    const auto rows = rowsOf(a);
    r.opening = openingBalance(a, rows);
    std::map<std::int64_t, double> moved;  // by day
    for (const auto* row : rows) {
      if (row->remark() == book_text::kCommission) r.commission += row->fee();
      if (movesMoney(*row)) moved[exchangeDay(row->datecreated())] += row->amount();
    }
    r.commission = cents(r.commission);
    for (const auto& [id, o] : orders) {
      if (o.order.investorid() != a.info.investorid() || o.order.ordertradedvolume() <= 0) continue;
      if (isOpen(o.order))
        ++r.opens;
      else
        r.closes.push_back({dayOfText(o.order.dateupdated()), o.order.closeprofit()});
    }
    std::stable_sort(r.closes.begin(), r.closes.end(), [](const auto& x, const auto& y) { return x.day < y.day; });
    double start = r.opening;
    for (const auto& end : dayEnds) {
      if (end.investor_id() != a.info.investorid()) continue;
      // A day kept before its highest was: what it ended at.
      const double highest = std::max(end.highest_usage(), usageOf(end.margin(), end.equity()));
      r.days.push_back({end.day(), start, end.equity(), end.margin(), cents(moved[end.day()]), highest});
      start = end.equity();
    }
    if (r.days.empty() || r.days.back().day < today()) {
      const double highest = std::max(a.usageDay == today() ? a.highestUsage : 0, usageOf(r.margin, r.equity));
      r.days.push_back({today(), start, r.equity, r.margin, cents(moved[today()]), highest});
    }
    return r;
  }

  // ---- Matching ----
  void fill(OrderRec& o, double lots, double price, const MarketInstrument& instrument) {
    auto& order = o.order;
    const double before = order.ordertradedvolume();
    order.set_pricetraded((order.pricetraded() * before + price * lots) / (before + lots));
    order.set_ordertradedvolume(before + lots);
    order.set_lasttradedvolume(lots);
    order.set_ordervolumetotal(remaining(order));
    order.set_status(remaining(order) <= 0 ? 0 : 2);
    order.set_dateupdated(exchangeText(now()));
    if (remaining(order) <= 0) unindex(o);
    dirty = true;
    changedOrders.insert(order.id());
    auto* a = account(order.investorid());
    if (!a) return;  // cannot happen: orders are only taken for known accounts
    const int direction = order.buydirection() == 0 ? 0 : 1;
    if (isOpen(order)) {
      a->frozenMargin = cents(a->frozenMargin - o.frozenPerLot * lots);
      auto& p = openPosition(*a, instrument, direction);
      const double held = p.position.totalposition();
      p.position.set_openavgprice((p.position.openavgprice() * held + price * lots) / (held + lots));
      p.position.set_totalposition(held + lots);
    } else if (auto* p = position(order.investorid(), order.instrumentid(), direction)) {
      const double sign = direction == 0 ? 1 : -1;
      const double profit = cents((price - p->position.openavgprice()) * instrument.volumeMultiple * lots * sign);
      order.set_closeprofit(cents(order.closeprofit() + profit));
      p->position.set_totalposition(p->position.totalposition() - lots);
      p->reserved -= lots;
      dropIfEmpty(order.investorid(), order.instrumentid(), direction);
      // An option's premiums are its whole result: its close moves no profit besides them.
      if (!instrument.option) addJournal(*a, order.id(), profit, book_text::kCloseProfit, now());
    }
    if (instrument.option) {
      const double premium = cents(price * instrument.volumeMultiple * lots);
      addJournal(*a, order.id(), executionSide(order) == 0 ? -premium : premium, book_text::kPremium, now());
    }
    const double fee = cents(kCommissionPerLot * lots);
    order.set_commission(cents(order.commission() + fee));
    addJournal(*a, order.id(), -fee, book_text::kCommission, now(), fee);
    noteUsage(*a);
  }

  static bool moved(const MarketQuote& a, const MarketQuote& b) {
    return a.timestampMs != b.timestampMs || a.last != b.last || a.bid1 != b.bid1 || a.ask1 != b.ask1 ||
           a.bidVolume1 != b.bidVolume1 || a.askVolume1 != b.askVolume1;
  }

  // Takes the untaken volume of the current quote's first levels, best-priced orders
  // first and, at one price, oldest first. Touches only orders that trade.
  void match(const std::string& instrumentId) {
    auto found = books.find(instrumentId);
    if (found == books.end()) return;
    auto& book = found->second;
    if (book.buys.empty() && book.sells.empty()) return;
    const auto instrument = market.instrument("", instrumentId);
    if (!instrument) return;
    const auto quote = market.quote(*instrument);
    if (!quote) return;
    if (!book.seen || moved(book.quote, *quote)) {
      book.seen = true;
      book.quote = *quote;
      book.askLeft = std::floor(quote->askVolume1);
      book.bidLeft = std::floor(quote->bidVolume1);
    }
    while (quote->ask1 > 0 && book.askLeft >= 1 && !book.buys.empty()) {
      auto best = book.buys.begin();
      if (best->first < quote->ask1 - kPriceEpsilon) break;
      auto& o = orders.at(best->second);
      const double lots = std::min(remaining(o.order), book.askLeft);
      book.askLeft -= lots;
      fill(o, lots, quote->ask1, *instrument);
    }
    while (quote->bid1 > 0 && book.bidLeft >= 1 && !book.sells.empty()) {
      auto best = book.sells.begin();
      if (best->first > quote->bid1 + kPriceEpsilon) break;
      auto& o = orders.at(best->second);
      const double lots = std::min(remaining(o.order), book.bidLeft);
      book.bidLeft -= lots;
      fill(o, lots, quote->bid1, *instrument);
    }
  }

  void catchUp() {
    endDays();
    for (auto& [instrumentId, book] : books)
      if (!book.buys.empty() || !book.sells.empty()) match(instrumentId);
  }

  // ---- Users ----
  void ensureUser(std::int64_t userId) {
    endDays();
    if (userId == 0 || users.count(userId)) return;
    users.insert(userId);
    newUsers.push_back(userId);
    dirty = true;
    addAccount(userId, "S" + std::to_string(userId), 1, "模拟账户", 0, kSimulatedStartBalance);
    if (userId == options.demoUserId) seedDemo(userId);
  }

  // A moment of the instrument's sessions at or before `targetMs`: second 2 × `k` of the last trading
  // minute that has it by then (the seconds the minute's chart bar samples, so that its price lies
  // in the bar); `targetMs` itself when no session is found in the ten days before.
  std::int64_t sessionMoment(const MarketInstrument& instrument, std::int64_t targetMs, int k) const {
    const std::int64_t target = targetMs / 1000;
    const std::int64_t second = 2 * (k % 30);
    const auto minutes = market.tradingMinutes(instrument, target - 10 * 86'400, target + 60);
    for (auto m = minutes.rbegin(); m != minutes.rend(); ++m)
      if (*m + second <= target) return (*m + second) * 1000;
    return targetMs;
  }

  // The demo user's real account: a week of history with positions, orders in each state and the
  // balance journal that leads to its 200,000.
  void seedDemo(std::int64_t userId) {
    // A folder from before the number was kept for the demo may have given it to someone else.
    std::string number(kDemoRealInvestor);
    while (account(number)) number = std::to_string(std::stoll(number) + 1);
    const std::int64_t t0 = now();
    const auto placed = demoPlacements(t0);
    // What the history makes, loses and holds depends on how the market moved since: it is played
    // first in a book of its own, kept nowhere, with nothing put in, to size the first deposit.
    State trial(market, BookOptions{});
    const double needed = trial.playDemoHistory(trial.addAccount(userId, number, 2, {}, 0, 0), placed, t0, 0);
    // A round sum, at least what a real account opens with.
    const double deposit = std::max(kRealStartBalance, std::ceil(needed / kDemoDepositStep) * kDemoDepositStep);
    playDemoHistory(addAccount(userId, number, 2, "中信期货", gateway::kSelectorDivoziRelay, 0), placed, t0, deposit);
  }

  // One order of the demo's history as the market places it: at a moment of its exchange's sessions
  // on or before `seed.daysAgo` before the seeding, at its price and on its side.
  struct DemoPlacement {
    const DemoSeed* seed;
    MarketInstrument instrument;
    std::int64_t at;
    double price;
    int direction;
  };
  // Oldest first: the sessions of different exchanges move some orders before others. Two orders of
  // one instrument keep their order. Products the market does not list or price are left out.
  std::vector<DemoPlacement> demoPlacements(std::int64_t t0) const {
    std::vector<DemoPlacement> placed;
    for (std::size_t k = 0; k < std::size(kDemoSeeds); ++k) {
      const DemoSeed& s = kDemoSeeds[k];
      const auto found = market.mainContract(std::string(s.product));
      if (!found) continue;
      const auto& instrument = *found;
      const double reference = markPrice(instrument, 0);  // at the seeding
      if (!(reference > 0)) continue;
      const double tick = instrument.priceTick > 0 ? instrument.priceTick : 1;
      const auto at =
          sessionMoment(instrument, t0 - static_cast<std::int64_t>(s.daysAgo * kDayMs), static_cast<int>(k));
      const auto then = market.lastAt(instrument, at);
      const double thenPrice = then && *then > 0 ? *then : reference;
      int direction = s.direction;
      double price = thenPrice;
      if (s.traded == 0) {
        // Below both prices for a buy, above both for a sale.
        const double base = s.priceFactor < 1 ? std::min(thenPrice, reference) : std::max(thenPrice, reference);
        price = std::round(base * s.priceFactor / tick) * tick;
      } else if (workingOrder(s.status)) {
        // Partly traded at the price of the moment, the rest waits on the side today's quote does not
        // reach: a buy under today's ask, else a sale over its bid.
        const auto q = market.quote(instrument);
        direction = q && q->ask1 > price ? 0 : 1;
      }
      placed.push_back({&s, instrument, at, price, direction});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) { return x.at < y.at; });
    return placed;
  }

  // The history on the demo's account `a`, from a first deposit of `deposit`, seeded at `t0`: the
  // orders, what traded of them, the journal and the days as they ended. At `t0`, after every order,
  // what the account is worth beyond 200,000 at the prices of that moment is taken out again, so
  // that it stands at 200,000 whatever the market did since its history traded. Taken out any
  // earlier, it would leave moments of the history (a day's end, an order) worth 200,000 less what
  // the market moved against the positions until `t0`, with their margin still to hold. Answers the
  // least first deposit that keeps the history's usage (after each order, at each day's end) to
  // kDemoHistoryUsage and takes out nothing that was not there.
  double playDemoHistory(AccountRec& a, const std::vector<DemoPlacement>& placed, std::int64_t t0, double deposit) {
    const std::string investor = a.info.investorid();
    // The money comes in before anything trades.
    const std::int64_t depositAt = std::min(t0 - 7 * kDayMs, placed.empty() ? t0 : placed.front().at - kDayMs / 24);
    addJournal(a, 0, deposit, "入金", depositAt);
    // The deposit that holds the usage of a moment to kDemoHistoryUsage: its margin over that, less
    // what the account had made by then (its equity less the deposit).
    double needed = 0;
    const auto need = [&](double margin, double equity) {
      needed = std::max(needed, margin / kDemoHistoryUsage - (equity - deposit));
    };
    const auto endDaysBefore = [&](std::int64_t atMs) { endDaysOf(a, exchangeDay(atMs / 1000), rowsOf(a)); };
    for (const DemoPlacement& p : placed) {
      const DemoSeed& s = *p.seed;
      const auto& instrument = p.instrument;
      const std::int64_t at = p.at;
      const double price = p.price;
      const int direction = p.direction;
      // Days end in order, each with what it held as it ended.
      endDaysBefore(at);
      const std::string& exchangeId = instrument.exchangeId;
      const std::string& instrumentId = instrument.instrumentId;
      OrderRec o;
      auto& order = o.order;
      order.set_id(newId());
      order.set_tradingid(a.trading.id());
      order.set_userid(a.info.userid());
      order.set_instrumentid(instrumentId);
      order.set_investorid(investor);
      order.set_buydirection(direction);
      order.set_ordertype(s.type);
      order.set_orderprice(price);
      order.set_ordervolume(s.volume);
      order.set_ordertradedvolume(s.traded);
      order.set_ordervolumetotal(s.status == 5 ? 0 : s.volume - s.traded);
      order.set_exchangeid(exchangeId);
      order.set_ordersysid(std::to_string(order.id()));
      order.set_status(s.status);
      order.set_datecreated(exchangeText(at));
      order.set_dateupdated(exchangeText(at));
      order.set_ticktimestamp(at / 1000);
      if (s.traded > 0) {
        order.set_pricetraded(price);
        order.set_lasttradedvolume(s.traded);
        const double fee = cents(kCommissionPerLot * s.traded);
        order.set_commission(fee);
        if (s.type == act::ORDER_TYPE_OPEN) {
          auto& held = openPosition(a, instrument, direction);
          const double lots = held.position.totalposition();
          held.position.set_openavgprice((held.position.openavgprice() * lots + price * s.traded) / (lots + s.traded));
          held.position.set_totalposition(lots + s.traded);
        } else if (auto* held = position(investor, instrumentId, direction)) {
          const double sign = direction == 0 ? 1 : -1;
          const double profit =
              cents((price - held->position.openavgprice()) * instrument.volumeMultiple * s.traded * sign);
          order.set_closeprofit(profit);
          held->position.set_totalposition(held->position.totalposition() - s.traded);
          dropIfEmpty(investor, instrumentId, direction);
          addJournal(a, order.id(), profit, book_text::kCloseProfit, at);
        }
        addJournal(a, order.id(), -fee, book_text::kCommission, at, fee);
      }
      if (workingOrder(s.status)) {
        if (s.type == act::ORDER_TYPE_OPEN) {
          o.frozenPerLot = frozenPerLot(investor, instrument, direction, price);
          a.frozenMargin = cents(a.frozenMargin + o.frozenPerLot * remaining(order));
        } else if (auto* held = position(investor, instrumentId, direction)) {
          held->reserved += remaining(order);
        }
      }
      changedOrders.insert(order.id());
      auto& stored = orders[order.id()] = std::move(o);
      if (workingOrder(s.status)) index(stored);
      const Funds f = funds(a, at);
      need(f.margin, equityOf(a, f));
      noteUsage(a, exchangeDay(at / 1000), f);
    }
    endDaysBefore(t0);
    for (const auto& end : dayEnds)
      if (end.investor_id() == investor) need(end.margin(), end.equity());
    const double equity = equityOf(a, funds(a));
    needed = std::max(needed, kRealStartBalance - (equity - deposit));
    const double excess = cents(equity - kRealStartBalance);
    if (excess > 0) addJournal(a, 0, -excess, "出金", t0);
    return needed;
  }

  // ---- Bank cards ----
  std::optional<BankCard> card(std::int64_t userId, const std::string& investorId) const {
    auto found = bankCards.find({userId, investorId});
    if (found == bankCards.end()) return std::nullopt;
    BankCard out{found->second, {}};
    for (const auto& t : bankTransfers)
      if (t.user_id() == userId && t.record().investorid() == investorId) out.records.push_back(t.record());
    return out;
  }
  // A card record, numbered after every record before it.
  void addCardRecord(std::int64_t userId, goproto::quant::ctp_data::CThostFtdcTransferSerialField record) {
    const auto serial = static_cast<std::int32_t>(bankTransfers.size()) + 1;
    record.set_plateserial(serial);
    record.set_futureserial(serial);
    auto& row = bankTransfers.emplace_back();
    row.set_user_id(userId);
    *row.mutable_record() = std::move(record);
    dirty = true;
  }
  static void addCard(book::State& out, const CardKey& key, double balance) {
    auto* card = out.add_bank_cards();
    card->set_user_id(key.first);
    card->set_investor_id(key.second);
    card->set_balance(balance);
  }

  // ---- Persistence ----
  std::filesystem::path file() const { return std::filesystem::path(options.dataDir) / kStateFile; }
  std::filesystem::path journalFile() const { return std::filesystem::path(options.dataDir) / kJournalFile; }

  AccountRec* accountById(std::int64_t id) {
    for (auto& a : accounts)
      if (a.info.id() == id) return &a;
    return nullptr;
  }

  // A snapshot or one change record: whole records replace what they name, rows are added.
  void apply(const book::State& saved) {
    nextId = std::max<std::int64_t>(nextId, saved.next_id());
    for (const auto& a : saved.accounts()) {
      AccountRec* rec = accountById(a.info().id());
      if (!rec) rec = &accounts.emplace_back();
      rec->info = a.info();
      rec->trading = a.trading();
      rec->balance = a.balance();
      rec->usageDay = a.usage_day();
      rec->highestUsage = a.highest_usage();
    }
    // Positions name their account by its trading record.
    for (const auto& p : saved.positions()) {
      for (const auto& a : accounts) {
        if (a.trading.id() != p.tradingid()) continue;
        PositionRec rec;
        rec.position = p;
        positions[{a.info.investorid(), p.instrumentid(), p.posidirection() == 0 ? 0 : 1}] = std::move(rec);
      }
    }
    for (const auto& gone : saved.removed_positions())
      positions.erase({gone.investor_id(), gone.instrument_id(), gone.direction()});
    for (const auto& o : saved.orders()) {
      OrderRec rec;
      rec.order = o.order();
      rec.frozenPerLot = o.frozen_margin_per_lot();
      orders[rec.order.id()] = std::move(rec);
    }
    journal.insert(journal.end(), saved.journal().begin(), saved.journal().end());
    applications.insert(applications.end(), saved.applications().begin(), saved.applications().end());
    bizLogs.insert(bizLogs.end(), saved.biz_logs().begin(), saved.biz_logs().end());
    users.insert(saved.users().begin(), saved.users().end());
    for (const auto& card : saved.bank_cards()) bankCards[{card.user_id(), card.investor_id()}] = card.balance();
    bankTransfers.insert(bankTransfers.end(), saved.bank_transfers().begin(), saved.bank_transfers().end());
    for (const auto& end : saved.day_ends()) {
      dayEnds.push_back(end);
      auto& last = lastDayEnded[end.investor_id()];
      last = std::max(last, end.day());
    }
  }

  // What working orders hold: their place in the instrument's book, frozen margin, reserved lots.
  void restoreHolds() {
    for (auto& [id, stored] : orders) {
      if (!workingOrder(stored.order.status()) || remaining(stored.order) <= 0) continue;
      index(stored);
      const int direction = stored.order.buydirection() == 0 ? 0 : 1;
      if (isOpen(stored.order)) {
        if (auto* a = account(stored.order.investorid()))
          a->frozenMargin = cents(a->frozenMargin + stored.frozenPerLot * remaining(stored.order));
      } else if (auto* p = position(stored.order.investorid(), stored.order.instrumentid(), direction)) {
        p->reserved += remaining(stored.order);
      }
    }
  }

  // Says a storage problem on the error output, once, and keeps it as the last one.
  void report(const std::string& problem) {
    storageError = problem;
    if (changes) changes->say(problem);
  }

  // Everything the book holds, gone: before it is read from its files again.
  void forgetContent() {
    nextId = 1;
    accounts.clear();
    orders.clear();
    positions.clear();
    journal.clear();
    applications.clear();
    bizLogs.clear();
    users.clear();
    bankCards.clear();
    bankTransfers.clear();
    dayEnds.clear();
    lastDayEnded.clear();
    daysEndedBefore = 0;
    books.clear();
    dirty = false;
    changedAccounts.clear();
    changedOrders.clear();
    changedPositions.clear();
    newUsers.clear();
    changedCards.clear();
    keptJournal = keptApplications = keptBizLogs = keptTransfers = keptDayEnds = 0;
  }

  // Takes one change record of the journal; false when it is no change the book can read.
  bool applyRecord(std::string_view record) {
    book::State change;
    if (!change.ParseFromArray(record.data(), static_cast<int>(record.size()))) return false;
    apply(change);
    return true;
  }

  void keepCounts() {
    keptJournal = journal.size();
    keptApplications = applications.size();
    keptBizLogs = bizLogs.size();
    keptTransfers = bankTransfers.size();
    keptDayEnds = dayEnds.size();
  }

  void load() {
    if (options.dataDir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    auto opened = std::make_unique<SnapshotJournal>(file(), journalFile());
    book::State saved;
    std::string why;
    // An absent snapshot is an empty book.
    if (!readSnapshotMessage(*opened, &saved, &why)) {
      // Served in its place, an empty book would pass for the account; written over, the
      // saved one would be gone.
      unusable = unreadableSnapshot(*opened, "the saved book", why, options.dataDir, "start with a new book");
      storageError = unusable;
      forgetContent();
      return;
    }
    apply(saved);
    const auto keptUpTo = static_cast<std::uint64_t>(saved.journal_seq());
    if (!opened->open(
            keptUpTo, [&](std::uint64_t, std::string_view record) { return applyRecord(record); }, &why)) {
      // Without its changes the book would be served as it was at the snapshot.
      unusable = why + "; the book is not served without the changes kept there";
      storageError = unusable;
      forgetContent();
      return;
    }
    changes = std::move(opened);
    openedSeq = changes->lastSeq();
    if (!changes->problem().empty()) report(changes->problem());
    restoreHolds();
    keepCounts();
  }

  // Back to what the files hold, after a change that could not be written: the change is gone
  // from the book as from the disk. What the quotes' first levels have left stays as it was, so
  // that no volume is taken twice.
  void rollBack() {
    std::map<std::string, InstrumentBook> seen;
    for (const auto& [id, book] : books) {
      if (!book.seen) continue;
      auto& quote = seen[id];
      quote.seen = true;
      quote.quote = book.quote;
      quote.askLeft = book.askLeft;
      quote.bidLeft = book.bidLeft;
    }
    forgetContent();
    books = std::move(seen);
    if (!unusable.empty() || !changes) return;
    book::State saved;
    std::string why;
    bool read = readSnapshotMessage(*changes, &saved, &why);
    if (read) {
      apply(saved);
      const auto keptUpTo = static_cast<std::uint64_t>(saved.journal_seq());
      read = changes->replay(
          keptUpTo, [&](std::uint64_t, std::string_view record) { return applyRecord(record); }, &why);
    }
    if (!read) {
      unusable = "the book could not be read back from " + options.dataDir + " after a change was refused (" + why +
                 "); no more changes are taken";
      report(unusable);
      forgetContent();
      return;
    }
    restoreHolds();
    keepCounts();
  }

  // The whole book, as the snapshot keeps it.
  book::State snapshot() const {
    book::State out;
    out.set_next_id(nextId);
    for (const auto& a : accounts) {
      auto* rec = out.add_accounts();
      *rec->mutable_info() = a.info;
      *rec->mutable_trading() = a.trading;
      rec->set_balance(a.balance);
      rec->set_usage_day(a.usageDay);
      rec->set_highest_usage(a.highestUsage);
    }
    for (const auto& [id, o] : orders) {
      auto* rec = out.add_orders();
      *rec->mutable_order() = o.order;
      rec->set_frozen_margin_per_lot(o.frozenPerLot);
    }
    for (const auto& [key, p] : positions) *out.add_positions() = p.position;
    for (const auto& row : journal) *out.add_journal() = row;
    for (const auto& a : applications) *out.add_applications() = a;
    for (const auto& l : bizLogs) *out.add_biz_logs() = l;
    for (auto u : users) out.add_users(u);
    for (const auto& [key, balance] : bankCards) addCard(out, key, balance);
    for (const auto& t : bankTransfers) *out.add_bank_transfers() = t;
    for (const auto& end : dayEnds) *out.add_day_ends() = end;
    return out;
  }

  // What changed since the last record, as one change record.
  book::State change() const {
    book::State out;
    out.set_next_id(nextId);
    for (const auto id : changedAccounts) {
      for (const auto& a : accounts) {
        if (a.info.id() != id) continue;
        auto* rec = out.add_accounts();
        *rec->mutable_info() = a.info;
        *rec->mutable_trading() = a.trading;
        rec->set_balance(a.balance);
        rec->set_usage_day(a.usageDay);
        rec->set_highest_usage(a.highestUsage);
      }
    }
    for (const auto id : changedOrders) {
      auto it = orders.find(id);
      if (it == orders.end()) continue;
      auto* rec = out.add_orders();
      *rec->mutable_order() = it->second.order;
      rec->set_frozen_margin_per_lot(it->second.frozenPerLot);
    }
    for (const auto& key : changedPositions) {
      auto it = positions.find(key);
      if (it != positions.end()) {
        *out.add_positions() = it->second.position;
      } else {
        auto* gone = out.add_removed_positions();
        gone->set_investor_id(std::get<0>(key));
        gone->set_instrument_id(std::get<1>(key));
        gone->set_direction(std::get<2>(key));
      }
    }
    for (auto i = keptJournal; i < journal.size(); ++i) *out.add_journal() = journal[i];
    for (auto i = keptApplications; i < applications.size(); ++i) *out.add_applications() = applications[i];
    for (auto i = keptBizLogs; i < bizLogs.size(); ++i) *out.add_biz_logs() = bizLogs[i];
    for (auto u : newUsers) out.add_users(u);
    for (const auto& key : changedCards) addCard(out, key, bankCards.at(key));
    for (auto i = keptTransfers; i < bankTransfers.size(); ++i) *out.add_bank_transfers() = bankTransfers[i];
    for (auto i = keptDayEnds; i < dayEnds.size(); ++i) *out.add_day_ends() = dayEnds[i];
    return out;
  }

  void forgetChanges() {
    dirty = false;
    changedAccounts.clear();
    changedOrders.clear();
    changedPositions.clear();
    newUsers.clear();
    changedCards.clear();
    keepCounts();
  }

  // Appends what changed to the journal; the caller waits for it to reach the disk once it
  // has let go of the book (`TradingBook::Access`). The cost does not grow with the book.
  // False when it could not be written: the book is then back to what its files hold, without
  // the change, and whatever the caller held of it is gone. The change must be refused.
  bool saveIfDirty() {
    if (!dirty) return true;
    if (options.dataDir.empty()) {
      forgetChanges();
      return true;
    }
    if (!unusable.empty() || !changes) {
      rollBack();
      return false;
    }
    const std::string record = change().SerializeAsString();
    std::string error;
    if (changes->append(record, &error) == 0) {
      report(error + "; changes are refused while it cannot be written, and the book stays as last kept");
      rollBack();
      return false;
    }
    forgetChanges();
    if (changes->snapshotDue()) writeSnapshot();
    return true;
  }

  // Folds the journal into a new snapshot and empties it.
  void writeSnapshot() {
    if (!changes || !unusable.empty()) return;
    book::State out = snapshot();
    out.set_journal_seq(static_cast<std::int64_t>(changes->lastSeq()));
    std::string error;
    if (!writeSnapshotMessage(*changes, out, "the book", &error)) report(error);
  }
};

// ---------------------------------------------------------------------------------------

// The book's lock; letting go of it waits until every change made so far is on disk, so no
// answer tells of a change a crash could still lose. Concurrent callers share one flush.
class TradingBook::Access {
 public:
  explicit Access(const TradingBook& book) : book_(book) {
    book_.mutex_.lock();
    journal_ = book_.state_->changes.get();  // kept for the book's life
  }
  ~Access() { release(); }
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;

  // Lets go of the book and waits for the flush; false when it failed, and the change the caller
  // made may be lost: it must not be answered as done. Nothing of the book may be used after it.
  bool release() {
    if (released_) return flushed_;
    released_ = true;
    book_.mutex_.unlock();
    std::string error;
    if (journal_ && !journal_->sync(&error)) {
      std::lock_guard lock(book_.mutex_);
      book_.state_->flushFailed = true;
      book_.state_->report(error + "; changes since the last flush may be lost, and no more changes are taken");
      flushed_ = false;
    }
    return flushed_;
  }

 private:
  const TradingBook& book_;
  SnapshotJournal* journal_ = nullptr;
  bool released_ = false;
  bool flushed_ = true;
};

TradingBook::TradingBook(const MarketFeed& market, BookOptions options)
    : state_(std::make_unique<State>(market, std::move(options))) {
  state_->load();
}

// A clean stop leaves the whole book in the snapshot and an empty journal. A book that changed
// nothing writes nothing: a gateway that did not get as far as serving leaves its folder as it was.
TradingBook::~TradingBook() {
  std::lock_guard lock(mutex_);
  auto& s = *state_;
  if (s.changes && !s.flushFailed && s.changes->lastSeq() > s.openedSeq && s.changes->bytes() > 0) s.writeSnapshot();
}

std::string TradingBook::storageError() const {
  Access lock(*this);
  return state_->storageError;
}

std::string TradingBook::unusable() const {
  Access lock(*this);
  return state_->unusable;
}

std::int64_t TradingBook::highestUserId() const {
  Access lock(*this);
  const auto& s = *state_;
  std::int64_t highest = s.users.empty() ? 0 : *s.users.rbegin();
  for (const auto& a : s.accounts) highest = std::max(highest, a.info.userid());
  for (const auto& a : s.applications) highest = std::max(highest, a.userid());
  for (const auto& [id, o] : s.orders) highest = std::max(highest, o.order.userid());
  return highest;
}

std::string_view TradingBook::brokerName(std::uint32_t selector) {
  for (const auto& b : kBrokers)
    if (b.selector == selector) return b.name;
  return {};
}

std::vector<db::UserAccountTradingInfo> TradingBook::accounts(std::int64_t userId) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.saveIfDirty();  // the accounts as kept: none for a new user whose accounts could not be kept
  std::vector<db::UserAccountTradingInfo> out;
  for (const auto& a : s.accounts)
    if (a.info.userid() == userId && a.info.accounttype() == 1) out.push_back(a.info);
  for (const auto& a : s.accounts)
    if (a.info.userid() == userId && a.info.accounttype() != 1) out.push_back(a.info);
  return out;
}

adm::UserInstrumentTradingListRsp TradingBook::tradingRecords(std::int64_t userId,
                                                              const adm::UserInstrumentTradingListReq& req) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.saveIfDirty();
  std::vector<db::InstrumentTrading> all;
  for (const auto& a : s.accounts) {
    const auto& t = a.trading;
    if (a.info.userid() != userId) continue;
    if (req.tradingid() != 0 && t.id() != req.tradingid()) continue;
    if (!req.investorid().empty() && t.investorid() != req.investorid()) continue;
    if (req.tradertype() != 0 && t.tradertype() != req.tradertype()) continue;
    if (req.status() != 0 && t.status() != req.status()) continue;
    all.push_back(t);
  }
  adm::UserInstrumentTradingListRsp rsp;
  for (auto& t : page(all, req.offset(), req.wantnum())) *rsp.add_infolist() = std::move(t);
  rsp.set_total(static_cast<std::int64_t>(all.size()));
  return rsp;
}

relay::UserLoginRsp TradingBook::brokerLogin(std::int64_t userId, const relay::UserLoginReq& req,
                                             std::uint32_t selector) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  relay::UserLoginRsp rsp;
  auto refuse = [&](std::int32_t code, std::string_view text) {
    rsp.set_retcode(code);
    rsp.set_retmsg(std::string(text));
    return rsp;
  };
  if (!s.saveIfDirty()) return refuse(kLoginNotKept, book_text::kNotKept);
  const auto name = brokerName(selector);
  if (name.empty()) return refuse(3, book_text::kWrongRelay);
  if (req.deviceinfo().systeminfo().empty()) return refuse(1, book_text::kNoTerminalInfo);
  const bool passwordRight = sameSecret(req.password(), s.options.brokerPassword);
  auto* existing = s.account(req.investorid());
  // A simulated account answers like a wrong password: it is no fund account at a broker.
  if (!passwordRight || blank(req.investorid()) || (existing && existing->info.accounttype() != 2))
    return refuse(2, book_text::kWrongPassword);
  // Only the password's holder learns that someone else holds the account.
  const bool keptForDemo = s.options.demoUserId != 0 && userId != s.options.demoUserId &&
                           req.investorid() == kDemoRealInvestor && !s.users.count(s.options.demoUserId);
  if (keptForDemo || (existing && existing->info.userid() != 0 && existing->info.userid() != userId))
    return refuse(2, book_text::kLinkedElsewhere);
  if (existing && existing->info.userid() != userId) s.bind(*existing, userId);
  if (existing) {
    existing->info.set_ctprelaybigcmd(selector);
    existing->info.set_label(std::string(name));
    existing->trading.set_lable(std::string(name));
    s.changedAccounts.insert(existing->info.id());
    s.dirty = true;
  } else {
    s.addAccount(userId, req.investorid(), 2, std::string(name), selector, kRealStartBalance);
  }
  if (!s.saveIfDirty() || !lock.release()) return refuse(kLoginNotKept, book_text::kNotKept);
  rsp.set_retcode(0);
  rsp.set_retmsg(std::string(book_text::kLoggedIn));
  return rsp;
}

bool TradingBook::releaseBrokerAccounts(std::int64_t userId) {
  Access lock(*this);
  auto& s = *state_;
  if (!s.saveIfDirty()) return false;
  for (auto& a : s.accounts) {
    if (a.info.userid() != userId || a.info.accounttype() != 2) continue;
    a.info.set_userid(0);
    a.trading.set_adminid(0);
    s.changedAccounts.insert(a.info.id());
    s.dirty = true;
  }
  return s.saveIfDirty() && lock.release();
}

std::optional<std::string> TradingBook::checkRelay(std::int64_t userId, const std::string& investorId,
                                                   std::uint32_t selector) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  if (!s.saveIfDirty()) return std::string(book_text::kNotKept);
  auto* a = s.usersAccount(userId, investorId);
  if (!a) return std::string(book_text::kNoAccount);
  if (a->info.ctprelaybigcmd() != static_cast<std::int64_t>(selector)) return std::string(book_text::kWrongRelay);
  return std::nullopt;
}

BookAnswer<std::int64_t> TradingBook::act(std::int64_t userId, const act::OrderActionReq& req,
                                          const std::string& serverAddr) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  BookAnswer<std::int64_t> answer;
  auto refuse = [&](std::string_view text) {
    ++s.counts.refused;
    answer.error = std::string(text);
    return answer;
  };
  // Kept before the action: what it is checked against is what a restart finds.
  auto notKeptAction = [&] {
    ++s.counts.refused;
    return notKept<std::int64_t>();
  };
  if (!s.saveIfDirty()) return notKeptAction();

  if (req.ordertype() == act::ORDER_TYPE_CANCEL) {
    auto found = s.orders.find(req.orderid());
    if (found == s.orders.end() || found->second.order.userid() != userId) return refuse(book_text::kNoOrder);
    auto& o = found->second;
    auto* a = s.account(o.order.investorid());
    if (!a || serverAddr != a->trading.serveraddr() || (req.tradingid() != 0 && req.tradingid() != o.order.tradingid()))
      return refuse(book_text::kWrongRoute);
    if (!workingOrder(o.order.status())) return refuse(book_text::kNotCancellable);
    const double left = remaining(o.order);
    s.unindex(o);
    if (isOpen(o.order)) {
      a->frozenMargin = std::max(0.0, cents(a->frozenMargin - o.frozenPerLot * left));
    } else {
      const int direction = o.order.buydirection() == 0 ? 0 : 1;
      if (auto* p = s.position(o.order.investorid(), o.order.instrumentid(), direction)) {
        p->reserved -= left;
        s.dropIfEmpty(o.order.investorid(), o.order.instrumentid(), direction);
      }
    }
    o.order.set_status(5);
    o.order.set_ordervolumetotal(0);
    o.order.set_dateupdated(exchangeText(s.now()));
    s.changedOrders.insert(o.order.id());
    s.dirty = true;
    const std::int64_t cancelled = o.order.id();
    if (!s.saveIfDirty()) return notKeptAction();
    ++s.counts.cancelled;
    if (!lock.release()) return notKept<std::int64_t>();
    answer.value = cancelled;
    return answer;
  }
  if (req.ordertype() != act::ORDER_TYPE_OPEN && req.ordertype() != act::ORDER_TYPE_CLOSE)
    return refuse(book_text::kUnsupportedAction);

  auto* a = s.usersAccount(userId, req.investorid());
  if (!a) return refuse(book_text::kNoAccount);
  if (serverAddr != a->trading.serveraddr() || (req.tradingid() != 0 && req.tradingid() != a->trading.id()))
    return refuse(book_text::kWrongRoute);
  const auto instrument = s.market.instrument(req.exchangeid(), req.instrumentid());
  if (!instrument || req.instrumentid().empty()) return refuse(book_text::kUnknownInstrument);
  if (instrument->productClass == gateway::kProductClassSpot) return refuse(book_text::kNotTradable);
  // Buy or sell (for a close, the held position's long or short): anything else is no order.
  if (req.buydirection() != 0 && req.buydirection() != 1) return refuse(book_text::kBadDirection);
  const double volume = req.ordervolume();
  if (!std::isfinite(volume) || volume < 1 || volume != std::floor(volume)) return refuse(book_text::kBadVolume);
  const double price = req.orderprice();
  if (!std::isfinite(price) || !(price > 0)) return refuse(book_text::kBadPrice);
  if (const auto quote = s.market.quote(*instrument)) {
    if ((quote->upperLimit > 0 && price > quote->upperLimit + kPriceEpsilon) ||
        (quote->lowerLimit > 0 && price < quote->lowerLimit - kPriceEpsilon))
      return refuse(book_text::kOutsideLimits);
  }
  if (instrument->priceTick > 0) {
    const double steps = price / instrument->priceTick;
    if (std::abs(steps - std::round(steps)) > 1e-6) return refuse(book_text::kOffTick);
  }
  const int direction = req.buydirection();
  const bool open = req.ordertype() == act::ORDER_TYPE_OPEN;
  double perLot = 0;
  if (open) {
    perLot = s.frozenPerLot(a->info.investorid(), *instrument, direction, price);
    if (perLot * volume > s.available(*a) + kPriceEpsilon) return refuse(book_text::kNoFunds);
  } else {
    auto* p = s.position(a->info.investorid(), instrument->instrumentId, direction);
    if (!p || p->position.totalposition() - p->reserved < volume) return refuse(book_text::kNoCloseQuantity);
    p->reserved += volume;
  }
  if (open) a->frozenMargin = cents(a->frozenMargin + perLot * volume);

  State::OrderRec o;
  auto& order = o.order;
  const auto at = s.now();
  order.set_id(s.newId());
  order.set_tradingid(a->trading.id());
  order.set_userid(userId);
  order.set_instrumentid(instrument->instrumentId);
  order.set_investorid(a->info.investorid());
  order.set_buydirection(direction);
  order.set_ordertype(req.ordertype());
  order.set_orderprice(price);
  order.set_ordervolume(volume);
  order.set_ordervolumetotal(volume);
  order.set_exchangeid(instrument->exchangeId);
  order.set_ordersysid(std::to_string(order.id()));
  order.set_status(6);
  order.set_datecreated(exchangeText(at));
  order.set_dateupdated(exchangeText(at));
  order.set_ticktimestamp(at / 1000);
  o.frozenPerLot = perLot;
  s.changedOrders.insert(order.id());
  auto& stored = s.orders[order.id()] = std::move(o);
  s.index(stored);
  s.match(instrument->instrumentId);
  if (stored.order.status() == 6) stored.order.set_status(1);
  const std::int64_t placed = stored.order.id();
  if (!s.saveIfDirty()) return notKeptAction();
  ++s.counts.accepted;
  if (!lock.release()) return notKept<std::int64_t>();
  answer.value = placed;
  return answer;
}

adm::InvestorOrderListRsp TradingBook::orders(std::int64_t userId, const adm::InvestorOrderListReq& req) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  s.saveIfDirty();  // the orders as kept
  std::vector<db::Order> matching;
  for (auto it = s.orders.rbegin(); it != s.orders.rend(); ++it) {
    const auto& o = it->second.order;
    if (o.userid() != userId) continue;
    if (req.tradingid() != 0 && o.tradingid() != req.tradingid()) continue;
    if (!listedBy(o, req)) continue;
    matching.push_back(o);
  }
  return orderListPage(matching, req);
}

BookAnswer<std::vector<TradingBook::Fill>> TradingBook::fills(std::int64_t userId) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  if (!s.saveIfDirty()) return notKept<std::vector<Fill>>();
  BookAnswer<std::vector<Fill>> answer;
  std::map<std::int64_t, double> traded;  // by order, what its fills so far traded
  for (const auto& row : s.journal) {
    // Every fill charges the commission of what it traded, in a row of its own tied to the order.
    if (row.remark() != book_text::kCommission || row.orderid() == 0) continue;
    const auto found = s.orders.find(row.orderid());
    if (found == s.orders.end() || found->second.order.userid() != userId) continue;
    const auto& order = found->second.order;
    Fill fill;
    fill.id = row.id();
    fill.atSec = row.datecreated();
    fill.order = order;
    fill.lots = std::round(row.fee() / kCommissionPerLot);
    fill.tradedSoFar = traded[order.id()] += fill.lots;
    fill.bought = executionSide(order) == 0;
    fill.opening = isOpen(order);
    answer.value.push_back(std::move(fill));
  }
  return answer;
}

BookAnswer<adm::GetInvestorPositionV2Rsp> TradingBook::positions(std::int64_t userId,
                                                                 const adm::GetInvestorPositionV2Req& req) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  if (!s.saveIfDirty()) return notKept<adm::GetInvestorPositionV2Rsp>();
  BookAnswer<adm::GetInvestorPositionV2Rsp> answer;
  auto* a = s.usersAccount(userId, req.investorid());
  if (!a) {
    answer.error = std::string(book_text::kNoAccount);
    return answer;
  }
  std::vector<const State::PositionRec*> held;
  for (const auto& [key, p] : s.positions)
    if (std::get<0>(key) == a->info.investorid() && p.position.totalposition() > 0) held.push_back(&p);
  std::sort(held.begin(), held.end(), [](auto* x, auto* y) { return x->position.id() < y->position.id(); });
  std::vector<db::InvestorPositionV2> rows;
  for (const auto* p : held) {
    auto row = p->position;
    const auto instrument = s.instrumentOf(row.exchangeid(), row.instrumentid());
    const double lots = row.totalposition();
    const double last = s.markPrice(instrument, row.openavgprice());
    const double sign = row.posidirection() == 0 ? 1 : -1;
    const double diff = (last - row.openavgprice()) * sign;
    const double profit = cents(diff * instrument.volumeMultiple * lots);
    const int direction = row.posidirection() == 0 ? 0 : 1;
    const double margin = cents(s.heldMargin(a->info.investorid(), instrument, direction, last, lots));
    row.set_availableqty(lots - p->reserved);
    row.set_profitpricediff(diff);
    // Positions are marked against their open average: the book settles no days.
    row.set_tickprofit(profit);
    row.set_marketprofit(profit);
    row.set_marginamt(margin);
    row.set_marketvalue(cents(last * instrument.volumeMultiple * lots));
    // The floating profit as a share of what the position put up: the premium paid for a bought
    // option, the margin it holds otherwise.
    const double stake =
        instrument.option && direction == 0 ? row.openavgprice() * instrument.volumeMultiple * lots : margin;
    row.set_profitratio(stake > 0 ? profit / stake : 0);
    rows.push_back(std::move(row));
  }
  for (auto& row : page(rows, req.offset(), req.wantnum())) *answer.value.add_positionlist() = std::move(row);
  answer.value.set_total(static_cast<std::int64_t>(rows.size()));
  return answer;
}

BookAnswer<tr::InvestorStatInfo> TradingBook::investorStat(std::int64_t userId, const std::string& investorId) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  BookAnswer<tr::InvestorStatInfo> answer;
  auto* a = s.usersAccount(userId, investorId);
  if (!a) {
    if (!s.saveIfDirty()) return notKept<tr::InvestorStatInfo>();
    answer.error = std::string(book_text::kNoAccount);
    return answer;
  }
  // The usage answered is one the day reached: kept before it is answered.
  const auto f = s.funds(*a);
  s.noteUsage(*a, s.today(), f);
  const double equity = State::equityOf(*a, f);
  answer.value.set_investorid(investorId);
  answer.value.set_currentequity(equity);
  answer.value.set_positionprofit(f.positionProfit);
  answer.value.set_availableamt(State::availableOf(*a, f));
  answer.value.set_amtusagerate(State::usageOf(f.margin, equity));
  if (!s.saveIfDirty()) return notKept<tr::InvestorStatInfo>();
  return answer;
}

BookAnswer<tr::GetInvestorBalanceDetailListRsp> TradingBook::balanceDetails(
    std::int64_t userId, const tr::GetInvestorBalanceDetailListReq& req) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  if (!s.saveIfDirty()) return notKept<tr::GetInvestorBalanceDetailListRsp>();
  BookAnswer<tr::GetInvestorBalanceDetailListRsp> answer;
  if (!s.usersAccount(userId, req.investorid())) {
    answer.error = std::string(book_text::kNoAccount);
  } else {
    std::vector<bal::BalanceDetail> rows;
    for (auto it = s.journal.rbegin(); it != s.journal.rend(); ++it)
      if (it->investorid() == req.investorid()) rows.push_back(*it);
    for (auto& row : page(rows, req.offset(), req.wantnum())) *answer.value.add_infolist() = std::move(row);
    answer.value.set_total(static_cast<std::int64_t>(rows.size()));
  }
  return answer;
}

BookAnswer<TradingBook::AccountReport> TradingBook::report(std::int64_t userId, const std::string& investorId) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  auto* a = s.usersAccount(userId, investorId);
  if (a) s.noteUsage(*a);
  if (!s.saveIfDirty()) return notKept<AccountReport>();
  BookAnswer<AccountReport> answer;
  if (a)
    answer.value = s.report(*a);
  else
    answer.error = std::string(book_text::kNoAccount);
  return answer;
}

BookAnswer<std::vector<TradingBook::AccountReport>> TradingBook::reports(std::int64_t userId,
                                                                         std::int32_t accountType) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  for (auto& a : s.accounts)
    if (a.info.userid() == userId && a.info.accounttype() == accountType) s.noteUsage(a);
  if (!s.saveIfDirty()) return notKept<std::vector<AccountReport>>();
  BookAnswer<std::vector<AccountReport>> answer;
  for (const auto& a : s.accounts)
    if (a.info.userid() == userId && a.info.accounttype() == accountType) answer.value.push_back(s.report(a));
  return answer;
}

void TradingBook::matchInstrument(const std::string& instrumentId) {
  Access lock(*this);
  state_->endDays();
  state_->match(instrumentId);
  state_->saveIfDirty();
}

void TradingBook::catchUp() {
  Access lock(*this);
  state_->catchUp();
  state_->saveIfDirty();
}

bool TradingBook::seedPositions(std::int64_t userId, const std::string& investorId, int count, double price,
                                const std::string& prefix) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  if (!s.saveIfDirty()) return false;
  auto* a = s.usersAccount(userId, investorId);
  if (!a) return false;
  for (int i = 1; i <= count; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%04d", i);
    auto& p = s.openPosition(*a, s.instrumentOf({}, prefix + code), 0);
    p.position.set_openavgprice(price);
    p.position.set_totalposition(p.position.totalposition() + 1);
  }
  s.dirty = true;
  return s.saveIfDirty() && lock.release();
}

ActionCounts TradingBook::actionCounts() const {
  Access lock(*this);
  return state_->counts;
}

bool TradingBook::fundPasswordMatches(std::string_view typed) const {
  Access lock(*this);
  return sameSecret(typed, state_->options.brokerPassword);
}

BookAnswer<double> TradingBook::moveFunds(std::int64_t userId, const std::string& investorId, double amount) {
  return transfer(userId, investorId, amount, nullptr);
}

BookAnswer<double> TradingBook::bankTransfer(std::int64_t userId, const std::string& investorId, double amount,
                                             goproto::quant::ctp_data::CThostFtdcTransferSerialField record) {
  return transfer(userId, investorId, amount, &record);
}

BookAnswer<double> TradingBook::transfer(std::int64_t userId, const std::string& investorId, double amount,
                                         const goproto::quant::ctp_data::CThostFtdcTransferSerialField* cardRecord) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  s.catchUp();
  if (!s.saveIfDirty()) return notKept<double>();
  BookAnswer<double> answer;
  auto* a = s.usersAccount(userId, investorId);
  auto card = s.bankCards.find({userId, investorId});
  if (!a || (cardRecord && card == s.bankCards.end())) {
    answer.error = std::string(book_text::kNoAccount);
    return answer;
  }
  if (amount < 0 && s.available(*a) + kPriceEpsilon < -amount) {
    answer.error = std::string(book_text::kNoFunds);
    return answer;
  }
  s.addJournal(*a, 0, cents(amount), amount > 0 ? book_text::kBankIn : book_text::kBankOut, s.now());
  s.noteUsage(*a);
  s.dirty = true;
  if (cardRecord) {
    card->second = cents(card->second - amount);
    s.changedCards.insert(card->first);
    s.addCardRecord(userId, *cardRecord);
  }
  const double balance = a->balance;
  if (!s.saveIfDirty() || !lock.release()) return notKept<double>();
  answer.value = balance;
  return answer;
}

std::optional<TradingBook::BankCard> TradingBook::bankCard(std::int64_t userId, const std::string& investorId) {
  Access lock(*this);
  return state_->card(userId, investorId);
}

BookAnswer<TradingBook::BankCard> TradingBook::openBankCard(
    std::int64_t userId, const std::string& investorId, double balance,
    std::vector<goproto::quant::ctp_data::CThostFtdcTransferSerialField> records) {
  Access lock(*this);
  auto& s = *state_;
  if (!s.saveIfDirty()) return notKept<BankCard>();
  if (!s.bankCards.count({userId, investorId})) {
    s.bankCards[{userId, investorId}] = cents(balance);
    s.changedCards.insert({userId, investorId});
    for (auto& record : records) s.addCardRecord(userId, std::move(record));
    s.dirty = true;
  }
  BookAnswer<BankCard> answer;
  answer.value = *s.card(userId, investorId);
  if (!s.saveIfDirty() || !lock.release()) return notKept<BankCard>();
  return answer;
}

namespace {

// The statement is read in a fixed-width font, where a Chinese character takes two columns: its
// columns are padded by what they take on screen, not by their bytes.
bool wideCharacter(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::size_t screenColumns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = bytes == 1 ? lead : lead & (0x3F >> (bytes - 1));
    for (std::size_t n = 1; n < bytes && k + n < text.size(); ++n)
      c = (c << 6) | (static_cast<unsigned char>(text[k + n]) & 0x3F);
    columns += wideCharacter(c) ? 2 : 1;
    k += bytes;
  }
  return columns;
}

// One cell of a statement line: its text, the columns it fills, figures to the right.
struct StatementCell {
  std::string text;
  std::size_t columns;
  bool right = false;
};

// The cells side by side, a blank between each two, so that a text as wide as its column still
// stands apart from the next.
std::string statementLine(std::initializer_list<StatementCell> cells) {
  std::string line;
  for (const auto& cell : cells) {
    if (!line.empty()) line += ' ';
    const std::size_t used = screenColumns(cell.text);
    const std::string fill(cell.columns > used ? cell.columns - used : 0, ' ');
    line += cell.right ? fill + cell.text : cell.text + fill;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string statementAmount(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", amount);
  return text;
}

// The decimals a price is quoted in: those of its instrument's tick (0.0001 gives 4, 1 gives 0), or,
// for an instrument the market no longer lists, those the price itself needs, up to six.
std::string statementPrice(double price, double tick) {
  constexpr int kMostDecimals = 6;
  const double step = tick > 0 ? tick : price;
  int decimals = 0;
  for (double scaled = step; decimals < kMostDecimals && std::abs(scaled - std::round(scaled)) > 1e-6 * scaled;
       scaled *= 10)
    ++decimals;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, price);
  return text;
}

}  // namespace

BookAnswer<std::vector<std::string>> TradingBook::statement(std::int64_t userId, const std::string& investorId,
                                                            std::int64_t day) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  if (!s.saveIfDirty()) return notKept<std::vector<std::string>>();
  BookAnswer<std::vector<std::string>> answer;
  const auto* account = s.usersAccount(userId, investorId);
  if (!account) {
    answer.error = std::string(book_text::kNoAccount);
    return answer;
  }
  if (day == 0) {
    for (const auto& row : s.journal)
      if (row.investorid() == investorId) day = std::max(day, exchangeDay(row.datecreated()));
  }
  // The balance at the start of the day: before the first movement on that day or later, or as it
  // stands when nothing has moved since. Every change of a balance after its opening is a row.
  std::optional<double> opening;
  double inOut = 0;
  double closeProfit = 0;
  double premiums = 0;
  double fees = 0;
  std::vector<const bal::BalanceDetail*> rows;
  for (const auto& row : s.journal) {
    if (row.investorid() != investorId) continue;
    const std::int64_t rowDay = exchangeDay(row.datecreated());
    if (rowDay >= day && !opening) opening = cents(row.balance() - row.amount());
    if (rowDay != day) continue;
    rows.push_back(&row);
    if (row.remark() == book_text::kCloseProfit)
      closeProfit += row.amount();
    else if (row.remark() == book_text::kPremium)
      premiums += row.amount();
    else if (row.remark() == book_text::kCommission)
      fees += row.fee();
    else
      inOut += row.amount();
  }
  std::vector<const db::Order*> trades;
  for (const auto& [id, o] : s.orders)
    if (o.order.investorid() == investorId && o.order.ordertradedvolume() > 0 &&
        dayOfText(o.order.dateupdated()) == day)
      trades.push_back(&o.order);
  if (rows.empty() && trades.empty()) return answer;

  const double start = opening.value_or(account->balance);
  const double closing = rows.empty() ? start : rows.back()->balance();
  std::string funds = statementLine({{"客户号", 8}, {investorId, 16}, {"日期", 6}, {std::to_string(day), 8}}) + "\n";
  funds += "资金状况\n";
  const std::pair<const char*, double> figures[] = {{"期初结存", start},
                                                    {"出入金", cents(inOut)},
                                                    {"平仓盈亏", cents(closeProfit)},
                                                    {"权利金收支", cents(premiums)},
                                                    {"手续费", cents(fees)},
                                                    {"期末结存", closing}};
  for (std::size_t k = 0; k < std::size(figures); ++k)
    funds +=
        (k > 0 ? "\n" : "") + statementLine({{figures[k].first, 12}, {statementAmount(figures[k].second), 18, true}});

  // Widths that an option's code fits in (IO2606-C-4000 and the like).
  constexpr std::size_t kCode = 14, kWord = 4, kPrice = 12, kLots = 6, kFee = 10;
  std::string traded = "成交记录\n";
  traded += statementLine({{"合约", kCode},
                           {"买卖", kWord},
                           {"开平", kWord},
                           {"成交价", kPrice, true},
                           {"手数", kLots, true},
                           {"手续费", kFee, true}});
  for (const auto* o : trades) {
    char lots[32];
    std::snprintf(lots, sizeof lots, "%.0f", o->ordertradedvolume());
    const std::string price =
        statementPrice(o->pricetraded(), s.instrumentOf(o->exchangeid(), o->instrumentid()).priceTick);
    traded += "\n" + statementLine({{o->instrumentid(), kCode},
                                    {executionSide(*o) == 0 ? "买" : "卖", kWord},
                                    {isOpen(*o) ? "开" : "平", kWord},
                                    {price, kPrice, true},
                                    {lots, kLots, true},
                                    {statementAmount(o->commission()), kFee, true}});
  }

  constexpr std::size_t kTime = 19, kRemark = 10, kAmount = 14, kBalance = 16;
  std::string journal = "资金明细\n";
  journal += statementLine({{"时间", kTime}, {"摘要", kRemark}, {"发生额", kAmount, true}, {"余额", kBalance, true}});
  for (const auto* row : rows)
    journal += "\n" + statementLine({{exchangeText(row->datecreated() * 1000), kTime},
                                     {row->remark(), kRemark},
                                     {statementAmount(row->amount()), kAmount, true},
                                     {statementAmount(row->balance()), kBalance, true}});
  answer.value = {std::move(funds), std::move(traded), std::move(journal)};
  return answer;
}

std::vector<db::BrokerInfo> TradingBook::brokers() {
  std::vector<db::BrokerInfo> out;
  std::int64_t id = 1;
  for (const auto& b : kBrokers) {
    db::BrokerInfo info;
    info.set_id(id++);
    info.set_brokerid(std::string(b.id));
    info.set_brokername(std::string(b.name));
    out.push_back(std::move(info));
  }
  return out;
}

BookAnswer<bool> TradingBook::applyForAccount(std::int64_t userId, const db::AccountOpenApply& apply) {
  Access lock(*this);
  auto& s = *state_;
  BookAnswer<bool> answer;
  const Broker* broker = nullptr;
  for (const auto& b : kBrokers)
    if (b.id == apply.brokerid()) broker = &b;
  if (!broker) {
    answer.error = std::string(book_text::kUnknownBroker);
    return answer;
  }
  db::AccountOpenApply stored;
  stored.set_id(s.newId());
  stored.set_userid(userId);
  stored.set_userphone(apply.userphone());
  stored.set_brokerid(std::string(broker->id));
  stored.set_brokername(std::string(broker->name));
  stored.set_updatetime(s.now() / 1000);
  s.applications.push_back(std::move(stored));
  if (!s.saveIfDirty() || !lock.release()) return notKept<bool>();
  answer.value = true;
  return answer;
}

std::vector<db::AccountOpenApply> TradingBook::applications(std::int64_t userId) {
  Access lock(*this);
  std::vector<db::AccountOpenApply> out;
  for (const auto& a : state_->applications)
    if (a.userid() == userId) out.push_back(a);
  return out;
}

BookAnswer<bool> TradingBook::commitBizLog(std::int64_t userId, const adm::CommitAppBizLogReq& req) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  if (!s.saveIfDirty()) return notKept<bool>();
  BookAnswer<bool> answer;
  if (!s.usersAccount(userId, req.investorid())) {
    answer.error = std::string(book_text::kNoAccount);
    return answer;
  }
  db::AppBizLogInfo entry;
  entry.set_logtime(s.now() / 1000);
  entry.set_logtype(req.logtype());
  entry.set_userid(userId);
  entry.set_investorid(req.investorid());
  entry.set_summary(req.summary());
  entry.set_title(req.title());
  s.bizLogs.push_back(std::move(entry));
  s.dirty = true;
  if (!s.saveIfDirty() || !lock.release()) return notKept<bool>();
  answer.value = true;
  return answer;
}

BookAnswer<std::vector<db::AppBizLogInfo>> TradingBook::bizLogs(std::int64_t userId, const adm::GetAppBizLogReq& req) {
  Access lock(*this);
  auto& s = *state_;
  s.ensureUser(userId);
  if (!s.saveIfDirty()) return notKept<std::vector<db::AppBizLogInfo>>();
  BookAnswer<std::vector<db::AppBizLogInfo>> answer;
  if (!s.usersAccount(userId, req.investorid())) {
    answer.error = std::string(book_text::kNoAccount);
  } else {
    for (const auto& entry : s.bizLogs)
      if (entry.investorid() == req.investorid() && exchangeDay(entry.logtime()) == req.logdate())
        answer.value.push_back(entry);
  }
  return answer;
}

}  // namespace velkan::local_gateway::sim
