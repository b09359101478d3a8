#include "tulip_binding/utils.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>
#include <string>

namespace velkan::tulip {

namespace {

// `n` undefined values. Copying from a block of the pattern uses the machine's widest stores; a
// plain loop of single-value stores costs as much as a fast indicator over a long series.
Series undefinedValues(size_t n) {
  static const std::array<double, 512> block = [] {
    std::array<double, 512> values;
    values.fill(kUndefined);
    return values;
  }();
  Series values;
  values.reserve(n);
  while (n - values.size() >= block.size()) values.insert(values.end(), block.begin(), block.end());
  values.insert(values.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n - values.size()));
  return values;
}

// How far an output moves: k - 1 when 1 < k < L + 1, otherwise not at all.
size_t shiftBy(int k, size_t size) {
  return k > 1 && static_cast<size_t>(k) < size + 1 ? static_cast<size_t>(k - 1) : 0;
}

}  // namespace

Series shift(Series values, int k) {
  const size_t by = shiftBy(k, values.size());
  if (by == 0) return values;
  std::move_backward(values.begin(), values.end() - static_cast<std::ptrdiff_t>(by), values.end());
  std::fill_n(values.begin(), by, kUndefined);
  return values;
}

std::vector<Series> simpleCall(BoundFunction function, Inputs inputs, std::initializer_list<double> options,
                               int outputNum, int outputOffset) {
  const std::string name = function.name;
  if (inputs.size() == 0) throw std::invalid_argument(name + ": no input series");
  if (outputNum < 1) throw std::invalid_argument(name + ": no output series");
  const size_t size = inputs.begin()->get().size();
  size_t index = 0;
  for (const Series& input : inputs) {
    if (input.size() != size)
      throw std::invalid_argument(name + ": input series " + std::to_string(index) + " has " +
                                  std::to_string(input.size()) + " values, series 0 has " + std::to_string(size));
    ++index;
  }
  if (size > static_cast<size_t>(INT_MAX)) throw std::invalid_argument(name + ": more values than the library takes");

  std::vector<Series> results(static_cast<size_t>(outputNum));
  if (size == 0) return results;

  // Each input series is read where it is: one contiguous block of `size` values per series,
  // all of the same length (checked above), so the library never reads past one.
  std::vector<const double*> inputTable;
  for (const Series& input : inputs) inputTable.push_back(input.data());
  const Series optionBlock(options);

  // The library writes each output from index 0, its first value belonging to input index
  // k - 1. Handing it each result k - 1 values in does the shift without a second copy; the
  // block is k - 1 values longer than the result so that even a write of `size` values stays
  // inside it, and the surplus is cut off after the call.
  const size_t by = shiftBy(outputOffset, size);
  std::vector<double*> outputTable;
  for (Series& result : results) {
    result = undefinedValues(size + by);
    outputTable.push_back(result.data() + by);
  }

  const int status = function.call(static_cast<int>(size), inputTable.data(), optionBlock.data(), outputTable.data());
  for (Series& result : results) {
    result.resize(size);
    if (status != 0) std::fill(result.begin(), result.end(), kUndefined);
  }
  if (status != 0) spdlog::debug("{} returned status {}; its outputs stay undefined", name, status);
  return results;
}

}  // namespace velkan::tulip
