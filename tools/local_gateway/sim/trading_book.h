#pragma once
// The simulated broker book behind the local gateway's trading services: every user's
// trading accounts (a simulated one for everybody, a seeded real one for the demo user,
// and real ones bound by broker logins), their orders, positions, money and balance
// journal, the brokers' account-opening applications and the accounts' business logs.
// It does not depend on Qt or gRPC; the services translate envelopes into calls here.
//
// Quotes, instruments and the time come from a `MarketFeed`, so that the book trades
// on the same market the quote services show (and tests can script one).
//
// Orders:
// - The accounts are futures accounts: they trade futures and options, and refuse the spot
//   instrument an ETF option is written on (kNotTradable), opens and closes alike.
// - An accepted order starts in status 6 and is matched at once: a buy fills at ask1
//   when its price is at or above ask1, a sell at bid1 when its price is at or below
//   bid1, each up to the volume left at that level of the current quote; what is left
//   rests in status 1 (nothing traded) or 2 (partly traded), and status 0 means all
//   traded. Resting orders are matched again whenever the quote of their instrument
//   moves (`matchInstrument`, or `catchUp` for every instrument with resting orders;
//   every query catches up first). A new quote brings fresh level volumes; the same
//   quote seen again does not.
// - buyDirection means the same for a close as for an open: the position's direction
//   (0 long, 1 short). So a close with buyDirection d closes the position of direction
//   d, and trades on the other side of the market: a long is closed by a sale (matched
//   against bid1), a short by a purchase (matched against ask1). Any other direction is
//   refused (kBadDirection), as is a volume that is no whole number from 1 or a price that
//   is no number above 0.
// - Opening freezes the order's margin (price × multiple × ratio per lot) until it
//   trades or is cancelled; closing reserves the quantity it closes, so the position's
//   available quantity is its total minus what resting closes hold.
// - Every traded lot costs a commission of 3 元 (opens and closes alike). A close
//   realises (price − open average) × multiple × lots on a long, the negative on a
//   short. Both change the balance and add a journal row ("手续费", "平仓盈亏").
// - Options trade for their premium: a purchase pays price × multiple per lot, a sale
//   receives it, each as a journal row ("权利金"), and that is all a close realises. A
//   bought option holds no margin (opening it freezes the premium); a sold one freezes and
//   holds the seller's margin of its product class (option_margin.h), the rule the order
//   form estimates it with, at the order's price or the last.
// - Cancelling is allowed in statuses 1 to 4 and 6; it moves the order to 5 and
//   releases what it froze or reserved.
//
// Days of an account, at the exchanges (UTC+8), from the one it opened on (or received its first
// money on): when a day has ended, the book keeps the account as it ended, its equity with the
// positions marked at the day's last price and the margin they held. It does so before it takes
// anything on a later day, so that each day ends with what it held; a day that ended while the
// gateway was stopped ends the same way at the next start. What a day made:
//   profit of a day = equity at its end − equity at the day before's end (for the first day, what
//                     the account opened with) − money moved in that day + money moved out
// and today's is the same with the equity now. Money moved is every journal row but commission,
// close profit and premiums.
//
// Funds of an account, with positions marked at the last price:
//   position profit = Σ (last − open average) × multiple × lots (negated for shorts)
//   margin          = Σ last × multiple × ratio × lots of futures, the seller's margin of
//                     sold options
//   option value    = Σ last × multiple × lots of options (negated for sold ones)
//   equity          = balance + position profit of futures + option value
//   available       = balance + position profit of futures − margin − frozen margin
//   usage rate      = margin / equity (0 while equity is not above 0)
// Money is kept to the cent. The highest usage rate of each day is kept too, as the book saw it:
// after each fill and transfer, whenever the account's figures are answered, and at the day's end.
//
// Thread-safe: one lock around everything, so gRPC threads may call in at once. A change is
// appended to the journal under the lock and flushed to disk after it, one flush serving every
// caller waiting then; the journal is folded into a new snapshot now and then, and at a clean
// stop of a book that changed. A change that cannot be written or flushed is refused (the
// answer's `notKept`, kNotKept), never answered as done: the book goes back to what its files
// hold. Each storage problem is said once on the error output.
//
// Times are the exchanges' (UTC+8) whatever the machine's zone: order texts, the days of
// statements and business logs, the time of a fund record all read on one clock.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/balance/balance.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/divozi_relay/divozi_relay.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "goproto/quant/velkan/velkan.pb.h"

