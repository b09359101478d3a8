#pragma once
// The message and field a form field edits: the message is the caller's, edited in place; the
// field's name is resolved once, when the form field is made.

#include <google/protobuf/message.h>

#include <QString>
#include <string_view>

#include "model/field_ref.h"

namespace velkan::form {

using gateway::EnumValue;
using gateway::FieldRef;
using gateway::FieldValue;

class BoundField {
 public:
  // Throws gateway::UnknownField when the message's type has no field `name`.
  BoundField(google::protobuf::Message* message, std::string_view name)
      : message_(message), ref_(FieldRef::of(*message, name)) {}

  google::protobuf::Message* message() const { return message_; }
  // A new configuration of the form field: another message of the same type.
  void setMessage(google::protobuf::Message* message) { message_ = message; }
  const FieldRef& ref() const { return ref_; }
  int tag() const { return ref_.tag(); }

  FieldValue read() const { return ref_.read(*message_); }
  bool write(const FieldValue& value) const { return ref_.write(*message_, value); }
  bool has() const { return ref_.has(*message_); }
  void clear() const { ref_.clear(*message_); }

 private:
  google::protobuf::Message* message_;
  FieldRef ref_;
};

// The value a field of C++ type T is written as.
template <class T>
FieldValue toFieldValue(const T& value) {
  if constexpr (std::is_enum_v<T>) {
    return EnumValue{static_cast<int>(value)};
  } else if constexpr (std::is_same_v<T, QString>) {
    return value.toStdString();
  } else {
    return FieldValue(value);
  }
}

}  // namespace velkan::form
