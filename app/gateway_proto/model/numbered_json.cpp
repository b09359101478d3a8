/*
 * Writes a message as numbered JSON and reads it back by walking the message's reflection. Writing
 * goes writeMessage, then writeField, then writeValue, recursing into nested messages and
 * appending to one output string; map entries are collected and sorted by key before they are
 * written. Reading parses the text into a json::Value tree, then readMessage and readElement fill
 * a fresh message of the same type, which is swapped in only once the whole tree was read. Inside,
 * errors travel as json::FormatError exceptions and become an Outcome at the public functions.
 */
#include "model/numbered_json.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "model/field_value.h"
#include "model/json_text.h"

namespace velkan::gateway {

namespace gp = google::protobuf;
using Kind = json::Value::Kind;

namespace {

template <typename T>
void appendInteger(std::string& out, T value) {
  // 24 characters hold any 32- or 64-bit integer in decimal with its sign (at most 20), so
  // to_chars always has room and ptr marks the end of the digits.
  char buf[24];
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, end);
}

template <typename T>
void appendQuotedInteger(std::string& out, T value) {
  out += '"';
  appendInteger(out, value);
  out += '"';
}

void writeMessage(std::string& out, const gp::Message& message);

// index < 0 reads the singular value.
void writeValue(std::string& out, const gp::Message& message, const gp::FieldDescriptor* field, int index) {
  // Nested messages, singular or repeated elements, become objects by recursing into writeMessage;
  // every other kind is written by the lambda below that takes its type.
  if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
    const auto* r = message.GetReflection();
    writeMessage(out, index >= 0 ? r->GetRepeatedMessage(message, field, index) : r->GetMessage(message, field));
    return;
  }
  detail::visitScalar(message, field, index,
                      detail::Overloaded{
                          [&](std::int32_t v) { appendInteger(out, v); },
                          [&](std::uint32_t v) { appendInteger(out, v); },
                          [&](std::int64_t v) { appendQuotedInteger(out, v); },
                          [&](std::uint64_t v) { appendQuotedInteger(out, v); },
                          [&](double v) { json::appendDouble(out, v); },
                          [&](float v) { json::appendFloat(out, v); },
                          [&](bool v) { out += v ? "true" : "false"; },
                          // The raw number, so that numbers the enum does not list survive.
                          [&](detail::EnumNumber e) { appendInteger(out, e.number); },
                          [&](std::string_view s) { json::appendString(out, s); },
                          [&](detail::Bytes b) {
                            out += '"';
                            out += json::base64Encode(b.data);
                            out += '"';
                          },
                      });
}

// Map entries always carry both key and value, whatever their has-state inside the map.
void writeMapEntry(std::string& out, const gp::Message& entry) {
  const auto* d = entry.GetDescriptor();
  // Keys "1" and "2" are the entry type's key and value field numbers, the shape readMessage reads
  // back into an entry; both use index -1, so a default value still appears, e.g. a string key "a"
  // with int32 value 0 gives {"1":"a","2":0}.
  out += "{\"1\":";
  writeValue(out, entry, d->map_key(), -1);
  out += ",\"2\":";
  writeValue(out, entry, d->map_value(), -1);
  out += '}';
}

// Map keys are integers, bool or string, so the default branch compares strings; all entries share
// one entry type, so a's reflection also reads b, and false sorts before true.
bool mapKeyLess(const gp::Message& a, const gp::Message& b, const gp::FieldDescriptor* key) {
  const auto* r = a.GetReflection();
  switch (key->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32:
      return r->GetInt32(a, key) < r->GetInt32(b, key);
    case gp::FieldDescriptor::CPPTYPE_INT64:
      return r->GetInt64(a, key) < r->GetInt64(b, key);
    case gp::FieldDescriptor::CPPTYPE_UINT32:
      return r->GetUInt32(a, key) < r->GetUInt32(b, key);
    case gp::FieldDescriptor::CPPTYPE_UINT64:
      return r->GetUInt64(a, key) < r->GetUInt64(b, key);
    case gp::FieldDescriptor::CPPTYPE_BOOL:
      return r->GetBool(a, key) < r->GetBool(b, key);
    default:
      return r->GetString(a, key) < r->GetString(b, key);
  }
}