namespace velkan::local_gateway::sim {

// What an option's seller is margined on.
struct OptionTerms {
  std::string productClass;  // "2" on a future, "6" on an index, "7" on a fund
  bool call = true;
  double strike = 0;
  std::string underlyingExchangeId;
  std::string underlyingInstrumentId;
  int expireDate = 0;  // yyyymmdd
};

struct MarketInstrument {
  std::string exchangeId;
  std::string instrumentId;
  std::string name;
  double volumeMultiple = 1;
  double priceTick = 0;  // 0: any price
  std::optional<OptionTerms> option = std::nullopt;  // options only
  std::string productClass = {};  // gateway::kProductClass*; empty counts as a future
};

struct MarketQuote {
  // A quote with another time (or other prices) is a new quote with fresh level volumes.
  std::int64_t timestampMs = 0;
  double last = 0;
  double bid1 = 0;
  double bidVolume1 = 0;
  double ask1 = 0;
  double askVolume1 = 0;
  double upperLimit = 0;  // 0: no limit known
  double lowerLimit = 0;
  double preSettlement = 0;
  double preClose = 0;
};

// What the book needs of the market. Called under the book's lock, from any thread.
class MarketFeed {
 public:
  virtual ~MarketFeed() = default;
  virtual std::int64_t nowMs() const = 0;
  // The exchange may be empty, matching any.
  virtual std::optional<MarketInstrument> instrument(const std::string& exchangeId,
                                                     const std::string& instrumentId) const = 0;
  virtual std::optional<MarketQuote> quote(const MarketInstrument& instrument) const = 0;
  // The account's margin ratio by money on the instrument.
  virtual double marginRatio(const std::string& investorId, const MarketInstrument& instrument) const = 0;
  // The most traded contract of a futures product ("rb"), which the demo account's history is on.
  virtual std::optional<MarketInstrument> mainContract(const std::string& productId) const = 0;
  // The last price at a moment that has passed (the end of a day, which the day's equity is marked
  // at; a fill of the demo account's history), on the instrument's tick; by default the current
  // quote's.
  virtual std::optional<double> lastAt(const MarketInstrument& instrument, std::int64_t ms) const {
    (void)ms;
    const auto q = quote(instrument);
    return q && q->last > 0 ? std::optional<double>(q->last) : std::nullopt;
  }
  // The first second of each minute in [startSec, endSec) that the instrument's exchange trades it
  // in (its sessions), oldest first, which the demo account's history trades in; by default every
  // minute, as a market that never closes.
  virtual std::vector<std::int64_t> tradingMinutes(const MarketInstrument& instrument, std::int64_t startSec,
                                                   std::int64_t endSec) const;
};

struct BookOptions {
  // Where the book lives: "trading_book.json", the whole book as of some moment, and
  // "trading_book.journal", every change since, each on disk before it is answered. Empty
  // keeps nothing. One book at a time in a folder: its owner holds the folder's lock.
  std::string dataDir;
  std::int64_t demoUserId = 0;  // the user who also gets the seeded real account; 0 none
  std::string brokerPassword;   // the trading password every broker login must give
};

// Texts of refusals (inner errMsg, or RetMsg of a broker login).
namespace book_text {
inline constexpr std::string_view kWrongRoute = "交易通道不匹配";
inline constexpr std::string_view kWrongRelay = "券商通道不匹配";
inline constexpr std::string_view kNoAccount = "交易账户不存在";
inline constexpr std::string_view kUnknownInstrument = "合约不存在";
inline constexpr std::string_view kNotTradable = "期货账户不能交易该合约";
inline constexpr std::string_view kBadDirection = "委托方向须为买或卖";
inline constexpr std::string_view kBadVolume = "委托数量须为不小于1的整数";
inline constexpr std::string_view kBadPrice = "委托价格须大于0";
inline constexpr std::string_view kOutsideLimits = "委托价格超出涨跌停板";
inline constexpr std::string_view kOffTick = "委托价格须为最小变动价位的整数倍";
inline constexpr std::string_view kNoFunds = "可用资金不足";
inline constexpr std::string_view kNoCloseQuantity = "可平仓数量不足";
inline constexpr std::string_view kNotCancellable = "订单已成交或已撤销";
inline constexpr std::string_view kNoOrder = "订单不存在";
inline constexpr std::string_view kUnsupportedAction = "不支持的委托类型";
inline constexpr std::string_view kUnknownBroker = "开户机构不存在";
inline constexpr std::string_view kNoTerminalInfo = "缺少终端信息";
inline constexpr std::string_view kWrongPassword = "资金账户或密码错误";
inline constexpr std::string_view kLinkedElsewhere = "该资金账户已被其他用户绑定";
inline constexpr std::string_view kLoggedIn = "登录成功";
inline constexpr std::string_view kCommission = "手续费";
inline constexpr std::string_view kCloseProfit = "平仓盈亏";
inline constexpr std::string_view kPremium = "权利金";
inline constexpr std::string_view kWrongFundPassword = "资金密码错误";
inline constexpr std::string_view kBankIn = "银行转入";
inline constexpr std::string_view kBankOut = "银行转出";
inline constexpr std::string_view kNotKept = "交易数据未能保存，请稍后重试";
}  // namespace book_text

// The RetCode of a broker login whose binding could not be kept.
inline constexpr std::int32_t kLoginNotKept = 4;

// Money as the book keeps and answers it: to the cent. Adding 0 turns a -0 (a loss of nothing on a
// short) into 0, which prints without a sign.
inline double cents(double amount) { return std::round(amount * 100.0) / 100.0 + 0.0; }

inline constexpr double kCommissionPerLot = 3.0;
inline constexpr double kSimulatedStartBalance = 1'000'000.0;
inline constexpr double kRealStartBalance = 200'000.0;
// The demo user's seeded fund account (the next free number in a folder where another user bound
// it before the demo was seeded).
inline constexpr std::string_view kDemoRealInvestor = "88001234";
// The exchange's ratio of an instrument the market does not list.
inline constexpr double kDefaultMarginRatio = 0.1;

// An answer, or the refusal text for the inner envelope.
template <typename T>
struct BookAnswer {
  T value{};
  std::string error;
  bool notKept = false;  // refused because the change, or one it needed, could not be written
  bool ok() const { return error.empty(); }
};

struct ActionCounts {
  int accepted = 0;   // opens and closes taken into the book
  int cancelled = 0;  // cancels carried out
  int refused = 0;    // actions of any kind refused
};

class TradingBook {
 public:
  TradingBook(const MarketFeed& market, BookOptions options);
  ~TradingBook();
  TradingBook(const TradingBook&) = delete;
  TradingBook& operator=(const TradingBook&) = delete;

