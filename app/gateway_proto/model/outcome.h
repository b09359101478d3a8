#pragma once

#include <string>
#include <utility>

namespace velkan::gateway {

// Result of an encoding operation that can fail on outside input. Failures carry a
// message for the log; the functions that return it never throw.
struct [[nodiscard]] Outcome {
  std::string error;  // empty exactly when the operation succeeded

  bool ok() const noexcept { return error.empty(); }
  explicit operator bool() const noexcept { return ok(); }

  static Outcome success() { return {}; }
  static Outcome failure(std::string message) {
    if (message.empty()) message = "failed";
    return Outcome{std::move(message)};
  }
};

}  // namespace velkan::gateway
