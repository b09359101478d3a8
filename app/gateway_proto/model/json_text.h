#pragma once

// Small JSON reader and writer pieces shared by the message encodings. Numbers are kept
// as their source text so that 64-bit integers never pass through a double.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkan::gateway::json {

// Thrown inside the encoders only; the public functions turn it into an Outcome.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;  // string contents, or the number exactly as written
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;  // in document order

  static Value number(std::string token) {
    Value v;
    v.kind = Kind::Number;
    v.text = std::move(token);
    return v;
  }
  static Value string(std::string s) {
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
  }
  static Value boolValue(bool b) {
    Value v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
  }
};

const char* kindName(Value::Kind kind);

// Parses one JSON document (surrounding white space allowed). Throws FormatError with the
// byte offset on malformed text or nesting deeper than the protobuf limit.
Value parse(std::string_view text);

// Appends s as a quoted JSON string.
void appendString(std::string& out, std::string_view s);

// Appends a double the way stored messages carry it: integral values without a fraction,
// others in the shortest text that reads back to the same value, and the non-finite
// values as the strings "NaN", "Infinity" and "-Infinity".
void appendDouble(std::string& out, double value);
void appendFloat(std::string& out, float value);

// Conversions of a number token or a decimal string; throw FormatError when the text is
// not an integer or is out of range, so no value is ever silently truncated.
std::int64_t toInt64(std::string_view text);
std::uint64_t toUInt64(std::string_view text);
std::int32_t toInt32(std::string_view text);
std::uint32_t toUInt32(std::string_view text);
// Accepts a number token or its text, and "NaN", "Infinity", "-Infinity".
double toDouble(std::string_view text);
// Read directly as a float, so the shortest float text gives back the very same float.
float toFloat(std::string_view text);

bool isValidUtf8(std::string_view s);

std::string base64Encode(std::string_view bytes);
// Standard alphabet; padding may be left out. Throws FormatError on anything else.
std::string base64Decode(std::string_view text);

}  // namespace velkan::gateway::json
