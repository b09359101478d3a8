/*
 * Reads and writes one field of a protobuf message through reflection, with the field looked up
 * once by name. Every operation on a message first checks that the message is of the field's type.
 * It then checks the field's shape, singular scalar or repeated enum, and throws std::logic_error
 * on a mismatch. A value of the wrong type given to write is instead refused with a warning and
 * false. expectedIndex ties each field C++ type to a FieldValue alternative, so read and write
 * agree on the alternative every field uses.
 */
#include "model/field_ref.h"

#include <spdlog/spdlog.h>

#include "model/field_value.h"

namespace velkan::gateway {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

FieldRef::FieldRef(const gp::Descriptor& type, std::string_view name)
    : field_(type.FindFieldByName(std::string(name))) {
  if (!field_) throw UnknownField("no field \"" + std::string(name) + "\" in " + type.full_name());
}

FieldRef FieldRef::of(const gp::Message& message, std::string_view name) {
  return FieldRef(*message.GetDescriptor(), name);
}

void FieldRef::checkType(const gp::Message& message) const {
  // Compares descriptor identity, not full names, so a message of the same name built from another
  // descriptor pool is refused as well.
  if (message.GetDescriptor() != field_->containing_type())
    throw std::logic_error(detail::describe(field_) + " used on a " + message.GetDescriptor()->full_name());
}

void FieldRef::checkSingularScalar() const {
  // Message fields and every repeated field are refused, leaving read and write only the nine
  // FieldValue kinds.
  if (field_->is_repeated() || field_->cpp_type() == FD::CPPTYPE_MESSAGE)
    throw std::logic_error(detail::describe(field_) + " is not a single scalar");
}

void FieldRef::checkRepeatedEnum() const {
  if (!field_->is_repeated() || field_->cpp_type() != FD::CPPTYPE_ENUM)
    throw std::logic_error(detail::describe(field_) + " is not a repeated enum");
}

FieldValue FieldRef::read(const gp::Message& message) const {
  checkType(message);
  checkSingularScalar();
  FieldValue out;
  // Enums become EnumValue holding the number as passed, and bytes land in the same std::string
  // alternative as text; the generic lambda takes bool and the numeric types unchanged.
  detail::visitScalar(message, field_, -1,
                      detail::Overloaded{
                          [&](detail::EnumNumber e) { out = EnumValue{e.number}; },
                          [&](std::string_view s) { out = std::string(s); },
                          [&](detail::Bytes b) { out = b.data; },
                          [&](auto v) { out = v; },
                      });
  return out;
}

namespace {

// The alternative of FieldValue that a field of this C++ type takes.
std::size_t expectedIndex(const FD* f) {
  // The positions follow the order of FieldValue's alternatives, bool at 0 through std::string at
  // 8; reordering the variant or this switch alone breaks write.
  switch (f->cpp_type()) {
    case FD::CPPTYPE_BOOL:
      return 0;
    case FD::CPPTYPE_INT32:
      return 1;
    case FD::CPPTYPE_INT64:
      return 2;
    case FD::CPPTYPE_UINT32:
      return 3;
    case FD::CPPTYPE_UINT64:
      return 4;
    case FD::CPPTYPE_FLOAT:
      return 5;
    case FD::CPPTYPE_DOUBLE:
      return 6;
    case FD::CPPTYPE_ENUM:
      return 7;
    case FD::CPPTYPE_STRING:
      return 8;
    case FD::CPPTYPE_MESSAGE:
      break;
  }
  // Only message fields reach here, and write has already thrown for them in checkSingularScalar.
  return std::variant_npos;
}

const char* kindName(std::size_t index) {
  // Same order as the variant; an out-of-range index such as variant_npos prints as a question
  // mark.
  static const char* const names[] = {"bool", "int32", "int64", "uint32", "uint64", "float", "double", "enum", "text"};
  return index < std::size(names) ? names[index] : "?";
}

}  // namespace

bool FieldRef::write(gp::Message& message, const FieldValue& value) const {
  checkType(message);
  checkSingularScalar();
  // No conversion is tried: an int32 5 into a double field gives index 1 against an expected 6 and
  // is refused, so callers must pass 5.0.
  if (value.index() != expectedIndex(field_)) {
    spdlog::warn("refused to write a {} into {}", kindName(value.index()), detail::describe(field_));
    return false;
  }
  const auto* r = message.GetReflection();
  std::visit(detail::Overloaded{
                 [&](bool v) { r->SetBool(&message, field_, v); },
                 [&](std::int32_t v) { r->SetInt32(&message, field_, v); },
                 [&](std::int64_t v) { r->SetInt64(&message, field_, v); },
                 [&](std::uint32_t v) { r->SetUInt32(&message, field_, v); },
                 [&](std::uint64_t v) { r->SetUInt64(&message, field_, v); },
                 [&](float v) { r->SetFloat(&message, field_, v); },
                 [&](double v) { r->SetDouble(&message, field_, v); },
                 [&](EnumValue v) { r->SetEnumValue(&message, field_, v.number); },
                 [&](const std::string& v) { r->SetString(&message, field_, v); },
             },
             value);
  return true;
}

bool FieldRef::has(const gp::Message& message) const {
  checkType(message);
  const auto* r = message.GetReflection();
  // HasField is asked only of singular fields; a repeated field counts as present once it holds at
  // least one element.
  return field_->is_repeated() ? r->FieldSize(message, field_) > 0 : r->HasField(message, field_);
}

void FieldRef::clear(gp::Message& message) const {
  checkType(message);
  // No shape check here, so this also empties a repeated list or drops a sub-message.
  message.GetReflection()->ClearField(&message, field_);
}

std::vector<int> FieldRef::enumNumbers(const gp::Message& message) const {
  checkType(message);
  checkRepeatedEnum();
  const auto* r = message.GetReflection();
  const int n = r->FieldSize(message, field_);
  std::vector<int> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back(r->GetRepeatedEnumValue(message, field_, i));
  return out;
}

void FieldRef::appendEnum(gp::Message& message, int number) const {
  checkType(message);
  checkRepeatedEnum();
  // Appends even when the number is already listed, so the list may hold duplicates.
  message.GetReflection()->AddEnumValue(&message, field_, number);
}

// Example: removing 5 from [1, 5, 3, 5] finds index 1, swaps it past 3 to give [1, 3, 5, 5], then
// drops the tail, leaving [1, 3, 5].
bool FieldRef::removeEnum(gp::Message& message, int number) const {
  checkType(message);
  checkRepeatedEnum();
  const auto* r = message.GetReflection();
  const int n = r->FieldSize(message, field_);
  for (int i = 0; i < n; ++i) {
    if (r->GetRepeatedEnumValue(message, field_, i) != number) continue;
    // Move it to the end, keeping the others in order, and drop it there.
    for (int j = i; j + 1 < n; ++j) r->SwapElements(&message, field_, j, j + 1);
    // RemoveLast drops only the tail element, hence the swaps that bring the match there first.
    r->RemoveLast(&message, field_);
    return true;
  }
  return false;
}

// A bool becomes 1.0 or 0.0 through the generic branch; 64-bit values above 2^53 round, so 2^53 +
// 1 becomes 2^53.
double toDouble(const FieldValue& value) {
  return std::visit(detail::Overloaded{
                        [](const std::string&) { return 0.0; },
                        [](EnumValue e) { return static_cast<double>(e.number); },
                        [](auto v) { return static_cast<double>(v); },
                    },
                    value);
}

}  // namespace velkan::gateway
