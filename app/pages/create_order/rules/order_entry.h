#pragma once
// The rules of order entry, without Qt: which price an order takes from the quote, the margin
// and premium estimates of the form, the checks before a confirmation, the confirmation's title,
// the two business-log lines of each attempt, the price the close button shows, and how an
// order whose outcome is unknown is recognised in the orders list.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "goproto/quant/velkan/velkan.pb.h"
#include "utils/message_rules/checked.h"

namespace velkan::create_order::rules {

using gateway::rules::Checked;
using gateway::rules::Refusal;
using goproto::quant::db_model::InstrumentInfo;
using goproto::quant::db_model::InstrumentMarginRate;
using goproto::quant::quote::Tick;
using goproto::quant::velkan::OrderActionReq;
using goproto::quant::velkan::OrderType;

// How a price is taken from the quote when the user typed none; the order is the index.
enum class PriceType { counter, market, queue, last };
std::string_view priceTypeLabel(PriceType type);  // 对手价 / 市价 / 排队价 / 最新价
// The price panel's order: 对手价, 排队价, 市价, 最新价.
std::span<const PriceType> panelPriceTypes();

// The typed price (above 0) whatever the type, else the tick's price of the type; none
// without a tick.
std::optional<double> buyPrice(double typedPrice, const Tick* tick, PriceType type);
std::optional<double> sellPrice(double typedPrice, const Tick* tick, PriceType type);
// The price an order of `direction` (0 buy or long, 1 sell or short) takes.
std::optional<double> directionPrice(int direction, double typedPrice, const Tick* tick, PriceType type);
// A direction is 0 (buy, long) or 1 (sell, short); anything else names no side.
bool knownDirection(int direction);
// The side of the market an order trades on, 0 buying and 1 selling: an open's own direction;
// a close the other side of its position (`direction` the position's: 0 long, 1 short), so a
// long is closed by a sale and a short by a purchase. A direction that is neither stays neither:
// no price is had for it (directionPrice).
int tradingSide(OrderType type, int direction);
// A price an order may carry: above 0, and one its confirmation shows as a number (the display's
// bound on figures that cannot be true, utils/format/number_text.h). One rule for the buttons,
// the estimates and the order.
bool orderablePrice(double price);
// The price the estimates use: the typed one, else the tick's last price; none when neither is
// a price an order may carry.
std::optional<double> estimatePrice(double typedPrice, const Tick* tick);
// A price in the price field that no order may carry: below 0, no number, beyond any price, or a
// 0 written out (an empty field leaves the price to the price type). The form shows no price and
// no estimate for it, and an order is refused.
bool unusableTypedPrice(std::string_view text, double value);
// Why an unusable typed price (`value` as the field read it, 0 for no number) is refused: a
// decimal comma ("2805,5") or another character that is no part of a number ("3500。5",
// full-width digits) by name, a price beyond any price, else kBadPrice.
std::string typedPriceWarning(std::string_view text, double value);

// The figures of one lot and of the order; none where what they rest on is not known: no price,
// no funds, the instrument's information or the account's margin rate not loaded (nullptr). The
// last price stands in for the margin of a lot only where the gateway gave the rate as 0.
std::optional<double> marginPrice(std::optional<double> price, const InstrumentInfo* info,
                                  const InstrumentMarginRate* rate, const Tick* tick);
std::optional<double> orderMargin(std::optional<double> marginPrice, double volume);  // a volume of 0 counts as 1
std::optional<double> openableLots(std::optional<double> availableAmount, std::optional<double> marginPrice);
double targetMarginPrice(const Tick* underlyingTick, const InstrumentInfo* underlyingInfo,
                         const InstrumentMarginRate* rate);
std::optional<double> premium(std::optional<double> price, const InstrumentInfo* info);

// The option model's price (type "call" or "put", underlying S, strike K, years T, market
// price P); injected so that the estimate can be checked on its own.
using TheoreticalPriceFn = std::function<double(std::string_view type, double S, double K, double T, double P)>;
TheoreticalPriceFn defaultTheoreticalPrice();

struct OptionMarginInputs {
  const InstrumentInfo* info = nullptr;
  const InstrumentInfo* underlyingInfo = nullptr;
  const Tick* tick = nullptr;
  const Tick* underlyingTick = nullptr;
  double targetMarginPrice = 0;
  double price = 0;             // the estimate price of the order
  std::int64_t nowLocalMs = 0;  // the local wall clock, as if it were UTC
};
// Whole days from the local now to an ExpireDate of yyyyMMdd; none when it is no date.
std::optional<std::int64_t> daysToExpiry(std::string_view expireDate, std::int64_t nowLocalMs);
// The margin of selling one option. An expiry date that does not parse gives 0.
double optionSellMargin(const OptionMarginInputs& in, const TheoreticalPriceFn& theoreticalPrice);
bool showsOptionEstimates(std::string_view productClass);
// The accounts trade futures and options; the spot fund under the ETF options is refused by every
// one of them.
bool futuresAccountTrades(std::string_view productClass);
inline constexpr std::string_view kNotTradable = "期货账户不能交易该合约";

// The number as the form shows it: up to four decimals, trailing zeros dropped, grouped by
// thousands, the same under every locale; "--" for a figure that cannot be true.
std::string decimalText(double value);

// 买多 (open, 0), 卖空 (open, other) or 平仓 (close).
std::string_view actionWord(OrderType type, int direction);
// 确认下单 / 确认平仓, with （模拟） in trade mode 1 and （实盘） otherwise.
std::string confirmationTitle(OrderType type, int tradeMode);
// The log line of the press, titled 交易下单.
std::string pressSummary(std::string_view action, std::string_view instrumentName, PriceType type, double price,
                         std::string_view volumeText);
// The log line of the answer to the confirmation.
std::string confirmationSummary(std::string_view action, std::string_view instrumentName, double price,
                                std::string_view volumeText, bool confirmed);
inline constexpr std::string_view kPressTitle = "交易下单";

// A bound on one order that no real order reaches, for instruments whose information gives
// none: a volume typed with a few digits too many is refused, not confirmed.
inline constexpr double kFallbackMaxOrderVolume = 10000;
// The most lots one order may carry: the instrument's limit for market orders (市价) or for
// priced ones, where its information gives one; else the fallback.
double maxOrderVolume(const InstrumentInfo* info, PriceType type);
// A quantity that can be a count of lots: a whole number of at least one, within any account's.
bool lotCount(double quantity);
// A volume is a whole number of at least one lot and at most `maxVolume`.
Checked<double> checkVolume(double volume, double maxVolume = kFallbackMaxOrderVolume);
// "单笔委托数量不能超过 1,000 手"
std::string volumeLimitWarning(double maxVolume);
// The price an attempt sends: the typed one, else the quote's for the side it trades on
// (tradingSide). An order never goes out at a price that is not orderablePrice.
Checked<double> checkPrice(int side, double typedPrice, const Tick* tick, PriceType type);
inline constexpr std::string_view kNoInstrument = "请选择合约";
inline constexpr std::string_view kNoVolume = "请输入交易数量";
inline constexpr std::string_view kNoAccount = "请选择交易账户";
// A close of a position whose direction is neither long nor short.
inline constexpr std::string_view kUnknownDirection = "持仓方向未知，不能平仓";
inline constexpr std::string_view kNoPrice = "暂无行情价格，请输入价格";
inline constexpr std::string_view kBadPrice = "委托价格须大于0";
inline constexpr std::string_view kCommaPrice = "委托价格须用小数点(.)表示小数，不能用逗号";
inline constexpr std::string_view kPriceOutOfRange = "委托价格超出有效范围";
// "委托价格不能含有“。”，请用半角数字和小数点(.)"
std::string unacceptedCharacterWarning(std::string_view character);

// The close button shows the price a close of this position sends: a long's sell price, a
// short's buy price.
std::optional<double> closeButtonPrice(int posiDirection, double typedPrice, const Tick* tick, PriceType type);

// An order whose outcome is unknown: the attempt as sent, and the orders already listed
// before it was sent; none when that list was not had (it failed, or came only after the
// order left), and the order can then not be told apart from one that was there before.
struct PendingOrder {
  OrderActionReq sent;
  std::optional<std::set<std::int64_t>> knownIds;
};
// The order in the list that the attempt made: same account, instrument, type, direction,
// volume and price, and not listed before. Never without the list of before.
bool madeBy(const goproto::quant::db_model::Order& order, const PendingOrder& attempt);
// Two attempts of the same order (a second confirmation while the first is unresolved).
bool sameOrder(const OrderActionReq& a, const OrderActionReq& b);
inline constexpr std::string_view kOutcomeUnknown = "委托结果未知，正在核对委托记录";
// An order whose answer was lost while the orders before it are not known.
inline constexpr std::string_view kOutcomeUnchecked = "委托结果未知，无法核对委托记录，请在「委托」中查看后再下单";
// An attempt that failed before its order left, for a reason the gateway did not word.
inline constexpr std::string_view kNotSent = "网络错误，委托未发出，请稍后重试";
inline constexpr std::string_view kOrderFound = "已查到该笔委托：";
inline constexpr std::string_view kOrderNotFound = "未查到该笔委托，请在「委托」中核对后再下单";
inline constexpr std::string_view kPreviousUnknown = "上一笔相同委托结果未知";

}  // namespace velkan::create_order::rules
