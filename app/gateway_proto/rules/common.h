#pragma once
// Small shared pieces of the message rules: code-to-label tables, refusals with the
// text a page shows, and paging windows. Texts are UTF-8; pages convert them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace goproto::quant::admin {
class PageInfo;
}

namespace velkan::gateway::rules {

// One entry of a label map: a code as the server sends it and the text pages show.
struct Label {
  std::int64_t code;
  std::string_view text;
};

// The label of a code, or nothing when the map lacks it; pages decide what an
// unknown code shows.
std::optional<std::string_view> labelOf(std::span<const Label> map, std::int64_t code);

// How a page colours a status text.
enum class Tone { Plain, Rise, Fall, Error, Hint, Success };

// An action the app refuses before anything is sent, with the warning to show.
struct Refusal {
  std::string warning;
  friend bool operator==(const Refusal&, const Refusal&) = default;
};

// A built value or the refusal that stopped it.
template <typename T>
class Checked {
 public:
  Checked(T value) : state_(std::move(value)) {}
  Checked(Refusal refusal) : state_(std::move(refusal)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }
  const std::string& warning() const { return std::get<Refusal>(state_).warning; }

 private:
  std::variant<T, Refusal> state_;
};

// A page of a list as the server's Offset/WantNum pair.
struct Window {
  std::int32_t offset = 0;
  std::int32_t wantNum = 0;
};

// Page `current` (from 1) of `pageSize` rows: Offset (current - 1) x pageSize.
Window windowOf(std::int32_t current, std::int32_t pageSize);
Window windowOf(const goproto::quant::admin::PageInfo& page);

// A day as the number yyyymmdd.
std::int64_t dayNumber(int year, unsigned month, unsigned day);

// True when `text` starts with http:// or https:// (scheme case-insensitive) and names
// a host; server-given download addresses are opened only then.
bool isWebAddress(std::string_view text);

}  // namespace velkan::gateway::rules
