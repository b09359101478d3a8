#pragma once
// The call sequence every wrapper shares, and the alignment of the library's outputs with the
// input values they belong to.

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "tulip_binding/bindings.h"

namespace velkan::tulip {

// The value every output starts as: not-a-number with the bit pattern 0xFFF8000000000000.
inline constexpr double kUndefined = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});

using Series = std::vector<double>;
using Inputs = std::initializer_list<std::reference_wrapper<const Series>>;

// The library writes an output from index 0, its first value belonging to input index k - 1.
// With 1 < k < L + 1 (L values) the result is k - 1 undefined values followed by the first
// L + 1 - k values, so that index i belongs to input index i; otherwise an unchanged copy.
Series shift(Series values, int k);

// Runs `function` over `inputs` with `options` and returns `outputNum` series, each as long as
// the inputs, aligned by shift(outputOffset); values the library does not produce stay
// undefined. A failed status leaves every output undefined (logged at debug level).
// Throws std::invalid_argument, before calling anything, when no input is given or the inputs
// differ in length (the library would read past the shorter ones).
std::vector<Series> simpleCall(BoundFunction function, Inputs inputs, std::initializer_list<double> options,
                               int outputNum = 1, int outputOffset = 0);

}  // namespace velkan::tulip
