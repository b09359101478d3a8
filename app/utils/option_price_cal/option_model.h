#pragma once
// The option pricing model shared by every function of this library: Black-Scholes on the
// spot price of a futures contract or an index, European exercise, one risk-free rate and no
// carry term. Functions keep no state, do no I/O and never throw; every numeric problem comes
// out as a non-finite result.

#include <string>
#include <string_view>

namespace velkan::option_price_cal {

inline constexpr double kRate = 0.01;                      // per year, continuously compounded
inline constexpr double kDaysPerYear = 365.0;              // years to expiry = days / 365
inline constexpr double kInvSqrt2Pi = 0.3989422804014327;  // standard normal density at 0

// The option's type is the text "call" or "put", compared exactly; any other text is a valid
// input that prices to 0.
enum class OptionType { Call, Put, Other };
inline OptionType optionType(std::string_view type) {
  if (type == "call") return OptionType::Call;
  if (type == "put") return OptionType::Put;
  return OptionType::Other;
}

// Input record of NewBlackScholes and newImpliedVolatility: underlying price, strike, years to
// expiry, type and the option's market price.
struct Option {
  double S = 0;
  double K = 0;
  double T = 0;
  std::string type;
  double P = 0;
};

}  // namespace velkan::option_price_cal