  // The last storage problem (empty when all is well).
  std::string storageError() const;
  // Why the book cannot be served (empty when it can): a snapshot that cannot be read, a journal
  // that cannot be opened or whose damaged end cannot be set aside. Its files are then left as
  // they are: it keeps no change and writes nothing.
  std::string unusable() const;
  // The highest user ID that anything in the book belongs to; 0 when none.
  std::int64_t highestUserId() const;

  // ---- Accounts ----
  // The user's accounts, simulated first, then real ones in the order they were bound.
  std::vector<goproto::quant::db_model::UserAccountTradingInfo> accounts(std::int64_t userId);
  // The accounts' manual trading records, filtered by TradingID, InvestorID, TraderType
  // and Status when given, paged by Offset and WantNum.
  goproto::quant::admin::UserInstrumentTradingListRsp tradingRecords(
      std::int64_t userId, const goproto::quant::admin::UserInstrumentTradingListReq& req);
  // A broker login on relay `selector` (50 or 55): binds the fund account to the user
  // on that relay, labelled with the broker's name; RetCode 0 on success, kLoginNotKept when
  // the binding could not be kept. A fund account another user holds is refused as such
  // (kLinkedElsewhere), the demo user's seeded one included before it is seeded; one a
  // deleted user let go of is bound to the new user with what it holds.
  goproto::quant::divozi_relay::UserLoginRsp brokerLogin(std::int64_t userId,
                                                         const goproto::quant::divozi_relay::UserLoginReq& req,
                                                         std::uint32_t selector);
  // A user is deleted: the fund accounts it bound are let go of, for whoever logs in to them
  // next. False when that could not be kept (nothing was let go of).
  bool releaseBrokerAccounts(std::int64_t userId);
  // A relay command for an account must come on the account's relay.
  std::optional<std::string> checkRelay(std::int64_t userId, const std::string& investorId, std::uint32_t selector);
  static std::string_view brokerName(std::uint32_t selector);  // "" for no relay

