/*
 * Routes each libFuzzer input to fuzzFormula; faults surface as crashes.
 */
#include "fuzz_formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzFormula(data, size); }
