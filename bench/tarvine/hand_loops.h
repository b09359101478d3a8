#pragma once
/* Hand-written loops computing the classic indicator series over whole arrays of bars, the
 * yardstick for the formula engine. Outputs are arrays of n values. */
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void hand_ma(const double* close, size_t n, double* ma5, double* ma10, double* ma20);
void hand_ema(const double* close, size_t n, double* ema12, double* ema26);
void hand_macd(const double* close, size_t n, double* dif, double* dea, double* macd);
void hand_kdj(const double* high, const double* low, const double* close, size_t n, double* k, double* d, double* j);
void hand_boll(const double* close, size_t n, double* mid, double* upper, double* lower);

#ifdef __cplusplus
}
#endif
