#pragma once

// Setting message fields from JSON values, shared by the numbered JSON reader and by merge.

#include <google/protobuf/message.h>

#include <string>

#include "model/json_text.h"

namespace velkan::gateway::detail {

// What a string naming an enumerator that the field's enum lacks does.
enum class UnknownEnumName { Fail, Skip };

// Sets a singular scalar field, or appends to a repeated one, from a JSON value taken in
// the forms that both JSON encodings accept: integers as number tokens or decimal
// strings, doubles as numbers or "NaN"/"Infinity"/"-Infinity", bytes as Base64,
// enums by number or by name. Throws json::FormatError when the field cannot take the
// value. Returns false when the value was skipped.
bool setScalar(google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
               const json::Value& value, UnknownEnumName unknownEnumName);

// Sets or replaces the entry of a map field whose key equals that of `entry`.
void putMapEntry(google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
                 const google::protobuf::Message& entry);

// "field 3 (InstrumentID) of goproto.quant.db_model.InstrumentInfo", for error messages.
std::string describe(const google::protobuf::FieldDescriptor* field);

}  // namespace velkan::gateway::detail
