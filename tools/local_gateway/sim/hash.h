#pragma once
// Stable hashes for the simulated market: the same numbers on every machine and every run.

#include <cstdint>
#include <string_view>

namespace velkan::local_gateway::sim {

inline std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

inline std::uint64_t hashText(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
  return h;
}

// A number in [0, 1) drawn from a seed and two coordinates.
inline double unitHash(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
  const std::uint64_t h = mix(seed ^ mix(a * 0x632be59bd9b4e019ULL ^ mix(b)));
  return double(h >> 11) * 0x1.0p-53;
}

// Four numbers in [0, 1), each 16 bits of one hash: cheaper where many draws are needed per tick.
struct Draws {
  std::uint64_t bits;
  double operator[](int lane) const { return double((bits >> (16 * lane)) & 0xffff) / 65536.0; }
};
inline Draws draws(std::uint64_t seed, std::uint64_t kind, std::uint64_t tick) {
  return {mix(seed ^ mix(tick * 0x9e3779b97f4a7c15ULL + kind))};
}

}  // namespace velkan::local_gateway::sim
