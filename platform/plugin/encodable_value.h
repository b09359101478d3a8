#pragma once
// A value that the standard method codec carries: null, bool, 32- and 64-bit integers, double,
// UTF-8 string, byte list, int32/int64/double lists, list of values and map of values.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace velkan::plugin {

class EncodableValue;
// The order of map keys. A plain operator< on the recursive variant would send C++20's three-way
// comparison checks round in circles, so values are ordered here by hand: by kind, then by content.
struct EncodableLess {
  bool operator()(const EncodableValue& a, const EncodableValue& b) const;
};
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue, EncodableLess>;

using EncodableVariant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                                      std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                                      std::vector<double>, EncodableList, EncodableMap>;

class EncodableValue : public EncodableVariant {
 public:
  using EncodableVariant::EncodableVariant;
  using EncodableVariant::operator=;

  EncodableValue() = default;
  // Without these a string literal would pick bool.
  EncodableValue(const char* s) : EncodableVariant(std::string(s)) {}
  EncodableValue& operator=(const char* s) {
    EncodableVariant::operator=(std::string(s));
    return *this;
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

  const EncodableVariant& variant() const { return *this; }

  friend bool operator==(const EncodableValue& a, const EncodableValue& b) { return a.variant() == b.variant(); }
};

inline bool EncodableLess::operator()(const EncodableValue& a, const EncodableValue& b) const {
  if (a.index() != b.index()) return a.index() < b.index();
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.variant());
        if constexpr (std::is_same_v<T, std::monostate>) {
          return false;
        } else if constexpr (std::is_same_v<T, EncodableList>) {
          return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), *this);
        } else if constexpr (std::is_same_v<T, EncodableMap>) {
          return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                              [this](const auto& p, const auto& q) {
                                                if ((*this)(p.first, q.first)) return true;
                                                if ((*this)(q.first, p.first)) return false;
                                                return (*this)(p.second, q.second);
                                              });
        } else {
          return x < y;
        }
      },
      a.variant());
}

}  // namespace velkan::plugin
