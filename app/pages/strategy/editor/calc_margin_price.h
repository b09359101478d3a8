#pragma once
// The seller's margin of one option contract, estimated by product class from the option's and
// its underlying's last ticks; the editor divides the investment by it to tell how many
// contracts a strategy could open. Pure: it reads its arguments only (the time is one of them).
//
//   double m = calcMarginPrice(info, rate, tick, underlyingTick, underlying, lastPrice,
//                              option_price_cal::TheoreticalPrice, QDateTime::currentDateTime());

#include <QDateTime>
#include <functional>
#include <optional>
#include <string_view>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"

namespace velkan::strategy {

// (option type "call" or "put", underlying price, strike, years to expiry, market price) →
// the model price at the implied volatility, NaN when none reaches the market price.
using TheoreticalPriceFn = std::function<double(std::string_view, double, double, double, double)>;

// Classes "7" (ETF) and "6" (index) by the exchanges' rules; any other class (commodity, "2")
// from the option's value and the underlying's margin, whose out-of-the-money amount is
// subtracted (the in-the-money amount would give in-the-money options too low a margin). NaN
// when the option's value is unknown, which hides the estimate, as does an ExpireDate that is
// not a date.
double calcMarginPrice(const goproto::quant::db_model::InstrumentInfo& info,
                       const goproto::quant::db_model::InstrumentMarginRate& rate,
                       const std::optional<goproto::quant::quote::Tick>& tick,
                       const std::optional<goproto::quant::quote::Tick>& underlyingTick,
                       const std::optional<goproto::quant::db_model::InstrumentInfo>& underlying, double price,
                       const TheoreticalPriceFn& theoreticalPrice, const QDateTime& now);

// Whole days from `now` to local midnight of an ExpireDate "yyyyMMdd", truncated toward zero;
// nothing when the text is not a date.
std::optional<qint64> daysToExpiry(std::string_view expireDate, const QDateTime& now);

// The margin of one contract the editor divides by: calcMarginPrice for options, else the last
// price times the multiplier and the margin ratio (the last price alone without a ratio).
double marginPrice(const goproto::quant::db_model::InstrumentInfo& info,
                   const goproto::quant::db_model::InstrumentMarginRate& rate,
                   const std::optional<goproto::quant::quote::Tick>& tick,
                   const std::optional<goproto::quant::quote::Tick>& underlyingTick,
                   const std::optional<goproto::quant::db_model::InstrumentInfo>& underlying,
                   const TheoreticalPriceFn& theoreticalPrice, const QDateTime& now);

}  // namespace velkan::strategy
