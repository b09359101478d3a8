/*
 * Plain loops computing chart indicators over close prices, and high and low for KDJ: simple and
 * exponential averages, MACD, KDJ and Bollinger bands, each writing n values into caller arrays.
 */
#include "hand_loops.h"

#include <math.h>

/* A running sum drops the value leaving the window; the first k-1 outputs are NAN, so with k 5 the
   first average is at i 4. */
static void moving_average(const double* x, size_t n, int k, double* out) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += x[i];
    if (i >= (size_t)k) sum -= x[i - k];
    out[i] = i + 1 < (size_t)k ? NAN : sum / k;
  }
}

static void exponential_average(const double* x, size_t n, double k, double* out) {
  double prev = 0;
  for (size_t i = 0; i < n; ++i) {
    /* Two divisions as the engine's ema does them, so both give the same values to the last bit. */
    prev = i == 0 ? x[0] : (x[i] + x[i]) / (1 + k) + ((k - 1) * prev) / (1 + k);
    out[i] = prev;
  }
}

void hand_ma(const double* close, size_t n, double* ma5, double* ma10, double* ma20) {
  moving_average(close, n, 5, ma5);
  moving_average(close, n, 10, ma10);
  moving_average(close, n, 20, ma20);
}

void hand_ema(const double* close, size_t n, double* ema12, double* ema26) {
  exponential_average(close, n, 12, ema12);
  exponential_average(close, n, 26, ema26);
}

void hand_macd(const double* close, size_t n, double* dif, double* dea, double* macd) {
  double e12 = 0, e26 = 0, d = 0;
  for (size_t i = 0; i < n; ++i) {
    /* The exponential step inlined: k 12 gives 13 and 11, k 26 gives 27 and 25, and the signal
       line's 9 gives 10 and 8. */
    e12 = i == 0 ? close[0] : (close[i] + close[i]) / 13 + (11 * e12) / 13;
    e26 = i == 0 ? close[0] : (close[i] + close[i]) / 27 + (25 * e26) / 27;
    dif[i] = e12 - e26;
    d = i == 0 ? dif[0] : (dif[i] + dif[i]) / 10 + (8 * d) / 10;
    dea[i] = d;
    macd[i] = (dif[i] - d) * 2;
  }
}

void hand_kdj(const double* high, const double* low, const double* close, size_t n, double* k, double* d, double* j) {
  double pk = 0, pd = 0;
  for (size_t i = 0; i < n; ++i) {
    double hh = high[i], ll = low[i];
    /* Highest high and lowest low over up to 9 bars ending at i, fewer at the start. */
    for (size_t b = 1; b < 9 && b <= i; ++b) {
      if (high[i - b] > hh) hh = high[i - b];
      if (low[i - b] < ll) ll = low[i - b];
    }
    const double rsv = (close[i] - ll) / (hh - ll) * 100;
    /* The weight ramps 1, 2, then 3, so the first K equals the first RSV. */
    const double a = i < 2 ? (double)(i + 1) : 3;
    pk = (pk * (a - 1) + rsv) / a;
    pd = (pd * (a - 1) + pk) / a;
    k[i] = pk;
    d[i] = pd;
    j[i] = 3 * pk - 2 * pd;
  }
}

void hand_boll(const double* close, size_t n, double* mid, double* upper, double* lower) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += close[i];
    if (i >= 20) sum -= close[i - 20];
    /* The first band is at i 19; the deviation divides by 20, not 19. */
    if (i < 19) {
      mid[i] = upper[i] = lower[i] = NAN;
      continue;
    }
    const double m = sum / 20;
    double dev = 0;
    for (size_t b = 0; b < 20; ++b) dev += (close[i - b] - m) * (close[i - b] - m);
    const double sd = sqrt(dev / 20);
    mid[i] = m;
    upper[i] = m + 2 * sd;
    lower[i] = m - 2 * sd;
  }
}
