#pragma once
// A method call on a channel and the answers a caller can get back.

#include <optional>
#include <string>

#include "plugin/encodable_value.h"

namespace velkan::plugin {

struct MethodCall {
  std::string method;
  EncodableValue arguments;
};

// The envelope of an answer: a value on success, or an error code with an optional message and
// details.
struct Envelope {
  bool isError = false;
  EncodableValue value;
  std::string errorCode;
  std::optional<std::string> errorMessage;
  EncodableValue errorDetails;
};

// What the caller of a method gets: the channel's envelope, "not implemented" (an empty reply:
// no handler or the handler declined), or a reply that did not decode.
struct MethodResponse {
  enum class Kind { Success, Error, NotImplemented, Malformed };
  Kind kind = Kind::NotImplemented;
  EncodableValue value;                     // Success
  std::string errorCode;                    // Error
  std::optional<std::string> errorMessage;  // Error; for Malformed what was wrong with the reply
  EncodableValue errorDetails;              // Error
};

}  // namespace velkan::plugin
