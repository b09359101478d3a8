#pragma once
// An action the app refuses before anything is sent, with the warning to show, and a built
// value that may have been refused.

#include <string>
#include <utility>
#include <variant>

namespace velkan::gateway::rules {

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

}  // namespace velkan::gateway::rules
