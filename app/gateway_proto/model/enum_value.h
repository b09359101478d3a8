#pragma once

// Gateway enums are open: a number that the app's enum does not list (a newer server)
// stays in the field, so decoding never fails and re-encoding gives the number back.
// The app must branch on enum fields only through knownEnumValue, which reads such a
// number as the enum's default (0), never through the raw accessor.

#include <google/protobuf/generated_enum_reflection.h>
#include <google/protobuf/message.h>

#include <string_view>
#include <type_traits>

namespace velkan::gateway {

// The number of the singular enum field `fieldName` when its enum lists it, else 0. Also
// 0 for a name the message does not have or a field that is not a singular enum.
int knownEnumValue(const google::protobuf::Message& message, std::string_view fieldName);

// The same for a value read through a generated accessor.
template <typename E>
requires std::is_enum_v<E> && google::protobuf::is_proto_enum<E>::value E knownEnumValue(E value) {
  const auto* descriptor = google::protobuf::GetEnumDescriptor<E>();
  return descriptor->FindValueByNumber(static_cast<int>(value)) != nullptr ? value : static_cast<E>(0);
}

}  // namespace velkan::gateway
