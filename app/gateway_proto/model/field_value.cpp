/*
 * Copies parsed JSON values into protobuf fields through reflection, raising json::FormatError
 * with messages that name the field. setScalar converts one JSON value by the field's C++ type and
 * either sets a singular field or appends to a repeated one, so a JSON array is filled by one call
 * per element. putMapEntry stores a finished map entry message, replacing any entry with the same
 * key. describe supplies the field wording shared by every error here and by FieldRef's errors.
 */
#include "model/field_value.h"

#include <google/protobuf/descriptor.h>

namespace velkan::gateway::detail {

namespace gp = google::protobuf;
using Kind = json::Value::Kind;

namespace {

// Being noreturn lets a switch branch end in this call without producing a value, as the enum
// branch below does.
[[noreturn]] void wrongKind(const gp::FieldDescriptor* field, const json::Value& value, const char* wanted) {
  throw json::FormatError(describe(field) + ": expected " + wanted + ", got " + json::kindName(value.kind));
}

// Integers come as number tokens or, for 64-bit values, as decimal strings; both are
// converted from their text, never through a double.
std::string_view integerText(const gp::FieldDescriptor* field, const json::Value& value) {
  // The text is taken verbatim, so a 64-bit id such as 1818980222108700672 is parsed digit by
  // digit; a double would round it, since it exceeds 2^53.
  if (value.kind != Kind::Number && value.kind != Kind::String) wrongKind(field, value, "an integer");
  return value.text;
}

template <typename T, typename Convert>
T convertIn(const gp::FieldDescriptor* field, Convert convert, std::string_view text) {
  try {
    return convert(text);
  } catch (const json::FormatError& e) {
    throw json::FormatError(describe(field) + ": " + e.what());
  }
}

// Keys are compared as text; all entries of one map share a key type, so equal text means equal
// keys, e.g. int64 key 7 gives "7" for every entry holding 7.
std::string mapKeyText(const gp::Message& entry, const gp::FieldDescriptor* keyField) {
  const auto* r = entry.GetReflection();
  switch (keyField->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_STRING:
      return r->GetString(entry, keyField);
    case gp::FieldDescriptor::CPPTYPE_INT32:
      return std::to_string(r->GetInt32(entry, keyField));
    case gp::FieldDescriptor::CPPTYPE_INT64:
      return std::to_string(r->GetInt64(entry, keyField));
    case gp::FieldDescriptor::CPPTYPE_UINT32:
      return std::to_string(r->GetUInt32(entry, keyField));
    case gp::FieldDescriptor::CPPTYPE_UINT64:
      return std::to_string(r->GetUInt64(entry, keyField));
    case gp::FieldDescriptor::CPPTYPE_BOOL:
      return r->GetBool(entry, keyField) ? "true" : "false";
    default:
      return {};  // map keys cannot have other types
  }
}

}  // namespace

// For field 5 named Durations of message a.B this yields "field 5 (Durations) of a.B".
std::string describe(const gp::FieldDescriptor* field) {
  return "field " + std::to_string(field->number()) + " (" + field->name() + ") of " +
         field->containing_type()->full_name();
}

// Returns true once the value is stored and false only when an unknown enum name is skipped; every
// other mismatch throws before anything is set, leaving the field unchanged.
bool setScalar(gp::Message& message, const gp::FieldDescriptor* field, const json::Value& value,
               UnknownEnumName unknownEnumName) {
  const auto* r = message.GetReflection();
  const bool repeated = field->is_repeated();
  switch (field->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32: {
      auto v = convertIn<std::int32_t>(field, json::toInt32, integerText(field, value));
      repeated ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_INT64: {
      auto v = convertIn<std::int64_t>(field, json::toInt64, integerText(field, value));
      repeated ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT32: {
      auto v = convertIn<std::uint32_t>(field, json::toUInt32, integerText(field, value));
      repeated ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT64: {
      auto v = convertIn<std::uint64_t>(field, json::toUInt64, integerText(field, value));
      repeated ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_DOUBLE: {
      if (value.kind != Kind::Number && value.kind != Kind::String) wrongKind(field, value, "a number");
      auto v = convertIn<double>(field, json::toDouble, value.text);
      repeated ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_FLOAT: {
      if (value.kind != Kind::Number && value.kind != Kind::String) wrongKind(field, value, "a number");
      auto v = convertIn<float>(field, json::toFloat, value.text);
      repeated ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_BOOL: {
      // Only a JSON true or false is accepted; a quoted "true" or a number 1 is refused.
      if (value.kind != Kind::Bool) wrongKind(field, value, "true or false");
      repeated ? r->AddBool(&message, field, value.boolean) : r->SetBool(&message, field, value.boolean);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      if (value.kind != Kind::String) wrongKind(field, value, "a string");
      std::string v;
      if (field->type() == gp::FieldDescriptor::TYPE_BYTES) {
        // Bytes arrive base64-encoded in a JSON string and are stored decoded; a decoding error
        // carries the field's description.
        v = convertIn<std::string>(field, json::base64Decode, value.text);
      } else {
        // A message with broken UTF-8 in a string field cannot be encoded again.
        if (!json::isValidUtf8(value.text)) throw json::FormatError(describe(field) + ": text is not UTF-8");
        v = value.text;
      }
      repeated ? r->AddString(&message, field, std::move(v)) : r->SetString(&message, field, std::move(v));
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_ENUM: {
      int number;
      if (value.kind == Kind::Number) {
        // Numbers the enum does not list are kept: the app reads them through
        // knownEnumValue, and re-encoding must give them back unchanged.
        number = convertIn<std::int32_t>(field, json::toInt32, value.text);
      } else if (value.kind == Kind::String) {
        // Names are looked up exactly as the enum declares them, case included.
        const auto* known = field->enum_type()->FindValueByName(value.text);
        if (known == nullptr) {
          // With Skip nothing is set or appended, so a repeated field simply lacks that element
          // and the caller learns of it from false.
          if (unknownEnumName == UnknownEnumName::Skip) return false;
          throw json::FormatError(describe(field) + ": unknown enumerator " + value.text);
        }
        number = known->number();
      } else {
        // wrongKind never returns, so number is never read unset.
        wrongKind(field, value, "an enumerator");
      }
      repeated ? r->AddEnumValue(&message, field, number) : r->SetEnumValue(&message, field, number);
      return true;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE:
      break;
  }
  // Only message fields reach this throw; map fields are instead filled entry by entry through
  // putMapEntry.
  throw json::FormatError(describe(field) + ": a message field is not a scalar");
}

// Reflection exposes a map as a repeated list of key/value entry messages, scanned linearly here.
// Putting n entries therefore costs O(n^2) key comparisons. With entries a→1 and b→2, putting a→3
// overwrites the first entry in place, while c→4 is appended at the end.
void putMapEntry(gp::Message& message, const gp::FieldDescriptor* field, const gp::Message& entry) {
  const auto* r = message.GetReflection();
  const auto* keyField = field->message_type()->map_key();
  const std::string key = mapKeyText(entry, keyField);
  const int size = r->FieldSize(message, field);
  for (int i = 0; i < size; ++i) {
    if (mapKeyText(r->GetRepeatedMessage(message, field, i), keyField) == key) {
      // The whole entry is copied over, so the last put for a key wins, and a key is never held
      // twice through this function.
      r->MutableRepeatedMessage(&message, field, i)->CopyFrom(entry);
      return;
    }
  }
  r->AddMessage(&message, field)->CopyFrom(entry);
}

}  // namespace velkan::gateway::detail
