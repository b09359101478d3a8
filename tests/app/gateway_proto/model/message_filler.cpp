/*
 * Fills a protobuf message by reflection so each field holds a non-default value, for round-trip,
 * merge and masking tests. fillMessage walks the descriptor's fields: a map gets two entries
 * through fillMapEntry, a repeated field two elements with seeds seed and seed + 1, and a singular
 * field one value. setValue derives each value from the field's C++ type and n = field number +
 * seed, and re-enters fillMessage for nested messages while depth < maxDepth. The values stress
 * encoders: 64-bit integers past 2^53, strings with quotes, backslash, tab and Chinese, and bytes
 * ending in a zero byte.
 */
#include "message_filler.h"

#include <google/protobuf/descriptor.h>

#include <cstdint>
#include <limits>
#include <string>

namespace velkan::test {

namespace gp = google::protobuf;

namespace {

// rep picks Add over Set, so one routine serves both singular fields and each repeated element.
void setValue(gp::Message& m, const gp::FieldDescriptor* f, int seed, int depth, int maxDepth) {
  const auto* r = m.GetReflection();
  const bool rep = f->is_repeated();
  const int n = f->number() + seed;
  switch (f->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32: {
      // The sign follows parity: n = 3 gives -100003 and n = 4 gives 100004, so two repeated
      // elements differ in sign.
      std::int32_t v = (n % 2 ? -1 : 1) * (100000 + n);
      rep ? r->AddInt32(&m, f, v) : r->SetInt32(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_INT64: {
      // By n mod 3: n = 3 gives INT64_MIN + 3, n = 4 gives -(2^53 + 5), n = 5 gives 2^53 + 6; each
      // lies outside what a double holds exactly.
      std::int64_t v = (std::int64_t{1} << 53) + 1 + n;
      if (n % 3 == 0) v = std::numeric_limits<std::int64_t>::min() + n;
      if (n % 3 == 1) v = -v;
      rep ? r->AddInt64(&m, f, v) : r->SetInt64(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT32: {
      std::uint32_t v = 4000000000u + std::uint32_t(n);
      rep ? r->AddUInt32(&m, f, v) : r->SetUInt32(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT64: {
      // Odd n gives uint64 max, even n gives 2^63 + 3 + n; both exceed the int64 range.
      std::uint64_t v = n % 2 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << 63) + 3 + n;
      rep ? r->AddUInt64(&m, f, v) : r->SetUInt64(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_DOUBLE: {
      // Odd n gives an integral double (n = 3 → 6.0) and even n a fraction (n = 4 → 4.1),
      // exercising both printing forms.
      double v = n % 2 ? n * 2.0 : n + 0.1;
      rep ? r->AddDouble(&m, f, v) : r->SetDouble(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_FLOAT: {
      float v = float(n) + 0.3f;
      rep ? r->AddFloat(&m, f, v) : r->SetFloat(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_BOOL:
      // A singular bool must be true, since false is the default; repeated elements alternate by
      // parity so the two differ.
      rep ? r->AddBool(&m, f, n % 2 == 0) : r->SetBool(&m, f, true);
      break;
    case gp::FieldDescriptor::CPPTYPE_ENUM: {
      const auto* e = f->enum_type();
      // In proto3 the first enumerator is the zero default, so the last declared one is taken
      // instead.
      int v = e->value(e->value_count() - 1)->number();
      if (v == 0) v = 77;  // an enum with only its default: use a number it lacks
      rep ? r->AddEnumValue(&m, f, v) : r->SetEnumValue(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      std::string v;
      if (f->type() == gp::FieldDescriptor::TYPE_BYTES) {
        // 4 + n % 3 computed bytes plus the trailing zero gives 5, 6 or 7 bytes, whose remainders
        // mod 3 cover all three Base64 padding cases.
        for (int i = 0; i < 4 + n % 3; ++i) v += char((i * 97 + n) & 0xFF);
        v += '\0';
      } else {
        // For a field named Text with n = 3 this yields Text, a quoted q, a backslash, a tab, 合约
        // and 3.
        v = f->name() + " \"q\"\\\t合约" + std::to_string(n);
      }
      rep ? r->AddString(&m, f, v) : r->SetString(&m, f, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
      // The submessage is created either way, so past maxDepth the field is still present, only
      // empty.
      gp::Message* nested = rep ? r->AddMessage(&m, f) : r->MutableMessage(&m, f);
      if (depth < maxDepth) fillMessage(*nested, seed, depth + 1, maxDepth);
      break;
    }
  }
}

void fillMapEntry(gp::Message& entry, int seed, int depth, int maxDepth) {
  const auto* d = entry.GetDescriptor();
  const auto* r = entry.GetReflection();
  // Keys are derived from the entry seed so the two entries of one map never share a key; a shared
  // key would collapse them into one.
  const auto* key = d->map_key();
  switch (key->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_BOOL:
      // Seeds seed + 1 and seed + 2 differ in parity, so the two bool keys are false and true.
      r->SetBool(&entry, key, seed % 2 == 1);
      break;
    case gp::FieldDescriptor::CPPTYPE_STRING:
      r->SetString(&entry, key, "键" + std::to_string(seed));
      break;
    default:
      // Multiplying by 1001 spreads numeric keys apart: with seed 1 the entries use seeds 2 and 3,
      // so n = field number + 2002 and + 3003.
      setValue(entry, key, seed * 1001, depth, maxDepth);
      break;
  }
  setValue(entry, d->map_value(), seed, depth, maxDepth);
}

}  // namespace

void fillMessage(gp::Message& message, int seed, int depth, int maxDepth) {
  const auto* d = message.GetDescriptor();
  const auto* r = message.GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const auto* f = d->field(i);
    if (f->is_map()) {
      // Under reflection a map is a repeated field of entry messages, so AddMessage appends one
      // entry per seed.
      for (int s = 1; s <= 2; ++s) fillMapEntry(*r->AddMessage(&message, f), seed + s, depth, maxDepth);
    } else if (f->is_repeated()) {
      setValue(message, f, seed, depth, maxDepth);
      setValue(message, f, seed + 1, depth, maxDepth);
    } else {
      setValue(message, f, seed, depth, maxDepth);
    }
  }
}

}  // namespace velkan::test
