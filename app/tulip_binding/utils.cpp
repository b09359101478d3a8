#include "tulip_binding/utils.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace velkan::tulip {

Series shift(Series values, int k) {
  const auto size = static_cast<long long>(values.size());
  if (k <= 1 || k >= size + 1) return values;
  const auto by = static_cast<size_t>(k - 1);
  std::move_backward(values.begin(), values.end() - static_cast<std::ptrdiff_t>(by), values.end());
  std::fill_n(values.begin(), by, kUndefined);
  return values;
}

std::vector<Series> simpleCall(BoundFunction function, Inputs inputs, std::initializer_list<double> options,
                               int outputNum, int outputOffset) {
  if (inputs.size() == 0) throw std::invalid_argument(std::string(function.name) + ": no input series");
  if (outputNum < 1) throw std::invalid_argument(std::string(function.name) + ": no output series");
  const size_t size = inputs.begin()->get().size();
  size_t index = 0;
  for (const Series& input : inputs) {
    if (input.size() != size)
      throw std::invalid_argument(std::string(function.name) + ": input series " + std::to_string(index) + " has " +
                                  std::to_string(input.size()) + " values, series 0 has " + std::to_string(size));
    ++index;
  }
  if (size > static_cast<size_t>(INT_MAX))
    throw std::invalid_argument(std::string(function.name) + ": more values than the library can take");

  // Inputs side by side in one block, series i from value i * size.
  Series inputBlock(inputs.size() * size);
  std::vector<const double*> inputTable;
  index = 0;
  for (const Series& input : inputs) {
    std::copy(input.begin(), input.end(), inputBlock.begin() + static_cast<std::ptrdiff_t>(index * size));
    inputTable.push_back(inputBlock.data() + index * size);
    ++index;
  }
  const Series optionBlock(options);
  Series outputBlock(static_cast<size_t>(outputNum) * size, kUndefined);
  std::vector<double*> outputTable;
  for (int j = 0; j < outputNum; ++j) outputTable.push_back(outputBlock.data() + static_cast<size_t>(j) * size);

  const int status = function.call(static_cast<int>(size), inputTable.data(), optionBlock.data(), outputTable.data());
  if (status != 0) {
    spdlog::debug("{} returned status {}; its outputs stay undefined", function.name, status);
    std::fill(outputBlock.begin(), outputBlock.end(), kUndefined);
  }

  std::vector<Series> results;
  results.reserve(static_cast<size_t>(outputNum));
  for (int j = 0; j < outputNum; ++j) {
    const auto from = outputBlock.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(j) * size);
    results.push_back(shift(Series(from, from + static_cast<std::ptrdiff_t>(size)), outputOffset));
  }
  return results;
}

}  // namespace velkan::tulip