void writeField(std::string& out, const gp::Message& message, const gp::FieldDescriptor* field) {
  const auto* r = message.GetReflection();
  if (field->is_map()) {
    // The order inside a map is not part of its value; sorting by key makes equal
    // messages give equal text.
    std::vector<const gp::Message*> entries;
    const int size = r->FieldSize(message, field);
    entries.reserve(size);
    for (int i = 0; i < size; ++i) entries.push_back(&r->GetRepeatedMessage(message, field, i));
    const auto* key = field->message_type()->map_key();
    // stable_sort keeps entries with equal keys in their stored order.
    std::stable_sort(entries.begin(), entries.end(),
                     [key](const gp::Message* a, const gp::Message* b) { return mapKeyLess(*a, *b, key); });
    out += '[';
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i > 0) out += ',';
      writeMapEntry(out, *entries[i]);
    }
    out += ']';
  } else if (field->is_repeated()) {
    out += '[';
    const int size = r->FieldSize(message, field);
    for (int i = 0; i < size; ++i) {
      if (i > 0) out += ',';
      writeValue(out, message, field, i);
    }
    out += ']';
  } else {
    writeValue(out, message, field, -1);
  }
}

void writeMessage(std::string& out, const gp::Message& message) {
  std::vector<const gp::FieldDescriptor*> fields;
  // Lists exactly the fields that hold a value, in ascending number order.
  message.GetReflection()->ListFields(message, &fields);
  out += '{';
  bool first = true;
  for (const auto* field : fields) {
    if (!first) out += ',';
    first = false;
    out += '"';
    appendInteger(out, field->number());
    out += "\":";
    writeField(out, message, field);
  }
  out += '}';
}

void readMessage(const json::Value& object, gp::Message& message);

void readElement(const json::Value& value, gp::Message& message, const gp::FieldDescriptor* field) {
  const auto* r = message.GetReflection();
  if (field->is_map()) {
    if (value.kind != Kind::Object) {
      throw json::FormatError(detail::describe(field) + ": expected a map entry object");
    }
    // A map element is read into a standalone entry message of the field's entry type, so its "1"
    // and "2" keys resolve like any field numbers; it is then handed to putMapEntry and freed by
    // the unique_ptr.
    std::unique_ptr<gp::Message> entry(r->GetMessageFactory()->GetPrototype(field->message_type())->New());
    readMessage(value, *entry);
    detail::putMapEntry(message, field, *entry);
  } else if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
    if (value.kind != Kind::Object) {
      throw json::FormatError(detail::describe(field) + ": expected an object, got " + json::kindName(value.kind));
    }
    // A repeated message field gets a new element per array item; a singular one is read into its
    // existing sub-message.
    readMessage(value, field->is_repeated() ? *r->AddMessage(&message, field) : *r->MutableMessage(&message, field));
  } else {
    detail::setScalar(message, field, value, detail::UnknownEnumName::Fail);
  }
}

void readMessage(const json::Value& object, gp::Message& message) {
  if (object.kind != Kind::Object) {
    throw json::FormatError(message.GetDescriptor()->full_name() + ": expected an object, got " +
                            json::kindName(object.kind));
  }
  const auto* descriptor = message.GetDescriptor();
  for (const auto& [key, value] : object.members) {
    // Only plain decimal digits pass: an empty key, "-1" or "+3" fails, while "007" passes and
    // names field 7.
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      throw json::FormatError(descriptor->full_name() + ": key \"" + key + "\" is not a field number");
    }
    int number = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), number);
    // A decimal key too large for any field number names no field of this message either.
    if (ec == std::errc::result_out_of_range) continue;
    const auto* field = descriptor->FindFieldByNumber(number);
    if (field == nullptr) continue;  // written by a newer message version
    // A null value leaves the field untouched, as if the key were absent.
    if (value.kind == Kind::Null) continue;
    // Maps are repeated fields too, so each of their array items reaches readElement as one entry
    // object.
    if (field->is_repeated()) {
      if (value.kind != Kind::Array) {
        throw json::FormatError(detail::describe(field) + ": expected an array, got " + json::kindName(value.kind));
      }
      for (const auto& item : value.items) readElement(item, message, field);
    } else {
      readElement(value, message, field);
    }
  }
}

}  // namespace

std::string toNumberedJson(const gp::Message& message) {
  std::string out;
  writeMessage(out, message);
  return out;
}

Outcome fromNumberedJson(std::string_view text, gp::Message& message) {
  try {
    json::Value document = json::parse(text);
    // New() gives an empty message of the same concrete type; reading into it instead of into
    // message is what leaves message unchanged on failure, and after Swap the unique_ptr destroys
    // the old content.
    std::unique_ptr<gp::Message> fresh(message.New());
    readMessage(document, *fresh);
    message.GetReflection()->Swap(&message, fresh.get());
    return Outcome::success();
  } catch (const json::FormatError& e) {
    return Outcome::failure(e.what());
  } catch (const std::exception& e) {
    return Outcome::failure(std::string("reading numbered JSON failed: ") + e.what());
  }
}

}  // namespace velkan::gateway
