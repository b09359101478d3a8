#pragma once

// Setting message fields from JSON values, shared by the numbered JSON reader and by merge.

#include <google/protobuf/message.h>

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "model/json_text.h"

namespace velkan::gateway::detail {

// Raw number of an enum field, which may be one the enum does not list.
struct EnumNumber {
  int number;
};
// Content of a bytes field, told apart from text.
struct Bytes {
  const std::string& data;
};

template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// Calls `visit` with the typed value of a scalar field (element `index` of a repeated
// field, or the singular value when index < 0): std::int32_t, std::int64_t, std::uint32_t,
// std::uint64_t, double, float, bool, EnumNumber, std::string_view (text) or Bytes.
// Message fields are not scalars and are not visited.
template <typename Visitor>
void visitScalar(const google::protobuf::Message& m, const google::protobuf::FieldDescriptor* f, int index,
                 Visitor&& visit) {
  using FD = google::protobuf::FieldDescriptor;
  const auto* r = m.GetReflection();
  const bool rep = index >= 0;
  switch (f->cpp_type()) {
    case FD::CPPTYPE_INT32:
      visit(rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f));
      return;
    case FD::CPPTYPE_INT64:
      visit(rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f));
      return;
    case FD::CPPTYPE_UINT32:
      visit(rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f));
      return;
    case FD::CPPTYPE_UINT64:
      visit(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f));
      return;
    case FD::CPPTYPE_DOUBLE:
      visit(rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f));
      return;
    case FD::CPPTYPE_FLOAT:
      visit(rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f));
      return;
    case FD::CPPTYPE_BOOL:
      visit(rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f));
      return;
    case FD::CPPTYPE_ENUM:
      visit(EnumNumber{rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f)});
      return;
    case FD::CPPTYPE_STRING: {
      std::string scratch;
      const std::string& s =
          rep ? r->GetRepeatedStringReference(m, f, index, &scratch) : r->GetStringReference(m, f, &scratch);
      if (f->type() == FD::TYPE_BYTES) {
        visit(Bytes{s});
      } else {
        visit(std::string_view(s));
      }
      return;
    }
    case FD::CPPTYPE_MESSAGE:
      return;
  }
}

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
