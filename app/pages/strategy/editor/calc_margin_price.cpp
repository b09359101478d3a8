/*
 * Estimates the margin of one contract for the strategy editor. Options go through calcMarginPrice
 * by product class: classes "7" and "6" use fixed exchange ratios on the underlying's prices, and
 * other classes price the option by a model. Other products multiply the last price by the
 * multiplier and the margin ratio. NaN travels through so that an unknown option value hides the
 * estimate.
 */
#include "pages/strategy/editor/calc_margin_price.h"

#include <cmath>
#include <limits>

namespace velkan::strategy {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A maximum that carries a NaN through instead of dropping it.
double maxN(double a, double b) { return std::isnan(a) || std::isnan(b) ? kNaN : std::max(a, b); }

}  // namespace

std::optional<qint64> daysToExpiry(std::string_view expireDate, const QDateTime& now) {
  // Any text that is not exactly eight digits of a real day gives an invalid date and no result.
  const QDate date = QDate::fromString(QString::fromUtf8(expireDate.data(), qsizetype(expireDate.size())), "yyyyMMdd");
  if (!date.isValid()) return std::nullopt;
  const QDateTime midnight(date, QTime(0, 0), Qt::LocalTime);
  // Truncated toward zero, as whole days of the difference.
  return now.msecsTo(midnight) / 86'400'000;
}

double calcMarginPrice(const goproto::quant::db_model::InstrumentInfo& info,
                       const goproto::quant::db_model::InstrumentMarginRate& rate,
                       const std::optional<goproto::quant::quote::Tick>& tick,
                       const std::optional<goproto::quant::quote::Tick>& underlyingTick,
                       const std::optional<goproto::quant::db_model::InstrumentInfo>& underlying, double price,
                       const TheoreticalPriceFn& theoreticalPrice, const QDateTime& now) {
  // A missing tick reads as 0 for every price taken from it, so no branch fails on absent quotes.
  const double P = tick ? tick->presettlementprice() : 0;
  const double Sps = underlyingTick ? underlyingTick->presettlementprice() : 0;
  const double Spc = underlyingTick ? underlyingTick->precloseprice() : 0;
  const double S = underlyingTick ? underlyingTick->lastprice() : 0;
  const double K = info.strikeprice();
  const double M = info.volumemultiple();
  const bool call = info.optionstype() == "1";

  if (info.productclass() == "7") {
    // Put example: K 3.0, Spc 2.9, P 0.12, M 10000. O is 0, max(0.435, 0.30) is 0.435, min(0.555,
    // 3.0) is 0.555, giving 5550.
    const double O = call ? std::max(K - Spc, 0.0) : std::max(Spc - K, 0.0);
    if (call) return (P + std::max(0.15 * Spc - O, 0.10 * Spc)) * 10000;
    return std::min(P + std::max(0.15 * Spc - O, 0.10 * K), K) * M;
  }
  if (info.productclass() == "6") {
    const double O = call ? std::max(K - S, 0.0) : std::max(S - K, 0.0);
    const double L = O * M;
    return P * M + std::max(S * M * 0.15 - L, 0.075 * M * (call ? S : K));
  }
  // Only this branch reads the expiry; an ExpireDate that is not a date returns NaN before any
  // pricing.
  const auto days = daysToExpiry(info.expiredate(), now);
  if (!days) return kNaN;
  double V;
  if (*days < 2)
    V = call ? std::max(Sps - K, info.pricetick()) : std::max(K - Sps, info.pricetick());
  else
    V = theoreticalPrice(call ? "call" : "put", S, K, double(*days) / 365, price);
  // Without the underlying's record the multiplier is 0. Both candidates then come to 0, unless V
  // is NaN.
  const double m = underlying ? underlying->volumemultiple() : 0;
  const double F = S * m * rate.longmarginratiobymoney();
  // The out-of-the-money amount lowers the margin.
  const double X = call ? std::max(K - Sps, 0.0) : std::max(Sps - K, 0.0);
  return maxN(V * m + F - 0.5 * X * m, V * m + 0.5 * F);
}

double marginPrice(const goproto::quant::db_model::InstrumentInfo& info,
                   const goproto::quant::db_model::InstrumentMarginRate& rate,
                   const std::optional<goproto::quant::quote::Tick>& tick,
                   const std::optional<goproto::quant::quote::Tick>& underlyingTick,
                   const std::optional<goproto::quant::db_model::InstrumentInfo>& underlying,
                   const TheoreticalPriceFn& theoreticalPrice, const QDateTime& now) {
  const double last = tick ? tick->lastprice() : 0;
  const auto& cls = info.productclass();
  if (cls == "2" || cls == "6" || cls == "7")
    return calcMarginPrice(info, rate, tick, underlyingTick, underlying, last, theoreticalPrice, now);
  const double r = rate.longmarginratiobymoney();
  // Example: last 4000, multiplier 10, ratio 0.1 gives 4000; with ratio 0 the last price alone is
  // returned.
  return r == 0 ? last : last * info.volumemultiple() * r;
}

}  // namespace velkan::strategy
