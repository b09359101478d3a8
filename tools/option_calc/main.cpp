// Prices options with the app's pricing library, to check the board's figures from outside.
//
//   $ printf 'call,3000,3100,0.0822,58.4\n' | option_calc
//   0.2506...,58.4,0.4102...,...
//
// Each line of standard input is  type,S,K,T_years,price  (the rate is the model's 1%); each
// gives one line  iv,theo,delta,gamma,theta,rho,vega  on standard output, every number in the
// shortest form that reads back to the same double, and a field left blank where the figure
// is not finite (no volatility reaches the price, for one). A line that does not read gives
// "error: line N: ..." in its place and the next lines go on; the exit status is then 1.

#include <array>
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "utils/option_price_cal/option_values.h"

namespace {

namespace opc = velkan::option_price_cal;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const auto comma = line.find(',', start);
    fields.push_back(trim(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

bool readNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) return;
  std::array<char, 32> buffer;
  const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), ptr);
}

// The output line for one input line, or the error text.
bool price(std::string_view line, std::string& out) {
  static constexpr const char* kNames[] = {"type", "S", "K", "T_years", "price"};
  const auto fields = split(line);
  if (fields.size() != 5) {
    out = "expected 5 fields type,S,K,T_years,price, got " + std::to_string(fields.size());
    return false;
  }
  std::array<double, 4> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (!readNumber(fields[i + 1], numbers[i])) {
      out = std::string(kNames[i + 1]) + " is not a number: \"" + std::string(fields[i + 1]) + "\"";
      return false;
    }
  }
  const auto [S, K, T, P] = numbers;
  const opc::Values values = opc::CalculateValue(fields[0], S, K, T, P);
  out.clear();
  for (int i = opc::kImpliedVolatility; i <= opc::kVega; ++i) {
    if (i != opc::kImpliedVolatility) out += ',';
    appendNumber(out, values[i]);
  }
  return true;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  bool failed = false;
  std::string line, out;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    if (price(line, out)) {
      std::cout << out << '\n';
    } else {
      std::cout << "error: line " << number << ": " << out << '\n';
      failed = true;
    }
  }
  std::cout.flush();
  return failed ? 1 : 0;
}
