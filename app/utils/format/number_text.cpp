/*
 * Turns figures into locale-free text. impossibleFigure screens a value by its kind, and
 * fixedDecimal rounds it with std::to_chars. groupedDecimal then splits that text at the point,
 * trims the fraction and regroups the whole part with groupDigits, while groupedInteger groups an
 * exact integer the same way. priceDifference uses the same screen to turn a price that cannot be
 * true into NaN.
 */
#include "utils/format/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velkan {
namespace {

// "1234567" as "1,234,567".
std::string groupDigits(std::string_view digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: for "1234567"
    // (7 digits) that is before index 1 and index 4, giving "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

bool impossibleFigure(double value, FigureKind kind) {
  if (!std::isfinite(value) || std::fabs(value) > kLargestFigure) return true;
  if (kind == FigureKind::share && value > 1) return true;
  if (kind == FigureKind::price && value == 0) return true;
  if (kind == FigureKind::lots && value != std::floor(value)) return true;
  // Only amount may be negative. share is also capped at 1, while rate accepts any value from 0
  // up, so 1.2 is a possible rate but not a possible share.
  return kind != FigureKind::amount && value < 0;
}

double priceDifference(double current, double reference) {
  if (impossibleFigure(current, FigureKind::price) || impossibleFigure(reference, FigureKind::price))
    return std::nan("");
  return current - reference;
}

std::string fixedDecimal(double value, int fraction) {
  // to_chars never consults the locale, unlike printf's "%f".
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, fraction);
  if (error != std::errc()) return std::string(kNoFigure);
  return std::string(buffer, end);
}

std::string groupedInteger(std::int64_t value) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  const std::string_view text(buffer, std::size_t(end - buffer));
  return text.front() == '-' ? "-" + groupDigits(text.substr(1)) : groupDigits(text);
}

std::string groupedDecimal(double value, int maxFraction, bool keepZeros, FigureKind kind) {
  if (impossibleFigure(value, kind)) return std::string(kNoFigure);
  // The absolute value is formatted and the sign is added after grouping, so '-' never reaches
  // groupDigits: -1234.50 with 2 digits gives "1234.50", whole "1234", fraction trimmed to "5",
  // then "-1,234.5".
  const std::string text = fixedDecimal(std::fabs(value), maxFraction);
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (!keepZeros)
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const auto zero = [](const std::string& digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
  };
  // A value that rounds to zero shows no sign.
  std::string out = (value < 0 && !(zero(whole) && zero(fraction)) ? "-" : "") + groupDigits(whole);
  if (!fraction.empty()) out += '.' + fraction;
  return out;
}

}  // namespace velkan
