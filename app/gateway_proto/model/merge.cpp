#include "model/merge.h"

#include <google/protobuf/descriptor.h>

#include <charconv>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/field_value.h"
#include "model/json_text.h"

namespace velkan::gateway {

namespace gp = google::protobuf;

namespace {

// A source value as the proto3 JSON form writes it: 64-bit integers as decimal strings,
// enums by name (by number when the enum lacks it), bytes in Base64, non-finite doubles
// as strings. The target then takes it by the proto3 JSON reading rules, which is what
// decides whether two same-named fields of different types are compatible.
json::Value jsonScalar(const gp::Message& message, const gp::FieldDescriptor* field, int index) {
  json::Value out;
  auto floating = [&out](auto v) {
    std::string text;
    if constexpr (std::is_same_v<decltype(v), double>) {
      json::appendDouble(text, v);
    } else {
      json::appendFloat(text, v);
    }
    out = text.front() == '"' ? json::Value::string(text.substr(1, text.size() - 2))
                              : json::Value::number(std::move(text));
  };
  detail::visitScalar(
      message, field, index,
      detail::Overloaded{
          [&](std::int32_t v) { out = json::Value::number(std::to_string(v)); },
          [&](std::uint32_t v) { out = json::Value::number(std::to_string(v)); },
          [&](std::int64_t v) { out = json::Value::string(std::to_string(v)); },
          [&](std::uint64_t v) { out = json::Value::string(std::to_string(v)); },
          [&](double v) { floating(v); },
          [&](float v) { floating(v); },
          [&](bool v) { out = json::Value::boolValue(v); },
          [&](detail::EnumNumber e) {
            const auto* known = field->enum_type()->FindValueByNumber(e.number);
            out = known != nullptr ? json::Value::string(known->name()) : json::Value::number(std::to_string(e.number));
          },
          [&](std::string_view s) { out = json::Value::string(std::string(s)); },
          [&](detail::Bytes b) { out = json::Value::string(json::base64Encode(b.data)); },
      });
  return out;
}

// The JSON shape of a field: what a reader of the other type sees before any value.
enum class Shape { Scalar, Object, Array, Map };

Shape shapeOf(const gp::FieldDescriptor* field) {
  if (field->is_map()) return Shape::Map;
  if (field->is_repeated()) return Shape::Array;
  return field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE ? Shape::Object : Shape::Scalar;
}

bool isMessageValued(const gp::FieldDescriptor* field) {
  return field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE;
}

[[noreturn]] void mismatch(const gp::FieldDescriptor* target, const gp::FieldDescriptor* source) {
  throw json::FormatError(detail::describe(target) + " cannot take " + detail::describe(source) +
                          ": the fields are of different kinds");
}

const gp::FieldDescriptor* findByJsonName(const gp::Descriptor* descriptor, const std::string& name) {
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const auto* field = descriptor->field(i);
    if (field->json_name() == name) return field;
  }
  return nullptr;
}

void mergeInto(gp::Message& target, const gp::Message& source);

// A map key travels as an object key, i.e. as text; the target reads it by its key type.
json::Value mapKeyAsJson(const gp::Message& entry) {
  json::Value key = jsonScalar(entry, entry.GetDescriptor()->map_key(), -1);
  key.kind = json::Value::Kind::String;
  if (entry.GetDescriptor()->map_key()->cpp_type() == gp::FieldDescriptor::CPPTYPE_BOOL) {
    key.text = key.boolean ? "true" : "false";
  }
  return key;
}

void mergeMapKey(gp::Message& entry, const json::Value& key) {
  const auto* keyField = entry.GetDescriptor()->map_key();
  if (keyField->cpp_type() == gp::FieldDescriptor::CPPTYPE_BOOL) {
    if (key.text != "true" && key.text != "false") {
      throw json::FormatError(detail::describe(keyField) + ": map key \"" + key.text + "\" is not a boolean");
    }
    entry.GetReflection()->SetBool(&entry, keyField, key.text == "true");
    return;
  }
  detail::setScalar(entry, keyField, key, detail::UnknownEnumName::Fail);
}

void mergeMap(gp::Message& target, const gp::FieldDescriptor* tf, const gp::Message& source,
              const gp::FieldDescriptor* sf) {
  const auto* sr = source.GetReflection();
  const auto* tr = target.GetReflection();
  const auto* sValue = sf->message_type()->map_value();
  const auto* tValue = tf->message_type()->map_value();
  if (isMessageValued(sValue) != isMessageValued(tValue)) mismatch(tf, sf);
  const gp::Message* prototype = tr->GetMessageFactory()->GetPrototype(tf->message_type());
  const int size = sr->FieldSize(source, sf);
  for (int i = 0; i < size; ++i) {
    const gp::Message& sEntry = sr->GetRepeatedMessage(source, sf, i);
    std::unique_ptr<gp::Message> entry(prototype->New());
    mergeMapKey(*entry, mapKeyAsJson(sEntry));
    if (isMessageValued(tValue)) {
      mergeInto(*entry->GetReflection()->MutableMessage(entry.get(), tValue),
                sEntry.GetReflection()->GetMessage(sEntry, sValue));
    } else {
      detail::setScalar(*entry, tValue, jsonScalar(sEntry, sValue, -1), detail::UnknownEnumName::Skip);
    }
    detail::putMapEntry(target, tf, *entry);
  }
}

void mergeField(gp::Message& target, const gp::FieldDescriptor* tf, const gp::Message& source,
                const gp::FieldDescriptor* sf) {
  if (shapeOf(tf) != shapeOf(sf)) mismatch(tf, sf);
  const auto* sr = source.GetReflection();
  const auto* tr = target.GetReflection();
  switch (shapeOf(tf)) {
    case Shape::Map:
      mergeMap(target, tf, source, sf);
      return;
    case Shape::Object:
      mergeInto(*tr->MutableMessage(&target, tf), sr->GetMessage(source, sf));
      return;
    case Shape::Scalar:
      detail::setScalar(target, tf, jsonScalar(source, sf, -1), detail::UnknownEnumName::Skip);
      return;
    case Shape::Array: {
      if (isMessageValued(tf) != isMessageValued(sf)) mismatch(tf, sf);
      const int size = sr->FieldSize(source, sf);
      for (int i = 0; i < size; ++i) {
        if (isMessageValued(tf)) {
          mergeInto(*tr->AddMessage(&target, tf), sr->GetRepeatedMessage(source, sf, i));
        } else {
          detail::setScalar(target, tf, jsonScalar(source, sf, i), detail::UnknownEnumName::Skip);
        }
      }
      return;
    }
  }
}

void mergeInto(gp::Message& target, const gp::Message& source) {
  std::vector<const gp::FieldDescriptor*> fields;
  // Exactly the fields that hold a value; proto3 scalars at their default are not listed,
  // as the proto3 JSON form would not write them either.
  source.GetReflection()->ListFields(source, &fields);
  const auto* targetDescriptor = target.GetDescriptor();
  for (const auto* sf : fields) {
    const auto* tf = findByJsonName(targetDescriptor, sf->json_name());
    if (tf != nullptr) mergeField(target, tf, source, sf);
  }
}

}  // namespace

Outcome merge(gp::Message& target, const gp::Message& source) {
  try {
    // Work on a copy so that a failure half-way leaves the target as it was.
    std::unique_ptr<gp::Message> work(target.New());
    work->CopyFrom(target);
    mergeInto(*work, source);
    target.GetReflection()->Swap(&target, work.get());
    return Outcome::success();
  } catch (const json::FormatError& e) {
    return Outcome::failure(std::string("format error: ") + e.what());
  } catch (const std::exception& e) {
    return Outcome::failure(std::string("merge failed: ") + e.what());
  }
}

}  // namespace velkan::gateway
