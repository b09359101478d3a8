/*
 * Turns the order form's typed values and the current quote into an order's price, margin
 * estimates, checks and texts, without any Qt type. Prices come from the typed field or a Tick
 * through directionPrice, and tradingSide turns a close to the opposite side first. orderablePrice
 * is the one gate shared by the estimates, the close button and checkPrice. Margins run from
 * marginPrice into orderMargin and openableLots, while an option sale goes through
 * optionSellMargin, which reads daysToExpiry and an injected model price. madeBy and sameOrder
 * match a sent request against listed orders and earlier attempts.
 */
#include "pages/create_order/rules/order_entry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>

#include "command/wire.h"
#include "utils/format/number_text.h"
#include "utils/option_price_cal/option_values.h"

namespace velkan::create_order::rules {
namespace {

// The panel's left-to-right order, which differs from the enum's index order: queue comes before
// market here.
constexpr std::array kPanelOrder{PriceType::counter, PriceType::queue, PriceType::market, PriceType::last};

// NaN and infinities become 0, so a fallback premium never carries a non-finite value into the
// margin sum.
double usable(double value) { return std::isfinite(value) ? value : 0; }

// counter takes the other side's best price (a buy pays ask 1), queue waits on its own side (a buy
// sits at bid 1), market takes the day's high for a buy and low for a sale, and last is the same
// for both sides.
std::optional<double> tickPrice(bool buying, const Tick* tick, PriceType type) {
  if (!tick) return std::nullopt;
  switch (type) {
    case PriceType::counter:
      return buying ? tick->askprice1() : tick->bidprice1();
    case PriceType::market:
      return buying ? tick->highestprice() : tick->lowestprice();
    case PriceType::queue:
      return buying ? tick->bidprice1() : tick->askprice1();
    case PriceType::last:
      return tick->lastprice();
  }
  return std::nullopt;
}

}  // namespace

std::string_view priceTypeLabel(PriceType type) {
  switch (type) {
    case PriceType::counter:
      return "对手价";
    case PriceType::market:
      return "市价";
    case PriceType::queue:
      return "排队价";
    case PriceType::last:
      return "最新价";
  }
  return "最新价";
}

std::span<const PriceType> panelPriceTypes() { return kPanelOrder; }

std::optional<double> buyPrice(double typedPrice, const Tick* tick, PriceType type) {
  // Only a positive typed price overrides the quote; 0 or a negative value falls through to the
  // tick. Example: typed 3500 gives 3500 whatever the type, typed 0 gives the tick's price of the
  // type.
  if (typedPrice > 0) return typedPrice;
  return tickPrice(true, tick, type);
}

std::optional<double> sellPrice(double typedPrice, const Tick* tick, PriceType type) {
  if (typedPrice > 0) return typedPrice;
  return tickPrice(false, tick, type);
}

std::optional<double> directionPrice(int direction, double typedPrice, const Tick* tick, PriceType type) {
  if (direction == 0) return buyPrice(typedPrice, tick, type);
  if (direction == 1) return sellPrice(typedPrice, tick, type);
  return std::nullopt;
}

bool knownDirection(int direction) { return direction == 0 || direction == 1; }

int tradingSide(OrderType type, int direction) {
  // Example: closing a long (0) trades on side 1, a sale; closing a short (1) trades on side 0. A
  // direction such as 2 is returned unchanged, so directionPrice later finds no price for it.
  if (type == goproto::quant::velkan::ORDER_TYPE_CLOSE && knownDirection(direction)) return 1 - direction;
  return direction;
}

bool orderablePrice(double price) { return !impossibleFigure(price, FigureKind::price); }

std::optional<double> estimatePrice(double typedPrice, const Tick* tick) {
  // Unlike buyPrice, any non-zero typed value wins here, a negative one included, and it is then
  // judged by orderablePrice just like the tick's last price.
  const double price = typedPrice != 0 ? typedPrice : (tick ? tick->lastprice() : 0);
  if (!orderablePrice(price)) return std::nullopt;
  return price;
}

bool unusableTypedPrice(std::string_view text, double value) {
  // A field of only spaces counts as empty and leaves the price to the price type. A written 0, or
  // text that read as no number (value 0), is unusable. A non-zero value is unusable exactly when
  // orderablePrice refuses it.
  const bool written =
      std::any_of(text.begin(), text.end(), [](char ch) { return !std::isspace(static_cast<unsigned char>(ch)); });
  if (value == 0) return written;
  return !orderablePrice(value);
}

std::string typedPriceWarning(std::string_view text, double value) {
  // A comma that is no thousands separator (those read as a number): the decimal comma of many
  // locales, or the full-width one of a Chinese input method.
  if (text.find(',') != std::string_view::npos || text.find("，") != std::string_view::npos)
    return std::string(kCommaPrice);
  // The first character no price is written with, as it was typed: a Chinese full stop or a
  // full-width digit looks like its ASCII form, and only its name tells the trader what to mend.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The length of the UTF-8 sequence from its lead byte: below 0x80 one byte, from 0xF0 four,
    // from 0xE0 three, else two. Example: the full stop 。 is three bytes, all of which are named
    // in the warning.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Digits, the point and a sign are the only characters a price may hold; the first other one
    // ends the scan.
    const bool accepted = (lead >= '0' && lead <= '9') || lead == '.' || lead == '+' || lead == '-';
    if (!accepted) return unacceptedCharacterWarning(text.substr(i, length));
    i += length;
  }
  // Every character was accepted, so a positive value was refused only by orderablePrice's bound;
  // 0 or below gets the must-be-above-0 text.
  return std::string(value > 0 ? kPriceOutOfRange : kBadPrice);
}

