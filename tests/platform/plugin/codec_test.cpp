/*
 * Pins down StandardCodec's wire format and its decoding limits. Values go through encode and
 * decode and must come back equal. Golden bytes fix a call and a reply, and further cases cover
 * the three size encodings, the zero padding that aligns numeric content, and the calls and
 * envelopes that wrap values. Malformed input of every shape, sizes far beyond the input and
 * nesting past kMaxDepth must all give a failed result that carries a message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugin/standard_codec.h"

namespace velkan::plugin {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// On a decode failure a null value is returned, so the caller's comparison fails along with this
// check.
EncodableValue roundTrip(const EncodableValue& v) {
  const Bytes bytes = StandardCodec::encode(v);
  auto decoded = StandardCodec::decode(bytes.data(), bytes.size());
  EXPECT_TRUE(decoded) << decoded.error;
  return decoded ? *decoded.value : EncodableValue();
}

TEST(StandardCodecTest, GoldenCallAndReply) {
  // A call is the name as a string (tag 0x07, size 13) followed by the arguments, here null
  // (0x00).
  const Bytes call = StandardCodec::encodeMethodCall({"getSystemInfo", {}});
  Bytes expected = bytesOf({0x07, 0x0D});
  for (char c : std::string("getSystemInfo")) expected.push_back(static_cast<std::uint8_t>(c));
  expected.push_back(0x00);
  EXPECT_EQ(call, expected);

  const Bytes reply = StandardCodec::encodeSuccessEnvelope(EncodableList{std::int32_t{0}, Bytes{'a', 'b', 'c'}});
  // A success reply is 0x00 followed by the value. Here that is list tag 0x0C with 2 items, then
  // int32 tag 0x03 with its four bytes, then byte-list tag 0x08 with size 3 and the three bytes.
  EXPECT_EQ(reply, bytesOf({0x00, 0x0C, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x08, 0x03, 0x61, 0x62, 0x63}));

  auto decodedCall = StandardCodec::decodeMethodCall(call.data(), call.size());
  ASSERT_TRUE(decodedCall) << decodedCall.error;
  EXPECT_EQ(decodedCall.value->method, "getSystemInfo");
  EXPECT_TRUE(decodedCall.value->arguments.isNull());

  auto envelope = StandardCodec::decodeEnvelope(reply.data(), reply.size());
  ASSERT_TRUE(envelope) << envelope.error;
  EXPECT_FALSE(envelope.value->isError);
  EXPECT_EQ(envelope.value->value, EncodableValue(EncodableList{std::int32_t{0}, Bytes{'a', 'b', 'c'}}));
}

TEST(StandardCodecTest, ErrorEnvelopeRoundTrip) {
  const EncodableValue details = EncodableMap{{EncodableValue("length"), EncodableValue(std::int32_t{-1})}};
  // Both an absent message and a present one must come back as they went in, with absent kept
  // distinct from a string.
  for (const auto& message : {std::optional<std::string>(), std::optional<std::string>("length -1")}) {
    const Bytes bytes = StandardCodec::encodeErrorEnvelope("bad_length", message, details);
    auto e = StandardCodec::decodeEnvelope(bytes.data(), bytes.size());
    ASSERT_TRUE(e) << e.error;
    EXPECT_TRUE(e.value->isError);
    EXPECT_EQ(e.value->errorCode, "bad_length");
    EXPECT_EQ(e.value->errorMessage, message);
    EXPECT_EQ(e.value->errorDetails, details);
  }
}

TEST(StandardCodecTest, ScalarsKeepTheirTypeAndBits) {
  const EncodableValue cases[] = {
      EncodableValue(),
      true,
      false,
      std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
      std::int64_t{5},  // stays int64 although it would fit 32 bits
      -0.0,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::denorm_min(),
      std::string("期货 \x01@"),
  };
  for (const auto& v : cases) {
    const auto back = roundTrip(v);
    // The type index and the re-encoded bytes must both match. This tells -0.0 from 0.0 and keeps
    // an int64 that would fit in 32 bits as an int64.
    EXPECT_EQ(back.index(), v.index());
    EXPECT_EQ(StandardCodec::encode(back), StandardCodec::encode(v));
  }
  // NaN never equals itself, so it is checked by its type and isnan instead.
  const auto nan = roundTrip(std::numeric_limits<double>::quiet_NaN());
  ASSERT_TRUE(std::holds_alternative<double>(nan));
  EXPECT_TRUE(std::isnan(std::get<double>(nan)));
}

// Every sized kind at the sizes where the size's encoding changes.
TEST(StandardCodecTest, SizedValuesRoundTripAtEverySizeEncoding) {
  // Sizes below 254 take one byte; 254 is followed by a little-endian uint16 and 255 by a
  // little-endian uint32. So 254 encodes as FE FE 00 and 65536 as FF 00 00 01 00.
  struct SizeCase {
    std::size_t n;
    Bytes header;  // the size bytes after the tag
  } sizes[] = {
      {0, bytesOf({0})},
      {253, bytesOf({253})},
      {254, bytesOf({254, 0xFE, 0x00})},
      {65535, bytesOf({254, 0xFF, 0xFF})},
      {65536, bytesOf({255, 0x00, 0x00, 0x01, 0x00})},
  };
  for (const auto& s : sizes) {
    EncodableList list(s.n);
    EncodableMap map;
    // A map of size n needs n distinct keys, so each entry uses its int32 index as the key.
    for (std::size_t i = 0; i < s.n; ++i) map[EncodableValue(static_cast<std::int32_t>(i))] = EncodableValue();
    std::vector<std::int32_t> ints(s.n, -7);
    std::vector<std::int64_t> longs(s.n, std::int64_t{1} << 40);
    std::vector<double> doubles(s.n, 0.25);
    const EncodableValue values[] = {
        std::string(s.n, 'x'), Bytes(s.n, 0xAB), ints, longs, doubles, list, map,
    };
    for (const auto& v : values) {
      const Bytes bytes = StandardCodec::encode(v);
      ASSERT_GE(bytes.size(), 1 + s.header.size());
      EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 1 + static_cast<long>(s.header.size())), s.header)
          << "tag " << int(bytes[0]) << " size " << s.n;
      EXPECT_EQ(roundTrip(v), v) << "tag " << int(bytes[0]) << " size " << s.n;
    }
  }
}

// Aligned content starts at a multiple of its width from the start of the message, whatever came
// before it, and the padding is zeros.
TEST(StandardCodecTest, AlignedContentStartsOnItsBoundary) {
  struct Kind {
    EncodableValue value;
    std::size_t width;
    std::size_t headerAfterTag;  // size bytes between the tag and the padding
  } kinds[] = {
      {1.5, 8, 0},
      {std::vector<double>{1.5, -2.0}, 8, 1},
      {std::vector<std::int64_t>{1, -2}, 8, 1},
      {std::vector<std::int32_t>{1, -2, 3}, 4, 1},
  };
  for (const auto& k : kinds) {
    for (std::size_t prefix = 0; prefix < 8; ++prefix) {
      const EncodableValue message = EncodableList{std::string(prefix, 'p'), k.value};
      const Bytes bytes = StandardCodec::encode(message);
      const std::size_t tagAt = 2 + 2 + prefix;  // list tag and size, string tag and size, string
      const std::size_t start = tagAt + 1 + k.headerAfterTag;
      // The padding is the distance to the next multiple of the width. For a float64 with prefix
      // 0, the tag sits at 4 and content would start at 5, so 3 zero bytes move it to 8. For the
      // int32 list, the content would start at 6 and 2 zero bytes move it to 8.
      const std::size_t padding = (k.width - start % k.width) % k.width;
      for (std::size_t i = start; i < start + padding; ++i) EXPECT_EQ(bytes[i], 0) << "prefix " << prefix;
      EXPECT_EQ((start + padding) % k.width, 0u);
      EXPECT_EQ(roundTrip(message), message) << "prefix " << prefix;
    }
  }
}

TEST(StandardCodecTest, NestedListsAndMapsRoundTrip) {
  const EncodableValue v = EncodableMap{
      {EncodableValue("list"), EncodableList{std::int32_t{1}, EncodableList{EncodableValue(), 2.5}, "s"}},
      {EncodableValue(std::int64_t{7}), EncodableMap{{EncodableValue(true), Bytes{1, 2}}}},
      {EncodableValue(EncodableList{std::int32_t{1}}), std::vector<std::int32_t>{3}},
  };
  EXPECT_EQ(roundTrip(v), v);
}

TEST(StandardCodecTest, MalformedInputIsAnErrorNeverAReadPastTheEnd) {
  // Each case is cut short, claims a size larger than the bytes that follow, leaves bytes after a
  // complete value, or uses a tag the codec refuses (5, 14, 255, or 99 inside a list). The 4 GiB
  // and 4 Gi cases must fail even though only a few bytes follow. In "float64 padding past the
  // end", the content would be aligned to offset 8, but the input ends at 3.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"truncated int32", bytesOf({3, 1, 2})},
      {"truncated int64", bytesOf({4, 1, 2, 3, 4, 5, 6, 7})},
      {"float64 padding past the end", bytesOf({6, 0, 0})},
      {"truncated float64", bytesOf({6, 0, 0, 0, 0, 0, 0, 0, 1, 2})},
      {"string longer than the input", bytesOf({7, 5, 'a', 'b'})},
      {"truncated uint16 size", bytesOf({7, 254, 0xFF})},
      {"truncated uint32 size", bytesOf({8, 255, 0xFF, 0xFF})},
      {"byte list of 4 GiB", bytesOf({8, 255, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3})},
      {"int32 list of 4 Gi elements", bytesOf({9, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {"int32 list one element short", bytesOf({9, 2, 0, 0, 1, 0, 0, 0, 2, 0, 0})},
      {"int64 list of 4 Gi elements", bytesOf({10, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})},
      {"float64 list longer than the input", bytesOf({11, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"list of 4 Gi elements", bytesOf({12, 255, 0xFF, 0xFF, 0xFF, 0xFF, 0})},
      {"list missing its last element", bytesOf({12, 3, 0, 0})},
      {"map of 65535 entries", bytesOf({13, 254, 0xFF, 0xFF, 0, 0})},
      {"map missing a value", bytesOf({13, 1, 0})},
      {"tag 5", bytesOf({5, 1, '1'})},
      {"tag 14", bytesOf({14, 0})},
      {"tag 255", bytesOf({255})},
      {"unknown tag inside a list", bytesOf({12, 2, 0, 99})},
      {"trailing byte", bytesOf({0, 0})},
  };
  for (const auto& c : cases) {
    auto d = StandardCodec::decode(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(d) << c.name;
    EXPECT_FALSE(d.error.empty()) << c.name;
  }
}

TEST(StandardCodecTest, NestingIsCapped) {
  // Builds depth containers, each holding one element, around a final null. Map levels put a null
  // key before the nested map, which is that level's value.
  auto nested = [](std::size_t depth, int innermostTag) {
    Bytes b;
    for (std::size_t i = 0; i < depth; ++i) {
      b.push_back(innermostTag == StandardCodec::kMap ? StandardCodec::kMap : StandardCodec::kList);
      b.push_back(1);
      if (innermostTag == StandardCodec::kMap) b.push_back(StandardCodec::kNull);  // the key
    }
    b.push_back(StandardCodec::kNull);
    return b;
  };
  for (int tag : {int(StandardCodec::kList), int(StandardCodec::kMap)}) {
    const Bytes deepest = nested(StandardCodec::kMaxDepth, tag);
    // Exactly kMaxDepth levels must decode; one level more, or 100000, must fail with a message
    // mentioning nesting.
    EXPECT_TRUE(StandardCodec::decode(deepest.data(), deepest.size())) << tag;
    for (std::size_t depth : {std::size_t(StandardCodec::kMaxDepth) + 1, std::size_t{100000}}) {
      const Bytes tooDeep = nested(depth, tag);
      auto d = StandardCodec::decode(tooDeep.data(), tooDeep.size());
      EXPECT_FALSE(d) << tag << " at " << depth;
      EXPECT_NE(d.error.find("nested"), std::string::npos) << d.error;
    }
  }
}

TEST(StandardCodecTest, MalformedCallsAndEnvelopes) {
  // A call must be a string name, then one argument value, then nothing. An envelope is either 0
  // with one value, or 1 with a string code, a string or null message and a details value; any
  // other kind byte is refused.
  struct Case {
    const char* name;
    Bytes bytes;
    bool isCall;
  } cases[] = {
      {"call: empty", {}, true},
      {"call: name is not a string", bytesOf({3, 1, 0, 0, 0, 0}), true},
      {"call: no arguments", bytesOf({7, 1, 'm'}), true},
      {"call: trailing byte", bytesOf({7, 1, 'm', 0, 0}), true},
      {"envelope: empty", {}, false},
      {"envelope: unknown kind", bytesOf({2, 0}), false},
      {"envelope: success without value", bytesOf({0}), false},
      {"envelope: success with trailing byte", bytesOf({0, 0, 0}), false},
      {"envelope: error code is not a string", bytesOf({1, 0, 0, 0}), false},
      {"envelope: error message is a number", bytesOf({1, 7, 1, 'c', 3, 0, 0, 0, 0, 0}), false},
      {"envelope: error without details", bytesOf({1, 7, 1, 'c', 0}), false},
  };
  for (const auto& c : cases) {
    if (c.isCall) {
      auto d = StandardCodec::decodeMethodCall(c.bytes.data(), c.bytes.size());
      EXPECT_FALSE(d) << c.name;
      EXPECT_FALSE(d.error.empty()) << c.name;
    } else {
      auto d = StandardCodec::decodeEnvelope(c.bytes.data(), c.bytes.size());
      EXPECT_FALSE(d) << c.name;
      EXPECT_FALSE(d.error.empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace velkan::plugin
