/*
 * Turns values, method calls and answer envelopes into bytes and back. Each public function makes
 * a fresh Writer or Reader for one whole message. The Writer appends to a growing byte vector. The
 * Reader walks borrowed bytes with a position and keeps the first failure as its error text.
 * Because padding counts from the message's first byte, a leading envelope byte or method name
 * shifts where later numbers land. Every decode function returns a Decoded holding either the
 * value or the Reader's error.
 */
#pragma once
// The standard method codec: values, method calls and answer envelopes as bytes.
//
// Little-endian. A value is a tag byte and its content: 0 null, 1 true, 2 false, 3 int32, 4 int64,
// 6 float64 (aligned to 8), 7 UTF-8 string, 8 byte list, 9 int32 list (aligned to 4), 10 int64 list
// (aligned to 8), 11 float64 list (aligned to 8), 12 list, 13 map. Sizes of strings, lists and maps
// take one byte below 254, else 254 and a uint16, else 255 and a uint32. Alignment counts from the
// start of the message and pads with zeros. A call is its method name (a string) followed by the
// arguments; an answer is 0x00 and the value, or 0x01, the error code, the message (string or
// null) and the details.
//
// The decoder takes bytes from another library, so it trusts nothing: every size is checked
// against the bytes left before anything is allocated or read, nesting is capped, and unknown tags
// and trailing bytes are errors.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "plugin/encodable_value.h"
#include "plugin/method_call.h"

namespace velkan::plugin {

// A decoded value, or why the bytes are not one.
template <typename T>
struct Decoded {
  // Set on success; when empty, `error` says what failed.
  std::optional<T> value;
  std::string error;
  // Lets callers test a result with `if (!decoded)` and read `.error` in that case.
  explicit operator bool() const { return value.has_value(); }
};

class StandardCodec {
 public:
  // Lists and maps inside lists and maps deeper than this are refused.
  static constexpr int kMaxDepth = 64;

  // No tag 5 is defined, so a byte of 5 in tag position decodes as an unknown tag.
  enum Tag : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kUint8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
  };

  static std::vector<std::uint8_t> encode(const EncodableValue& value) {
    Writer w;
    w.value(value);
    return std::move(w.out);
  }
  // Fails unless exactly one value fills the bytes; trailing bytes make it an error.
  static Decoded<EncodableValue> decode(const std::uint8_t* data, std::size_t size) {
    Reader r(data, size);
    EncodableValue v;
    if (r.value(v, 0) && r.atEnd()) return {std::move(v), {}};
    return {std::nullopt, r.error()};
  }