std::string unacceptedCharacterWarning(std::string_view character) {
  return "委托价格不能含有“" + std::string(character) + "”，请用半角数字和小数点(.)";
}

std::optional<double> marginPrice(std::optional<double> price, const InstrumentInfo* info,
                                  const InstrumentMarginRate* rate, const Tick* tick) {
  // A factor that did not load leaves the margin unknown: a stand-in would tell lots that cannot
  // be opened.
  if (!info || !rate) return std::nullopt;
  // Checked before the price, so with a zero rate the tick's last price is returned even when no
  // order price is known.
  if (rate->longmarginratiobymoney() == 0) {
    if (tick && orderablePrice(tick->lastprice())) return tick->lastprice();
    return std::nullopt;
  }
  if (!price) return std::nullopt;
  // One lot's margin is price × contract multiplier × ratio, e.g. 3500 × 10 × 0.12 = 4200. The
  // !(product > 0) form also rejects NaN.
  const double product = *price * info->volumemultiple() * rate->longmarginratiobymoney();
  if (!(product > 0) || impossibleFigure(product, FigureKind::holding)) return std::nullopt;
  return product;
}

std::optional<double> orderMargin(std::optional<double> marginPrice, double volume) {
  if (!marginPrice) return std::nullopt;
  // Example: 4200 a lot × 3 lots = 12600.
  return *marginPrice * (volume == 0 ? 1 : volume);
}

std::optional<double> openableLots(std::optional<double> availableAmount, std::optional<double> marginPrice) {
  // Truncates toward zero: 10000 available at 4200 a lot is 2.38, shown as 2 lots.
  if (!availableAmount || !marginPrice || *marginPrice == 0 || !std::isfinite(*marginPrice)) return std::nullopt;
  return std::trunc(*availableAmount / *marginPrice);
}

double targetMarginPrice(const Tick* underlyingTick, const InstrumentInfo* underlyingInfo,
                         const InstrumentMarginRate* rate) {
  // A missing input makes its factor 0, and so the whole product 0 rather than none;
  // optionSellMargin reads this value as T.
  return (underlyingTick ? underlyingTick->lastprice() : 0) * (underlyingInfo ? underlyingInfo->volumemultiple() : 0) *
         (rate ? rate->longmarginratiobymoney() : 0);
}

std::optional<double> premium(std::optional<double> price, const InstrumentInfo* info) {
  if (!price || !info) return std::nullopt;
  // One lot's premium is price × multiplier, e.g. 52.5 × 100 = 5250.
  return *price * info->volumemultiple();
}

TheoreticalPriceFn defaultTheoreticalPrice() {
  return [](std::string_view type, double S, double K, double T, double P) {
    return option_price_cal::TheoreticalPrice(type, S, K, T, P);
  };
}

