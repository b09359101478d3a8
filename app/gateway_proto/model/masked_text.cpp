/*
 * Writes a message as indented log text, hiding private values chosen by field name. maskedText
 * starts a Writer at depth zero. message() walks the fields reflection lists as set, entry()
 * writes one line or one nested block per value, and scalar() renders each value through
 * visitScalar under the mask in force. A field's own mask wins; a field without one takes its
 * parent's, so every value beneath a masked message or map is masked too.
 */
#include "model/masked_text.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/field_value.h"
#include "model/json_text.h"

namespace velkan::gateway {

namespace gp = google::protobuf;

namespace {

// Full hides a value entirely, KeepLastFour shows the tail of text values, and None writes values
// as they are.
enum class Mask { None, Full, KeepLastFour };

constexpr std::string_view kFullMask = "******";

// Lower-cases each character of the name before comparing it with the lower-case word, so
// "Password", "newPassWord" and "PASSWORD2" all match.
bool containsPasswordAnyCase(std::string_view name) {
  constexpr std::string_view word = "password";
  auto it = std::search(name.begin(), name.end(), word.begin(), word.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it != name.end();
}

// Checked in order: the password substring first, then exact, case-sensitive names in the two
// lists. So "token" and "Token" match but "accessToken" does not.
Mask maskFor(const gp::FieldDescriptor* field) {
  static constexpr std::array<std::string_view, 7> kSecrets = {"VerifyCode", "token",    "Token",          "authSecret",
                                                               "salt",       "passcode", "secretQRCodeUrl"};
  static constexpr std::array<std::string_view, 4> kPersonal = {"BankAccount", "IdentifiedCardNo", "CustomerName",
                                                                "LongCustomerName"};
  const std::string& name = field->name();
  if (containsPasswordAnyCase(name)) return Mask::Full;
  if (std::find(kSecrets.begin(), kSecrets.end(), name) != kSecrets.end()) return Mask::Full;
  if (std::find(kPersonal.begin(), kPersonal.end(), name) != kPersonal.end()) return Mask::KeepLastFour;
  return Mask::None;
}

// The last four characters, counted in UTF-8 code points so a Chinese text is not cut
// inside a character.
std::string keepLastFour(std::string_view value) {
  std::size_t start = value.size();
  int kept = 0;
  // Walks back from the end, counting lead bytes and skipping 10xxxxxx continuation bytes, until
  // four characters are found; "6222021234" stops at offset 6.
  while (start > 0 && kept < 4) {
    --start;
    if ((static_cast<unsigned char>(value[start]) & 0xC0) != 0x80) ++kept;
  }
  // Fewer than four characters, or exactly four that reach the start, show nothing, so "1234"
  // becomes "******" while "61234" becomes "****1234".
  if (kept < 4 || start == 0) return std::string(kFullMask);
  return "****" + std::string(value.substr(start));
}

class Writer {
 public:
  std::string out;

  // Only fields that reflection reports as set are written, and a repeated field gives one entry
  // per element. The mask is chosen once per field, before its elements are written.
  void message(const gp::Message& m, int depth, Mask inherited) {
    std::vector<const gp::FieldDescriptor*> fields;
    m.GetReflection()->ListFields(m, &fields);
    for (const auto* field : fields) {
      Mask mask = maskFor(field);
      if (mask == Mask::None) mask = inherited;
      const auto* r = m.GetReflection();
      if (field->is_repeated()) {
        const int size = r->FieldSize(m, field);
        for (int i = 0; i < size; ++i) entry(m, field, i, depth, mask);
      } else {
        entry(m, field, -1, depth, mask);
      }
    }
  }

 private:
  void indent(int depth) { out.append(std::size_t(depth) * 2, ' '); }

  void entry(const gp::Message& m, const gp::FieldDescriptor* field, int index, int depth, Mask mask) {
    const auto* r = m.GetReflection();
    indent(depth);
    out += field->name();
    if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
      // Each map entry is one element of the repeated field, so a map prints one "name {" block
      // per entry, with its key and value inside.
      const gp::Message& nested = index >= 0 ? r->GetRepeatedMessage(m, field, index) : r->GetMessage(m, field);
      out += " {\n";
      if (field->is_map()) {
        // A map named like a secret keeps its keys readable and masks its values.
        mapEntry(nested, depth + 1, mask);
      } else {
        message(nested, depth + 1, mask);
      }
      indent(depth);
      out += "}\n";
      return;
    }
    out += ": ";
    scalar(m, field, index, mask);
    out += '\n';
  }

  void mapEntry(const gp::Message& entryMessage, int depth, Mask mask) {
    const auto* d = entryMessage.GetDescriptor();
    indent(depth);
    out += "key: ";
    // Map keys are always written unmasked, whatever the mask of the map.
    scalar(entryMessage, d->map_key(), -1, Mask::None);
    out += '\n';
    const auto* valueField = d->map_value();
    if (valueField->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
      indent(depth);
      out += "value {\n";
      message(entryMessage.GetReflection()->GetMessage(entryMessage, valueField), depth + 1, mask);
      indent(depth);
      out += "}\n";
    } else {
      indent(depth);
      out += "value: ";
      scalar(entryMessage, valueField, -1, mask);
      out += '\n';
    }
  }

  // Floats are widened to double and written like doubles, integers through std::to_string, and
  // enums by name when the enum lists the number, otherwise by the number itself.
  void scalar(const gp::Message& m, const gp::FieldDescriptor* field, int index, Mask mask) {
    auto fullMask = [this] {
      out += '"';
      out += kFullMask;
      out += '"';
    };
    // Numbers, flags and enumerators of a masked field hold nothing worth keeping four
    // characters of; they are masked whole.
    auto number = [&](auto v) {
      if (mask != Mask::None) return fullMask();
      if constexpr (std::is_floating_point_v<decltype(v)>) {
        json::appendDouble(out, v);
      } else {
        out += std::to_string(v);
      }
    };
    detail::visitScalar(m, field, index,
                        detail::Overloaded{
                            [&](std::int32_t v) { number(v); },
                            [&](std::uint32_t v) { number(v); },
                            [&](std::int64_t v) { number(v); },
                            [&](std::uint64_t v) { number(v); },
                            [&](double v) { number(v); },
                            [&](float v) { number(v); },
                            [&](bool v) {
                              if (mask != Mask::None) return fullMask();
                              out += v ? "true" : "false";
                            },
                            [&](detail::EnumNumber e) {
                              if (mask != Mask::None) return fullMask();
                              const auto* known = field->enum_type()->FindValueByNumber(e.number);
                              out += known != nullptr ? known->name() : std::to_string(e.number);
                            },
                            [&](std::string_view s) {
                              if (mask == Mask::Full) return fullMask();
                              json::appendString(out, mask == Mask::KeepLastFour ? keepLastFour(s) : std::string(s));
                            },
                            // Binary content (images, encoded records, names in a local code
                            // page) is never shown; its length is enough to follow a request.
                            [&](detail::Bytes b) { out += '<' + std::to_string(b.data.size()) + " bytes>"; },
                        });
  }
};

}  // namespace

// Strips the final newline so the text ends on its last value line; a message with no set fields
// gives an empty string.
std::string maskedText(const gp::Message& message) {
  Writer writer;
  writer.message(message, 0, Mask::None);
  if (!writer.out.empty() && writer.out.back() == '\n') writer.out.pop_back();
  return writer.out;
}

}  // namespace velkan::gateway
