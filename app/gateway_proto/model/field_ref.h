#pragma once

// A field of a message found by its proto name, read and written through reflection: what the
// form fields need to edit any field of any gateway message in place.
//
//   FieldRef price = FieldRef::of(order, "orderPrice");   // throws when the type lacks it
//   price.write(order, 3500.0);                            // false (and logged) for a wrong type
//   double p = std::get<double>(price.read(order));        // the default when unset
//   FieldRef periods = FieldRef::of(req, "Durations");     // repeated enum: edited in place
//   periods.appendEnum(req, 5);  periods.removeEnum(req, 5);

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkan::gateway {

// The number of an enum field's value; it may be one the enum does not list.
struct EnumValue {
  int number = 0;
  bool operator==(const EnumValue&) const = default;
};

// The value of a singular scalar field, typed as the field is: a double for a double field, an
// int32 for an int32 field, text (std::string) for string and bytes fields, and so on.
using FieldValue =
    std::variant<bool, std::int32_t, std::int64_t, std::uint32_t, std::uint64_t, float, double, EnumValue, std::string>;

class UnknownField : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class FieldRef {
 public:
  // Throws UnknownField naming the type and the name when `type` has no field `name` (exact case).
  FieldRef(const google::protobuf::Descriptor& type, std::string_view name);
  static FieldRef of(const google::protobuf::Message& message, std::string_view name);

  int tag() const { return field_->number(); }
  const std::string& name() const { return field_->name(); }
  const google::protobuf::FieldDescriptor* descriptor() const { return field_; }
  bool isRepeated() const { return field_->is_repeated(); }
  bool isEnum() const { return field_->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_ENUM; }

  // The value of a singular scalar field, its default when unset. Throws std::logic_error for a
  // repeated or message field, or a message of another type.
  FieldValue read(const google::protobuf::Message& message) const;
  // Sets a singular scalar field. A value of another type than the field's is refused: nothing
  // changes, a warning is logged and false is returned.
  bool write(google::protobuf::Message& message, const FieldValue& value) const;
  // Whether the field holds a value: set and not the default for plain proto3 scalars, present
  // for message and optional fields, not empty for repeated ones.
  bool has(const google::protobuf::Message& message) const;
  // Makes the field unset, so that it reads as its default.
  void clear(google::protobuf::Message& message) const;

  // Repeated enum fields, edited in the message's own list.
  std::vector<int> enumNumbers(const google::protobuf::Message& message) const;
  void appendEnum(google::protobuf::Message& message, int number) const;
  // Removes the first occurrence; false when the list did not hold it.
  bool removeEnum(google::protobuf::Message& message, int number) const;

 private:
  void checkType(const google::protobuf::Message& message) const;
  void checkSingularScalar() const;
  void checkRepeatedEnum() const;
  const google::protobuf::FieldDescriptor* field_;
};

// The value as a double, for the number fields: whole numbers, enums and bools by their number,
// text as 0.
double toDouble(const FieldValue& value);

}  // namespace velkan::gateway