std::optional<std::int64_t> daysToExpiry(std::string_view expireDate, std::int64_t nowLocalMs) {
  // Only exactly eight ASCII digits get past here; a month of 13 passes this check and is refused
  // by ok() below.
  if (expireDate.size() != 8 ||
      !std::all_of(expireDate.begin(), expireDate.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t n) {
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (expireDate[i] - '0');
    return v;
  };
  const std::chrono::year_month_day date{std::chrono::year(number(0, 4)), std::chrono::month(number(4, 2)),
                                         std::chrono::day(number(6, 2))};
  if (!date.ok()) return std::nullopt;
  // Midnight at the start of the expiry day counted as UTC, compared with the local clock also
  // read as UTC, so both are in one frame.
  const auto expiryMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::sys_days(date).time_since_epoch()).count();
  // Integer division truncates toward zero: 1.9 days left gives 1, and an expiry passed less than
  // a day ago gives 0, not −1.
  return (expiryMs - nowLocalMs) / 86'400'000;
}

double optionSellMargin(const OptionMarginInputs& in, const TheoreticalPriceFn& theoreticalPrice) {
  // A default InstrumentInfo stands in when none is given, so every field read below is the
  // message default rather than a null dereference.
  const InstrumentInfo empty;
  const InstrumentInfo& info = in.info ? *in.info : empty;
  const double K = info.strikeprice();
  const double m = info.volumemultiple();
  const bool call = info.optionstype() == gateway::kOptionsTypeCall;
  const double P = in.tick ? in.tick->presettlementprice() : 0;
  const double Uc = in.underlyingTick ? in.underlyingTick->precloseprice() : 0;
  const double Us = in.underlyingTick ? in.underlyingTick->presettlementprice() : 0;
  const double Ul = in.underlyingTick ? in.underlyingTick->lastprice() : 0;
  const double mu = in.underlyingInfo ? in.underlyingInfo->volumemultiple() : 0;
  const double T = in.targetMarginPrice;

  if (info.productclass() == gateway::kProductClassEtfOption) {
    // Example of an ETF call: close Uc 3, strike K 3.2, settlement P 0.05. It is 0.2 out of the
    // money, 0.45 − 0.2 = 0.25 against the 0.3 floor, so (0.05 + 0.3) × 10000 = 3500. The put's
    // per-unit figure is capped at the strike and scaled by the option's own multiplier.
    if (call) return (P + std::max(0.15 * Uc - std::max(K - Uc, 0.0), 0.1 * Uc)) * 10000;
    return std::min(P + std::max(0.15 * Uc - std::max(Uc - K, 0.0), 0.1 * K), K) * m;
  }
  // Index options use the underlying's last price instead of its close, a 0.075 floor instead of
  // 0.1, and the option's multiplier throughout.
  if (info.productclass() == gateway::kProductClassIndexOption) {
    if (call) return P * m + std::max(0.15 * Ul * m - std::max(K - Ul, 0.0) * m, 0.075 * Ul * m);
    return P * m + std::max(0.15 * Ul * m - std::max(Ul - K, 0.0) * m, 0.075 * K * m);
  }
  if (!in.info) return 0;
  const std::optional<std::int64_t> d = daysToExpiry(info.expiredate(), in.nowLocalMs);
  if (!d) return 0;
  double q = 0;
  if (*d < 2) {
    // Under two days to expiry the model is not used: q is the intrinsic value against the
    // underlying's settlement, at least one price tick.
    q = call ? std::max(Us - K, info.pricetick()) : std::max(K - Us, info.pricetick());
  } else if (theoreticalPrice) {
    // A price the model cannot reach is still the premium the sale takes in, as the book counts it.
    const double theoretical = theoreticalPrice(call ? "call" : "put", Ul, K, static_cast<double>(*d) / 365, in.price);
    q = std::isfinite(theoretical) ? theoretical : usable(in.price);
  }
  // The seller's margin falls by the amount the option is out of the money.
  const double I = call ? std::max(K - Us, 0.0) : std::max(Us - K, 0.0);
  // The larger of the premium plus T less half the out-of-the-money amount, and the premium plus
  // half of T. Example: q 10, mu 10, T 5000, I 20 give 100 + 5000 − 100 = 5000 against 100 + 2500
  // = 2600, so 5000.
  return std::max(q * mu + T - 0.5 * I * mu, q * mu + 0.5 * T);
}

bool showsOptionEstimates(std::string_view productClass) {
  return productClass == gateway::kProductClassCommodityOption || productClass == gateway::kProductClassIndexOption ||
         productClass == gateway::kProductClassEtfOption;
}

// Every product class other than spot counts as tradable, an unknown one included.
bool futuresAccountTrades(std::string_view productClass) { return productClass != gateway::kProductClassSpot; }

std::string decimalText(double value) { return groupedDecimal(value, 4); }

