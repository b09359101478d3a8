#pragma once
#include <cstddef>
#include <cstdint>

// Parses arbitrary bytes as a formula through the C interface and, when it parses, evaluates it
// over bars with awkward values (NaN, infinities, zero and repeated times, a reset) and reads
// every series back. Returns 0; a fault shows as a crash or a sanitizer report.
int fuzzFormula(const uint8_t* data, size_t size);
