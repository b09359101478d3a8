/*
 * Gives a singular enum field's number, looked up by field name, falling back to 0 when the enum
 * does not list it or the field is unusable.
 */
#include "model/enum_value.h"

#include <google/protobuf/descriptor.h>

#include <string>

namespace velkan::gateway {

int knownEnumValue(const google::protobuf::Message& message, std::string_view fieldName) {
  const auto* field = message.GetDescriptor()->FindFieldByName(std::string(fieldName));
  if (field == nullptr || field->is_repeated() ||
      field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_ENUM) {
    return 0;
  }
  const int number = message.GetReflection()->GetEnumValue(message, field);
  // For example, a stored 12 that the enum type does not declare reads as 0.
  return field->enum_type()->FindValueByNumber(number) != nullptr ? number : 0;
}

}  // namespace velkan::gateway
