#pragma once
// Black's price of an out-of-the-money option on a forward F with strike K, undiscounted and in
// units of √(F·K), as a function of the log-moneyness x = ln(F/K) ≤ 0 and the total volatility
// s = σ√T > 0:  b(x, s) = e^{x/2}·N(x/s + s/2) − e^{−x/2}·N(x/s − s/2),  0 < b < e^{x/2}.
// A put with F > K is the same function at −ln(F/K), and an in-the-money option is this time
// value plus its intrinsic value, so one function of two variables serves every option; the
// exact price and the implied volatility solver both go through it.

namespace velkan::option_price_cal::normalized {

struct Forward {
  explicit Forward(double logMoneyness);
  double x;     // ln(F/K) ≤ 0
  double up;    // e^{x/2}, the price's upper bound
  double down;  // e^{−x/2}
};

double price(const Forward& f, double s);
// e^{x/2} − b, summed from its two positive terms so that it keeps its digits near the bound.
double complement(const Forward& f, double s);
// ∂b/∂s.
double vega(double x, double s);

// The total volatility s at which b(x, s) = beta, given complement = e^{x/2} − beta computed by
// the caller from the prices themselves. NaN unless x ≤ 0 and both are positive (the price is
// strictly inside its no-arbitrage bounds); otherwise a finite positive s, kept in a bracket,
// after at most kMaxEvaluations prices (one or two for most options). `evaluations`, when
// given, receives their number. s is as exact as b itself allows: to a few units in the last
// place where b keeps its digits; for a small s away from the money, b is the difference of two
// close terms and its own rounding sets the limit (about 1e-13 relative at s = 0.004, z = 3).
inline constexpr int kMaxEvaluations = 10;
double totalVolatility(double x, double beta, double complement, int* evaluations = nullptr);

}  // namespace velkan::option_price_cal::normalized
