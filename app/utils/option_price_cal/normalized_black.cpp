#include "utils/option_price_cal/normalized_black.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "utils/option_price_cal/option_model.h"

namespace velkan::option_price_cal::normalized {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kLogSqrt2Pi = 0.9189385332046728;  // ln √(2π)
constexpr double kSqrtHalfPi = 1.2533141373155003;  // √(π/2) = 1 / (2φ(0))

// A step this small relative to s is the last one needed: the error left after a step of the
// fourth-order iteration below is of the order of the step to the fourth power.
constexpr double kFinalStep = 0x1p-15;

double cdf(double z) { return 0.5 * std::erfc(-z * kSqrtHalf); }
double pdf(double z) { return kInvSqrt2Pi * std::exp(-0.5 * z * z); }

// Far below the money and for small s the price is close to the normal model's
// s·(φ(u) − u·N(−u)) with u = −x/s, that is |x|·m(u) with m(u) = φ(u)/u − N(−u). This inverts
// m for a starting point: a closed form for small or large u, a Newton step on the rational
// stand-in φ(u) / (u·(1 + √(π/2)·u + u²)) for m, then a Halley step on ln m itself, which
// leaves u within about 2e-5.
double normalMoneyness(double mu) {
  const double logMu = std::log(mu);
  double u;
  if (logMu < -3) {
    u = std::sqrt(2 * std::max(-logMu - kLogSqrt2Pi - 1.5 * std::numbers::ln2, 1.0));  // m ≈ φ(u)/u³
  } else {
    u = kInvSqrt2Pi / (mu + 0.5);  // m ≈ φ(0)/u − 1/2
  }
  const double q = 1 + kSqrtHalfPi * u + u * u;
  const double g = -0.5 * u * u - kLogSqrt2Pi - std::log(u * q) - logMu;
  u -= g / (-u - 1 / u - (kSqrtHalfPi + 2 * u) / q);
  const double density = pdf(u);
  const double m = density / u - cdf(-u);
  if (!(m > 0) || !(u > 0)) return u;
  const double e = std::log(m / mu);
  const double r = density / (u * m);
  const double slope = -r / u;                         // d ln m / du
  const double curve = r * (u * u + 2 - r) / (u * u);  // d² ln m / du²
  return u - 2 * e * slope / (2 * slope * slope - e * curve);
}

}  // namespace

Forward::Forward(double logMoneyness) : x(logMoneyness), up(std::exp(0.5 * logMoneyness)), down(1 / up) {}

double price(const Forward& f, double s) {
  const double h = f.x / s, t = 0.5 * s;
  const double d1 = h + t, d2 = h - t;
  if (d1 <= 0) return f.up * cdf(d1) - f.down * cdf(d2);
  // Near the money both terms are close to 1/2 and their difference would lose the digits of
  // a small s; the mass between d2 and d1 is taken from two error functions instead.
  const double between = 0.5 * (std::erf(d1 * kSqrtHalf) + std::erf(-d2 * kSqrtHalf));
  return f.up * between - 2 * std::sinh(-0.5 * f.x) * cdf(d2);
}

double complement(const Forward& f, double s) {
  const double h = f.x / s, t = 0.5 * s;
  return f.up * cdf(-(h + t)) + f.down * cdf(h - t);
}

double vega(double x, double s) {
  const double h = x / s, t = 0.5 * s;
  return kInvSqrt2Pi * std::exp(-0.5 * (h * h + t * t));
}

