/*
 * Decodes fuzzer bytes three ways and aborts unless a decoded value, encoded again, decodes and
 * encodes to identical bytes.
 */
#include "fuzz_codec.h"

#include <cstdlib>

#include "plugin/method_channel.h"
#include "plugin/standard_codec.h"

using velkan::plugin::StandardCodec;

int fuzzCodec(const std::uint8_t* data, std::size_t size) {
  if (auto value = StandardCodec::decode(data, size)) {
    const auto once = StandardCodec::encode(*value.value);
    auto again = StandardCodec::decode(once.data(), once.size());
    // Checks against the first encoding, not the input, so inputs that decode without being in
    // encoded form still pass.
    if (!again || StandardCodec::encode(*again.value) != once) std::abort();
  }
  StandardCodec::decodeMethodCall(data, size);
  velkan::plugin::responseFromReply(data, size);
  return 0;
}