  // ---- Orders ----
  // An open, close or cancel. `serverAddr` is the envelope's server address, which must
  // be that of the trading record the action goes to. On success the order's ID.
  BookAnswer<std::int64_t> act(std::int64_t userId, const goproto::quant::velkan::OrderActionReq& req,
                               const std::string& serverAddr);
  // StatusType 1 working orders, 3 orders with traded volume, anything else all;
  // newest first, paged by `page` (current from 1, 20 a page unless given).
  goproto::quant::admin::InvestorOrderListRsp orders(std::int64_t userId,
                                                     const goproto::quant::admin::InvestorOrderListReq& req);
  // One fill of an order on one of the user's accounts.
  struct Fill {
    std::int64_t id = 0;                    // of the fund-journal row its commission was charged in
    std::int64_t atSec = 0;                 // when it traded
    goproto::quant::db_model::Order order;  // as it stands now
    double lots = 0;                        // what this fill traded
    double tradedSoFar = 0;                 // what the order had traded with this fill
    bool bought = true;                     // bought or sold (a close trades against its position)
    bool opening = true;
  };
  // Every fill of the user's orders, oldest first.
  BookAnswer<std::vector<Fill>> fills(std::int64_t userId);
  BookAnswer<goproto::quant::admin::GetInvestorPositionV2Rsp> positions(
      std::int64_t userId, const goproto::quant::admin::GetInvestorPositionV2Req& req);
  BookAnswer<goproto::quant::trade_report::InvestorStatInfo> investorStat(std::int64_t userId,
                                                                          const std::string& investorId);
  // Newest first.
  BookAnswer<goproto::quant::trade_report::GetInvestorBalanceDetailListRsp> balanceDetails(
      std::int64_t userId, const goproto::quant::trade_report::GetInvestorBalanceDetailListReq& req);

  // ---- Account reports ----
  // One day of an account (see "Days of an account" above).
  struct AccountDay {
    std::int64_t day = 0;     // yyyymmdd at the exchanges
    double startEquity = 0;   // at the day before's end, or what the account opened with
    double equity = 0;        // at the day's end; today's now
    double margin = 0;        // what the positions held then
    double transfers = 0;     // money moved in that day, less what was moved out
    double highestUsage = 0;  // margin / equity at its highest that day, as the book saw it, its end included
    double profit() const { return equity - startEquity - transfers; }
  };
  // A close that traded, on the day of its last fill.
  struct ClosedTrade {
    std::int64_t day = 0;
    double profit = 0;
  };
  // An account's figures now, the money that went into it and its trades and days: what the trade
  // reports are made of.
  struct AccountReport {
    goproto::quant::db_model::UserAccountTradingInfo info;
    double equity = 0, available = 0, positionProfit = 0, margin = 0;
    double positionCost = 0;          // Σ open average × multiple × lots
    double opening = 0;               // what the account held when it opened
    double commission = 0;            // every fee it paid
    int opens = 0;                    // openings that traded
    std::vector<ClosedTrade> closes;  // oldest first
    std::vector<AccountDay> days;     // since it opened, oldest first; today's last
  };
  BookAnswer<AccountReport> report(std::int64_t userId, const std::string& investorId);
  // The user's accounts of one type (1 simulated, 2 real), in the order accounts() lists them.
  BookAnswer<std::vector<AccountReport>> reports(std::int64_t userId, std::int32_t accountType);

