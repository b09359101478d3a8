#include "fuzz_formula.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tarvine.h"

namespace {

struct TestBar {
  double open, high, low, close, vol, time;
};

const TestBar kBars[] = {
    {10, 12, 9, 11, 100, 1},
    {11, 13, 10, 12, 0, 2},
    {12, 12, 12, 12, 5, 2},
    {0, 0, 0, 0, 0, 0},
    {-5, -1, -9, -3, -1, 3},
    {NAN, NAN, NAN, NAN, NAN, NAN},
    {INFINITY, INFINITY, -INFINITY, 1, 1, 4},
    {1e308, 1e308, -1e308, 1e308, 1e308, 5},
    {3, 4, 2, 3, 7, 6},
    {3, 4, 2, 2.5, 7, 6},
    {4, 5, 3, 4.5, 8, 7},
};

void readBack(int64_t h, int64_t f, const char* name) {
  double* values = ic_get_values(h, f, name);
  if (values) {
    const int64_t n = ic_get_length(h);
    volatile double sink = 0;
    for (int64_t i = 0; i < n; ++i) sink = sink + values[i];
    ic_free(values);
  }
  (void)ic_get_value(h, f, name);
}

// The series `name` of two formulas, bit for bit (NaN payloads included).
bool sameSeries(int64_t h1, int64_t f1, int64_t h2, int64_t f2, const char* name) {
  const int64_t n = ic_get_length(h1);
  if (n != ic_get_length(h2)) return false;
  double* a = ic_get_values(h1, f1, name);
  double* b = ic_get_values(h2, f2, name);
  const bool same = a && b && std::memcmp(a, b, static_cast<size_t>(n) * sizeof(double)) == 0;
  ic_free(a);
  ic_free(b);
  return same;
}

}  // namespace

int fuzzFormula(const uint8_t* data, size_t size) {
  // A small ring wraps quickly, so the unrolled read-back and the ring edges are exercised. Each
  // input gets its own calculator: formula slots are never reused, and a long-lived calculator
  // would visit ever more empty slots on every bar.
  const int64_t h = ic_new_calculator(8);
  if (h < 0) std::abort();
  const std::string code(reinterpret_cast<const char*>(data), size);  // stops at a NUL byte
  char* result = ic_parse(h, code.c_str());
  if (!result) std::abort();
  char* end = nullptr;
  const long long f = std::strtoll(result, &end, 10);
  const bool parsed = *result != '\0' && *end == '\0';
  ic_free(result);
  if (!parsed) {
    ic_del_calculator(h);
    return 0;
  }

  // The same bars in a calculator whose formula writes nothing: every formula reads the bars as
  // they were fed, so the inputs must come out the same in both.
  const int64_t plain = ic_new_calculator(8);
  if (plain < 0) std::abort();
  char* plainResult = ic_parse(plain, "x := 0;");
  if (!plainResult) std::abort();
  const int64_t plainFormula = std::strtoll(plainResult, nullptr, 10);
  ic_free(plainResult);
  for (int pass = 0; pass < 2; ++pass) {
    for (const TestBar& b : kBars) {
      ic_calc(h, b.open, b.high, b.low, b.close, b.vol, b.time);
      ic_calc(plain, b.open, b.high, b.low, b.close, b.vol, b.time);
    }
    if (pass == 0) {
      ic_reset(h);
      ic_reset(plain);
    }
  }
  for (const char* name : {"open", "high", "low", "close", "vol", "time"}) {
    if (!sameSeries(h, f, plain, plainFormula, name)) std::abort();
  }
  ic_del_calculator(plain);
  char* names = ic_get_chart_variables(h, f);
  if (names) {
    for (char* name = std::strtok(names, ","); name; name = std::strtok(nullptr, ",")) readBack(h, f, name);
    ic_free(names);
  }
  for (const char* name : {"open", "close", "time"}) readBack(h, f, name);
  ic_del_formula(h, f);
  readBack(h, f, "close");
  ic_del_calculator(h);
  return 0;
}