  static std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call) {
    Writer w;
    w.value(EncodableValue(call.method));
    w.value(call.arguments);
    return std::move(w.out);
  }
  // The method name and the arguments each start at depth 0; they sit side by side, not nested.
  static Decoded<MethodCall> decodeMethodCall(const std::uint8_t* data, std::size_t size) {
    Reader r(data, size);
    EncodableValue name;
    MethodCall call;
    if (!r.value(name, 0)) return {std::nullopt, r.error()};
    // The name is read as a general value, so any well-formed non-string value is refused here
    // rather than by the Reader.
    auto* method = std::get_if<std::string>(&name);
    if (!method) return {std::nullopt, "method name is not a string"};
    call.method = std::move(*method);
    if (r.value(call.arguments, 0) && r.atEnd()) return {std::move(call), {}};
    return {std::nullopt, r.error()};
  }

  // The leading 0 byte shifts alignment. For a double answer, the 0 is at offset 0 and the tag at
  // 1. Zeros fill offsets 2 to 7, and the double's bytes take 8 to 15.
  static std::vector<std::uint8_t> encodeSuccessEnvelope(const EncodableValue& value) {
    Writer w;
    w.byte(0);
    w.value(value);
    return std::move(w.out);
  }
  static std::vector<std::uint8_t> encodeErrorEnvelope(const std::string& code,
                                                       const std::optional<std::string>& message = std::nullopt,
                                                       const EncodableValue& details = {}) {
    Writer w;
    w.byte(1);
    w.value(EncodableValue(code));
    // An absent message is written as null, which decodeEnvelope turns back into an empty message.
    w.value(message ? EncodableValue(*message) : EncodableValue());
    w.value(details);
    return std::move(w.out);
  }
  static Decoded<Envelope> decodeEnvelope(const std::uint8_t* data, std::size_t size) {
    Reader r(data, size);
    std::uint8_t kind = 0;
    // An empty reply fails here as truncated at offset 0.
    if (!r.byte(kind)) return {std::nullopt, r.error()};
    Envelope e;
    if (kind == 0) {
      if (r.value(e.value, 0) && r.atEnd()) return {std::move(e), {}};
      return {std::nullopt, r.error()};
    }
    if (kind != 1) return {std::nullopt, "unknown envelope " + std::to_string(kind)};
    e.isError = true;
    EncodableValue code, message;
    // All three values and the end check must pass before any type is checked. The short-circuit
    // stops at the first failure, whose text the Reader keeps.
    if (!r.value(code, 0) || !r.value(message, 0) || !r.value(e.errorDetails, 0) || !r.atEnd()) {
      return {std::nullopt, r.error()};
    }
    auto* codeText = std::get_if<std::string>(&code);
    if (!codeText) return {std::nullopt, "error code is not a string"};
    e.errorCode = std::move(*codeText);
    // A null message leaves `errorMessage` empty; any other kind of value refuses the whole
    // envelope.
    if (auto* text = std::get_if<std::string>(&message)) {
      e.errorMessage = std::move(*text);
    } else if (!message.isNull()) {
      return {std::nullopt, "error message is neither a string nor null"};
    }
    return {std::move(e), {}};
  }

 private:
  struct Writer {
    std::vector<std::uint8_t> out;

    void byte(std::uint8_t b) { out.push_back(b); }
    // Emits the lowest byte first. Every caller passes an unsigned type, so the right shifts never
    // act on a negative number.
    template <typename U>
    void little(U v) {
      for (std::size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Example: 300 is written as 254 followed by 0x2C, 0x01. A size of 254 itself already needs
    // the three-byte form.
    void size(std::size_t n) {
      if (n < 254) {
        byte(static_cast<std::uint8_t>(n));
      } else if (n <= 0xFFFF) {
        byte(254);
        little(static_cast<std::uint16_t>(n));
      } else {
        byte(255);
        little(static_cast<std::uint32_t>(n));
      }
    }
    // Pads to a multiple of `n` from the message's first byte, matching the Reader's offsets.
    void align(std::size_t n) {
      while (out.size() % n != 0) out.push_back(0);
    }
    void float64(double d) {
      std::uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      little(bits);
    }

    // std::visit picks the put overload matching the value's current alternative.
    void value(const EncodableValue& v) {
      std::visit([this](const auto& x) { put(x); }, v.variant());
    }
    void put(std::monostate) { byte(kNull); }
    void put(bool b) { byte(b ? kTrue : kFalse); }
    void put(std::int32_t i) {
      byte(kInt32);
      little(static_cast<std::uint32_t>(i));
    }
    void put(std::int64_t i) {
      byte(kInt64);
      little(static_cast<std::uint64_t>(i));
    }
    // The tag comes before the padding, so the zeros sit between the tag and the eight content
    // bytes.
    void put(double d) {
      byte(kFloat64);
      align(8);
      float64(d);
    }
    void put(const std::string& s) {
      byte(kString);
      size(s.size());
      out.insert(out.end(), s.begin(), s.end());
    }
    void put(const std::vector<std::uint8_t>& l) {
      byte(kUint8List);
      size(l.size());
      out.insert(out.end(), l.begin(), l.end());
    }
    // The padding goes after the size bytes, right before the first element.
    void put(const std::vector<std::int32_t>& l) {
      byte(kInt32List);
      size(l.size());
      align(4);
      for (auto i : l) little(static_cast<std::uint32_t>(i));
    }
    void put(const std::vector<std::int64_t>& l) {
      byte(kInt64List);
      size(l.size());
      align(8);
      for (auto i : l) little(static_cast<std::uint64_t>(i));
    }
    void put(const std::vector<double>& l) {
      byte(kFloat64List);
      size(l.size());
      align(8);
      for (auto d : l) float64(d);
    }
    void put(const EncodableList& l) {
      byte(kList);
      size(l.size());
      for (const auto& e : l) value(e);
    }
    // A std::map yields its keys in EncodableLess order, so equal maps encode to the same bytes.
    void put(const EncodableMap& m) {
      byte(kMap);
      size(m.size());
      for (const auto& [k, e] : m) {
        value(k);
        value(e);
      }
    }
  };

  class Reader {
   public:
    // A null `data` counts as zero bytes, so any read fails as truncated and the pointer is never
    // dereferenced.
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    // Reports as an error any bytes left over, with their count and where they begin.
    bool atEnd() {
      if (pos_ == size_) return true;
      return fail(std::to_string(size_ - pos_) + " bytes after the end at offset " + std::to_string(pos_));
    }
    const std::string& error() const { return error_; }

    bool byte(std::uint8_t& b) {
      if (left() < 1) return fail("truncated at offset " + std::to_string(pos_));
      b = data_[pos_++];
      return true;
    }

    // `depth` only grows inside lists and maps. Scalars and number lists need no cap, since they
    // do not recurse.
    bool value(EncodableValue& v, int depth) {
      std::uint8_t tag = 0;
      if (!byte(tag)) return false;
      switch (tag) {
        case kNull:
          v = EncodableValue();
          return true;
        case kTrue:
          v = true;
          return true;
        case kFalse:
          v = false;
          return true;
        case kInt32: {
          std::uint32_t u;
          if (!little(u)) return false;
          v = static_cast<std::int32_t>(u);
          return true;
        }
        case kInt64: {
          std::uint64_t u;
          if (!little(u)) return false;
          v = static_cast<std::int64_t>(u);
          return true;
        }
        case kFloat64: {
          double d;
          if (!align(8) || !float64(d)) return false;
          v = d;
          return true;
        }
        // count has already proved that `n` bytes remain, so the construction reads only inside
        // the input. The bytes are not checked as UTF-8.
        case kString: {
          std::size_t n;
          if (!count(n, 1)) return false;
          v = std::string(reinterpret_cast<const char*>(data_ + pos_), n);
          pos_ += n;
          return true;
        }
        case kUint8List: {
          std::size_t n;
          if (!count(n, 1)) return false;
          v = std::vector<std::uint8_t>(data_ + pos_, data_ + pos_ + n);
          pos_ += n;
          return true;
        }
        case kInt32List:
          return numbers<std::int32_t, std::uint32_t>(v, 4);
        case kInt64List:
          return numbers<std::int64_t, std::uint64_t>(v, 8);
        case kFloat64List:
          return numbers<double, std::uint64_t>(v, 8);
        case kList: {
          if (depth >= kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth));
          std::size_t n;
          if (!count(n, 1)) return false;  // every element takes at least its tag byte
          EncodableList list;
          // The reserve is bounded because count limited `n` to the bytes left, one per element.
          list.reserve(n);
          for (std::size_t i = 0; i < n; ++i) {
            list.emplace_back();
            if (!value(list.back(), depth + 1)) return false;
          }
          v = std::move(list);
          return true;
        }
        case kMap: {
          if (depth >= kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth));
          std::size_t n;
          if (!count(n, 2)) return false;  // a key and a value of at least a tag byte each
          EncodableMap map;
          for (std::size_t i = 0; i < n; ++i) {
            EncodableValue key, item;
            if (!value(key, depth + 1) || !value(item, depth + 1)) return false;
            // When a key repeats, the later entry replaces the earlier one, so the map may end up
            // smaller than `n`.
            map.insert_or_assign(std::move(key), std::move(item));
          }
          v = std::move(map);
          return true;
        }
        default:
          return fail("unknown tag " + std::to_string(tag) + " at offset " + std::to_string(pos_ - 1));
      }
    }

   private:
    std::size_t left() const { return size_ - pos_; }
    // Only the first message is kept. Outer callers that fail in turn do not overwrite the cause
    // where decoding first stopped.
    bool fail(std::string why) {
      if (error_.empty()) error_ = std::move(why);
      return false;
    }

    // Builds the value from bytes lowest first. The inner cast widens each byte before the shift,
    // so 8-byte values keep their high bytes.
    template <typename U>
    bool little(U& v) {
      if (left() < sizeof(U)) return fail("truncated at offset " + std::to_string(pos_));
      v = 0;
      for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<U>(data_[pos_ + i]) << (8 * i));
      pos_ += sizeof(U);
      return true;
    }
    bool float64(double& d) {
      std::uint64_t bits;
      if (!little(bits)) return false;
      std::memcpy(&d, &bits, sizeof d);
      return true;
    }
    // Example: at position 3 with `n` 8, the pad is (8 − 3) % 8 = 5, reaching 8. At position 8 the
    // pad is 0.
    bool align(std::size_t n) {
      const std::size_t pad = (n - pos_ % n) % n;
      if (left() < pad) return fail("truncated at offset " + std::to_string(pos_));
      pos_ += pad;
      return true;
    }
    // A size of `n` items of at least `unit` bytes each that must fit in the bytes left.
    bool count(std::size_t& n, std::size_t unit) {
      std::uint8_t b;
      if (!byte(b)) return false;
      if (b < 254) {
        n = b;
      } else if (b == 254) {
        std::uint16_t s;
        if (!little(s)) return false;
        n = s;
      } else {
        std::uint32_t s;
        if (!little(s)) return false;
        n = s;
      }
      if (n > left() / unit) {
        return fail("size " + std::to_string(n) + " exceeds the " + std::to_string(left()) + " bytes left at offset " +
                    std::to_string(pos_));
      }
      return true;
    }
    // The first count only checks one byte per element, before padding. After aligning, the size
    // is checked again against `width` bytes per element. That second check leaves enough bytes
    // for every read in the loop, so the loop does not test what `little` returns.
    template <typename T, typename U>
    bool numbers(EncodableValue& v, std::size_t width) {
      std::size_t n;
      if (!count(n, 1) || !align(width)) return false;
      if (n > left() / width) {
        return fail("size " + std::to_string(n) + " exceeds the " + std::to_string(left()) + " bytes left at offset " +
                    std::to_string(pos_));
      }
      std::vector<T> out(n);
      for (auto& x : out) {
        U bits = 0;
        little(bits);
        if constexpr (std::is_same_v<T, double>) {
          std::memcpy(&x, &bits, sizeof x);
        } else {
          x = static_cast<T>(bits);
        }
      }
      v = std::move(out);
      return true;
    }

    // Borrowed from the caller and never copied; the bytes must outlive the Reader.
    const std::uint8_t* data_;
    std::size_t size_;
    // Counts from the message's first byte, the same origin the Writer pads from.
    std::size_t pos_ = 0;
    // Empty until the first failure.
    std::string error_;
  };
};

}  // namespace velkan::plugin