  // The quote of one instrument moved: match its resting orders against it.
  void matchInstrument(const std::string& instrumentId);
  // Match every instrument that has resting orders against its current quote.
  void catchUp();

  ActionCounts actionCounts() const;

  // Tests of paging: `count` more long positions of one lot at `price` in the user's account,
  // on instruments "<prefix>0001", "<prefix>0002", ... that need not be listed (unlisted ones
  // are marked at their open price). False when the account is not the user's.
  bool seedPositions(std::int64_t userId, const std::string& investorId, int count, double price,
                     const std::string& prefix = "T");

  // ---- Money in and out, statements ----
  // The futures fund password of every account is the broker login's trading password.
  bool fundPasswordMatches(std::string_view typed) const;
  // Money from the bank (amount > 0, "银行转入") or out to it (amount < 0, "银行转出"), as
  // a journal row; taking out more than is available is refused with kNoFunds. On success
  // the new balance.
  BookAnswer<double> moveFunds(std::int64_t userId, const std::string& investorId, double amount);
  // The bank card of a real account, as the relays' bank side keeps it: kept with the book, so
  // that a transfer moves the card's money and the account's in one change, and a restart finds
  // both as they were. Records oldest first.
  struct BankCard {
    double balance = 0;
    std::vector<goproto::quant::ctp_data::CThostFtdcTransferSerialField> records;
  };
  // The user's card for the account; nullopt when none has been opened.
  std::optional<BankCard> bankCard(std::int64_t userId, const std::string& investorId);
  // Opens the user's card for the account with `balance` and `records`, which the book numbers
  // (PlateSerial, FutureSerial); one already open stays as it is. The card, or notKept.
  BookAnswer<BankCard> openBankCard(std::int64_t userId, const std::string& investorId, double balance,
                                    std::vector<goproto::quant::ctp_data::CThostFtdcTransferSerialField> records);
  // moveFunds with the card's other side: `amount` leaves the card (or, negative, reaches it) and
  // `record` is added to it, numbered by the book, in the same change. The card must be open.
  BookAnswer<double> bankTransfer(std::int64_t userId, const std::string& investorId, double amount,
                                  goproto::quant::ctp_data::CThostFtdcTransferSerialField record);
  // The settlement statement of one day at the exchanges (yyyymmdd; 0 the latest day with any
  // money movement): three pieces of fixed-width lines (funds, trades, journal), none for a day
  // on which nothing happened. The funds open at the balance the day started with.
  BookAnswer<std::vector<std::string>> statement(std::int64_t userId, const std::string& investorId,
                                                 std::int64_t day);

  // ---- Account opening ----
  static std::vector<goproto::quant::db_model::BrokerInfo> brokers();
  BookAnswer<bool> applyForAccount(std::int64_t userId, const goproto::quant::db_model::AccountOpenApply& apply);
  std::vector<goproto::quant::db_model::AccountOpenApply> applications(std::int64_t userId);

  // ---- Business log ----
  BookAnswer<bool> commitBizLog(std::int64_t userId, const goproto::quant::admin::CommitAppBizLogReq& req);
  // The entries of one day at the exchanges (LogDate yyyymmdd) of one of the user's accounts.
  BookAnswer<std::vector<goproto::quant::db_model::AppBizLogInfo>> bizLogs(
      std::int64_t userId, const goproto::quant::admin::GetAppBizLogReq& req);

 private:
  struct State;
  class Access;
  // moveFunds, and with a card record the card's side of a bank transfer.
  BookAnswer<double> transfer(std::int64_t userId, const std::string& investorId, double amount,
                              const goproto::quant::ctp_data::CThostFtdcTransferSerialField* cardRecord);
  std::unique_ptr<State> state_;
  mutable std::mutex mutex_;
};

}  // namespace velkan::local_gateway::sim