double totalVolatility(double x, double beta, double complementOfBeta, int* evaluations) {
  if (evaluations) *evaluations = 0;
  if (!(x <= 0) || !(beta > 0) || !(complementOfBeta > 0) || !std::isfinite(beta)) return kNaN;
  const Forward f(x);

  // b is convex below the inflection point s_c = √(−2x) and concave above it; b(s_c) needs a
  // single normal distribution value, and brackets the root on one side of s_c.
  const double sc = std::sqrt(-2 * x);
  const double tail = x < 0 ? f.down * cdf(-sc) : 0.0;
  const double bc = x < 0 ? 0.5 * f.up - tail : 0.0;  // b(s_c); at the money s_c = 0
  double lo = 0, hi = kInf;
  if (beta < bc) {
    hi = sc;
  } else {
    lo = sc;
  }

  // The objective: ln b − ln β below half the upper bound, ln(e^{x/2} − β) − ln(e^{x/2} − b)
  // above it, each well scaled where its price is small.
  const bool nearBound = beta > complementOfBeta;
  const double logTarget = std::log(nearBound ? complementOfBeta : beta);

  double s;
  if (!nearBound) {
    const double mu = beta / -x;
    s = std::isfinite(mu) ? -x / normalMoneyness(mu) : beta / kInvSqrt2Pi;
    // Above s_c with a large |x| the normal model no longer fits; b is concave there and the
    // tangent at the inflection point reaches β at or below the root.
    if (!(s > lo && s < hi)) s = sc + (beta - bc) / (kInvSqrt2Pi * f.up);
  } else {
    // −ln(e^{x/2} − b) grows about quadratically in s above s_c: solve its second-order Taylor
    // expansion at s_c (at s = 0 for x = 0, where b = 2N(s/2) − 1).
    double value = 0, slope = kInvSqrt2Pi, curve = 0.5 * std::numbers::inv_pi;
    if (x < 0) {
      const double cc = 0.5 * f.up + tail;
      value = -std::log(cc);
      slope = kInvSqrt2Pi * f.up / cc;
      curve = slope * slope;
    }
    const double r = std::max(-logTarget - value, 0.0);
    s = sc + 2 * r / (slope + std::sqrt(slope * slope + 2 * curve * r));
  }
  if (!(s > lo && s < hi)) s = std::isfinite(hi) ? 0.5 * (lo + hi) : 2 * std::max(lo, s > 0 ? s : 1.0);

  double lastStep = 0;  // signed; 0 before the first
  for (int n = 1; n <= kMaxEvaluations; ++n) {
    if (evaluations) *evaluations = n;
    // Derivatives of b in closed form: b'' = b'·a, b''' = b'·a3.
    const double h = x / s, v = vega(x, s), hs = h / s;
    const double a = h * hs - 0.25 * s;
    const double a3 = a * a - 3 * hs * hs - 0.25;
    double fx = kNaN, q = kNaN, gamma = kNaN, delta = kNaN;
    if (!nearBound) {
      const double b = price(f, s);
      if (b > 0) {
        (b < beta ? lo : hi) = s;
        q = v / b;
        fx = std::log(b) - logTarget;
        gamma = a - q;
        delta = 2 * q * q - 3 * q * a + a3;
      } else {
        lo = s;  // below every positive price
      }
    } else {
      const double c = complement(f, s);
      if (c > 0) {
        (c > complementOfBeta ? lo : hi) = s;
        q = v / c;
        fx = logTarget - std::log(c);
        gamma = a + q;
        delta = 2 * q * q + 3 * q * a + a3;
      } else {
        hi = s;  // beyond every price below the bound
      }
    }
    if (fx == 0) return s;

    double next = kNaN;
    if (std::isfinite(fx) && q > 0) {
      // Householder step of order three (the error goes to its fourth power), written with the
      // Newton step ν = −f/f'.
      const double nu = -fx / q;
      const double step = nu * (1 + 0.5 * gamma * nu) / (1 + nu * (gamma + delta * nu / 6));
      if (std::fabs(step) <= kFinalStep * s) return std::clamp(s + step, lo, hi);
      next = s + step;
      if (!(step * nu > 0) || !(next > lo && next < hi)) {
        // Far from the root the higher terms can turn the step around: Halley, then Newton.
        const double halley = 1 + 0.5 * gamma * nu;
        next = s + (halley > 0.5 ? nu / halley : nu);
      }
      // Where the objective is flat the steps crawl towards the root from one side; once a
      // step is not even half the one before, halve the bracket instead.
      const double taken = next - s;
      if (taken * lastStep > 0 && std::fabs(taken) > 0.5 * std::fabs(lastStep) && std::isfinite(hi)) next = kNaN;
      lastStep = taken;
    }
    if (!(next > lo && next < hi)) {
      lastStep = 0;
      if (!std::isfinite(hi)) {
        next = 2 * std::max(s, lo);
      } else if (lo > 0) {
        next = std::sqrt(lo * hi);
      } else {
        next = 0.5 * std::min(s, hi);
      }
    }
    s = next;
  }
  return s;
}

}  // namespace velkan::option_price_cal::normalized
