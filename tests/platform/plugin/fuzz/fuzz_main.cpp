/*
 * Hands each libFuzzer input to fuzzCodec, which always returns 0.
 */
#include "fuzz_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return fuzzCodec(data, size); }