std::string_view actionWord(OrderType type, int direction) {
  if (type == goproto::quant::velkan::ORDER_TYPE_CLOSE) return "平仓";
  return direction == 0 ? "买多" : "卖空";
}

std::string confirmationTitle(OrderType type, int tradeMode) {
  std::string title = type == goproto::quant::velkan::ORDER_TYPE_CLOSE ? "确认平仓" : "确认下单";
  return title + "（" + (tradeMode == 1 ? "模拟" : "实盘") + "）";
}

std::string pressSummary(std::string_view action, std::string_view instrumentName, PriceType type, double price,
                         std::string_view volumeText) {
  std::string s = "点击\"";
  s += action;
  s += "\", ";
  s += instrumentName;
  s += ", ";
  s += priceTypeLabel(type);
  s += "(" + decimalText(price) + "), ";
  s += volumeText;
  s += "手";
  return s;
}

std::string confirmationSummary(std::string_view action, std::string_view instrumentName, double price,
                                std::string_view volumeText, bool confirmed) {
  std::string s = "提示: 委托";
  s += action;
  s += "确认? ";
  s += instrumentName;
  s += ", " + decimalText(price) + ", ";
  s += action;
  s += ", ";
  s += volumeText;
  s += "手\n点击\"";
  s += confirmed ? "确认" : "取消";
  s += "\"";
  return s;
}

double maxOrderVolume(const InstrumentInfo* info, PriceType type) {
  if (!info) return kFallbackMaxOrderVolume;
  const double own = type == PriceType::market ? info->maxmarketordervolume() : info->maxlimitordervolume();
  // A limit below 1 or not finite counts as absent, so an instrument that reports 0 falls back to
  // the constant instead of refusing every volume.
  return std::isfinite(own) && own >= 1 ? own : kFallbackMaxOrderVolume;
}

bool lotCount(double quantity) { return quantity >= 1 && !impossibleFigure(quantity, FigureKind::lots); }

Checked<double> checkVolume(double volume, double maxVolume) {
  // Example: 2.5, 0 and NaN all give kNoVolume; 20000 against a limit of 10000 gives the limit
  // warning.
  if (!std::isfinite(volume) || volume < 1 || std::trunc(volume) != volume) return Refusal{std::string(kNoVolume)};
  if (volume > maxVolume) return Refusal{volumeLimitWarning(maxVolume)};
  return volume;
}

std::string volumeLimitWarning(double maxVolume) { return "单笔委托数量不能超过 " + decimalText(maxVolume) + " 手"; }

Checked<double> checkPrice(int side, double typedPrice, const Tick* tick, PriceType type) {
  const std::optional<double> price = directionPrice(side, typedPrice, tick, type);
  // A side that is neither 0 nor 1 gets no price from directionPrice, and so the same refusal as a
  // missing quote.
  if (!price || !orderablePrice(*price)) return Refusal{std::string(kNoPrice)};
  return *price;
}

std::optional<double> closeButtonPrice(int posiDirection, double typedPrice, const Tick* tick, PriceType type) {
  return directionPrice(tradingSide(goproto::quant::velkan::ORDER_TYPE_CLOSE, posiDirection), typedPrice, tick, type);
}

bool madeBy(const goproto::quant::db_model::Order& order, const PendingOrder& attempt) {
  const OrderActionReq& s = attempt.sent;
  if (!attempt.knownIds) return false;
  // The price matches within a relative 1e-9 (an absolute 1e-9 for prices under 1), so a price
  // read back from the list still matches. The exchange is not compared here, unlike in sameOrder.
  return !attempt.knownIds->contains(order.id()) && order.investorid() == s.investorid() &&
         order.instrumentid() == s.instrumentid() && order.ordertype() == static_cast<int>(s.ordertype()) &&
         order.buydirection() == s.buydirection() && order.ordervolume() == s.ordervolume() &&
         std::fabs(order.orderprice() - s.orderprice()) < 1e-9 * std::max(1.0, std::fabs(s.orderprice()));
}

bool sameOrder(const OrderActionReq& a, const OrderActionReq& b) {
  // An exact comparison, price included, with no tolerance.
  return a.investorid() == b.investorid() && a.exchangeid() == b.exchangeid() && a.instrumentid() == b.instrumentid() &&
         a.ordertype() == b.ordertype() && a.buydirection() == b.buydirection() && a.ordervolume() == b.ordervolume() &&
         a.orderprice() == b.orderprice();
}

}  // namespace velkan::create_order::rules
