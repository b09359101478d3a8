#include "model/merge.h"

#include <google/protobuf/descriptor.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "model/field_value.h"
#include "model/json_text.h"

namespace velkan::gateway {

namespace gp = google::protobuf;

namespace {

// A scalar as the proto3 JSON form writes it: 64-bit integers as decimal strings, enums
// by name (by number when the enum lacks it), bytes in Base64, non-finite doubles as
// strings. The target takes it by the proto3 JSON reading rules, which is what decides
// whether two same-named fields of different types are compatible.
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
  detail::visitScalar(message, field, index,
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
                            out = known != nullptr ? json::Value::string(known->name())
                                                   : json::Value::number(std::to_string(e.number));
                          },
                          [&](std::string_view s) { out = json::Value::string(std::string(s)); },
                          [&](detail::Bytes b) { out = json::Value::string(json::base64Encode(b.data)); },
                      });
  return out;
}

std::string mapKeyText(const gp::Message& entry) {
  json::Value key = jsonScalar(entry, entry.GetDescriptor()->map_key(), -1);
  if (key.kind == json::Value::Kind::Bool) return key.boolean ? "true" : "false";
  return key.text;  // integers and strings; no other key types exist
}

json::Value toJsonObject(const gp::Message& message);

json::Value fieldToJson(const gp::Message& message, const gp::FieldDescriptor* field, int index) {
  if (field->cpp_type() != gp::FieldDescriptor::CPPTYPE_MESSAGE) return jsonScalar(message, field, index);
  const auto* r = message.GetReflection();
  return toJsonObject(index >= 0 ? r->GetRepeatedMessage(message, field, index) : r->GetMessage(message, field));
}

// The proto3 JSON object of a message, as a value tree: keys are JSON names, and only the
// fields that hold a value are present (proto3 scalars at their default are not listed).
json::Value toJsonObject(const gp::Message& message) {
  json::Value object;
  object.kind = json::Value::Kind::Object;
  std::vector<const gp::FieldDescriptor*> fields;
  const auto* r = message.GetReflection();
  r->ListFields(message, &fields);
  for (const auto* field : fields) {
    json::Value value;
    if (field->is_map()) {
      value.kind = json::Value::Kind::Object;
      const auto* valueField = field->message_type()->map_value();
      for (int i = 0; i < r->FieldSize(message, field); ++i) {
        const gp::Message& entry = r->GetRepeatedMessage(message, field, i);
        value.members.emplace_back(mapKeyText(entry), fieldToJson(entry, valueField, -1));
      }
    } else if (field->is_repeated()) {
      value.kind = json::Value::Kind::Array;
      for (int i = 0; i < r->FieldSize(message, field); ++i) value.items.push_back(fieldToJson(message, field, i));
    } else {
      value = fieldToJson(message, field, -1);
    }
    object.members.emplace_back(field->json_name(), std::move(value));
  }
  return object;
}

// Like protobuf's JSON reader, a key may give the JSON name or the proto name.
const gp::FieldDescriptor* findField(const gp::Descriptor* descriptor, const std::string& name) {
  for (int i = 0; i < descriptor->field_count(); ++i) {
    if (descriptor->field(i)->json_name() == name) return descriptor->field(i);
  }
  return descriptor->FindFieldByName(name);
}

void mergeObject(const json::Value& object, gp::Message& target, const std::string& where);

void expectKind(const json::Value& value, json::Value::Kind kind, const gp::FieldDescriptor* field) {
  if (value.kind != kind) {
    throw json::FormatError(detail::describe(field) + " cannot take " + json::kindName(value.kind) + ", it needs " +
                            json::kindName(kind));
  }
}

void mergeValue(const json::Value& value, gp::Message& target, const gp::FieldDescriptor* field) {
  if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
    expectKind(value, json::Value::Kind::Object, field);
    const auto* r = target.GetReflection();
    mergeObject(value, field->is_repeated() ? *r->AddMessage(&target, field) : *r->MutableMessage(&target, field),
                detail::describe(field));
  } else {
    detail::setScalar(target, field, value, detail::UnknownEnumName::Skip);
  }
}

void mergeMapEntries(const json::Value& object, gp::Message& target, const gp::FieldDescriptor* field) {
  expectKind(object, json::Value::Kind::Object, field);
  const gp::Message* prototype = target.GetReflection()->GetMessageFactory()->GetPrototype(field->message_type());
  const auto* keyField = field->message_type()->map_key();
  for (const auto& [key, value] : object.members) {
    std::unique_ptr<gp::Message> entry(prototype->New());
    if (keyField->cpp_type() == gp::FieldDescriptor::CPPTYPE_BOOL) {
      if (key != "true" && key != "false") {
        throw json::FormatError(detail::describe(field) + ": map key \"" + key + "\" is not a boolean");
      }
      entry->GetReflection()->SetBool(entry.get(), keyField, key == "true");
    } else {
      detail::setScalar(*entry, keyField, json::Value::string(key), detail::UnknownEnumName::Fail);
    }
    mergeValue(value, *entry, field->message_type()->map_value());
    detail::putMapEntry(target, field, *entry);
  }
}

// Merges a proto3 JSON object into a message: singular values replace, messages merge,
// arrays append, map entries are put, and names the message lacks are ignored.
void mergeObject(const json::Value& object, gp::Message& target, const std::string& where) {
  if (object.kind != json::Value::Kind::Object) {
    throw json::FormatError(where + " cannot take " + json::kindName(object.kind));
  }
  for (const auto& [name, value] : object.members) {
    const auto* field = findField(target.GetDescriptor(), name);
    if (field == nullptr || value.kind == json::Value::Kind::Null) continue;
    if (field->is_map()) {
      mergeMapEntries(value, target, field);
    } else if (field->is_repeated()) {
      expectKind(value, json::Value::Kind::Array, field);
      for (const auto& item : value.items) mergeValue(item, target, field);
    } else {
      mergeValue(value, target, field);
    }
  }
}

}  // namespace

Outcome merge(gp::Message& target, const gp::Message& source) {
  try {
    // Work on a copy so that a failure half-way leaves the target as it was.
    std::unique_ptr<gp::Message> work(target.New());
    work->CopyFrom(target);
    mergeObject(toJsonObject(source), *work, work->GetDescriptor()->full_name());
    target.GetReflection()->Swap(&target, work.get());
    return Outcome::success();
  } catch (const json::FormatError& e) {
    return Outcome::failure(std::string("format error: ") + e.what());
  } catch (const std::exception& e) {
    return Outcome::failure(std::string("merge failed: ") + e.what());
  }
}

}  // namespace velkan::gateway
