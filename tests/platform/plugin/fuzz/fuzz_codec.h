#pragma once
#include <cstddef>
#include <cstdint>

// Decodes arbitrary bytes as a value, a method call and an answer envelope. A value that decodes
// is encoded again, and that encoding must decode and re-encode to the same bytes. Returns 0; a
// fault shows as a crash, a sanitizer report or an abort.
int fuzzCodec(const std::uint8_t* data, std::size_t size);
