/*
 * Tests toNumberedJson and fromNumberedJson, a JSON form of protobuf messages whose object keys
 * are field numbers instead of names. Three table-driven suites run over Sample: the exact text
 * written with its read-back, lenient inputs that read as given values, and bad inputs that must
 * fail with a named error fragment and leave the message unchanged. Two plain tests check that a
 * read replaces earlier content and that map output does not depend on insertion order.
 */
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "case_name.h"
#include "model/numbered_json.h"
#include "model_fixture.pb.h"

namespace {

using google::protobuf::util::MessageDifferencer;
using velkan::gateway::fromNumberedJson;
using velkan::gateway::toNumberedJson;
using velkan::test::Sample;

// A write case: a label, a setter filling Sample, and the exact text toNumberedJson must produce.
struct WriteCase {
  const char* name;
  std::function<void(Sample&)> fill;
  const char* text;
};

// Rules the rows show: integral doubles print without a fraction; non-finite doubles become
// strings; int64, uint64, sint64 and fixed64 are quoted while int32 and uint32 stay numbers; bytes
// are padded Base64; enums are numbers; maps become arrays of {"1":key,"2":value} sorted by key,
// with an empty value still written.
const WriteCase kWriteCases[] = {
    {"integral double", [](Sample& s) { s.set_price(2.0); }, R"({"4":2})"},
    {"negative integral double", [](Sample& s) { s.set_price(-3.0); }, R"({"4":-3})"},
    {"fraction", [](Sample& s) { s.set_price(0.1); }, R"({"4":0.1})"},
    {"shortest round trip", [](Sample& s) { s.set_price(1.0 / 3); }, R"({"4":0.3333333333333333})"},
    {"tiny double", [](Sample& s) { s.set_price(1.5e-300); }, R"({"4":1.5e-300})"},
    {"huge integral double", [](Sample& s) { s.set_price(1e300); }, R"({"4":1e+300})"},
    {"negative zero", [](Sample& s) { s.set_price(-0.0); }, R"({"4":-0})"},
    {"NaN", [](Sample& s) { s.set_price(std::nan("")); }, R"({"4":"NaN"})"},
    {"infinity", [](Sample& s) { s.set_price(HUGE_VAL); }, R"({"4":"Infinity"})"},
    {"minus infinity", [](Sample& s) { s.set_price(-HUGE_VAL); }, R"({"4":"-Infinity"})"},
    {"float", [](Sample& s) { s.set_ratio(0.1f); }, R"({"5":0.1})"},
    {"int32 negative", [](Sample& s) { s.set_count(-42); }, R"({"6":-42})"},
    {"int64 max", [](Sample& s) { s.set_big(std::numeric_limits<std::int64_t>::max()); },
     R"({"7":"9223372036854775807"})"},
    {"int64 min", [](Sample& s) { s.set_big(std::numeric_limits<std::int64_t>::min()); },
     R"({"7":"-9223372036854775808"})"},
    {"int64 above 2^53", [](Sample& s) { s.set_big((std::int64_t{1} << 53) + 1); }, R"({"7":"9007199254740993"})"},
    {"uint32 max", [](Sample& s) { s.set_small(4294967295u); }, R"({"8":4294967295})"},
    {"uint64 max", [](Sample& s) { s.set_huge(std::numeric_limits<std::uint64_t>::max()); },
     R"({"9":"18446744073709551615"})"},
    {"sint64", [](Sample& s) { s.set_signed_(-5); }, R"({"10":"-5"})"},
    {"fixed64", [](Sample& s) { s.set_fixed(7); }, R"({"21":"7"})"},
    {"bytes two pads", [](Sample& s) { s.set_data("a"); }, R"({"3":"YQ=="})"},
    {"bytes one pad", [](Sample& s) { s.set_data("ab"); }, R"({"3":"YWI="})"},
    {"bytes no pad", [](Sample& s) { s.set_data("abc"); }, R"({"3":"YWJj"})"},
    {"binary bytes", [](Sample& s) { s.set_data(std::string("\0\xff\xfe", 3)); }, R"({"3":"AP/+"})"},
    {"string escapes", [](Sample& s) { s.set_text("a\"b\\c\n\x01/合约"); }, R"({"2":"a\"b\\c\n\u0001/合约"})"},
    {"keys ascending",
     [](Sample& s) {
       // Set in the order 6, 1, 2 but written as 1, 2, 6: keys come out ascending whatever the
       // setter order.
       s.set_count(5);
       s.set_flag(true);
       s.set_text("x");
     },
     R"({"1":true,"2":"x","6":5})"},
    {"known enum", [](Sample& s) { s.set_shade(velkan::test::COLOUR_BLUE); }, R"({"11":2})"},
    {"unknown enum number", [](Sample& s) { s.set_shade(static_cast<velkan::test::Colour>(99)); }, R"({"11":99})"},
    {"proto3 default left out",
     [](Sample& s) {
       // Proto3 defaults are left out, unlike the optional field 18 in the next row, which keeps
       // an explicit 0.
       s.set_count(0);
       s.set_text("");
     },
     R"({})"},
    {"optional at default kept", [](Sample& s) { s.set_maybe(0); }, R"({"18":0})"},
    {"empty nested message kept", [](Sample& s) { s.mutable_child(); }, R"({"12":{}})"},
    {"nested message",
     [](Sample& s) {
       s.mutable_child()->set_name("n");
       // Child's Id comes out quoted as "-1", so it is a 64-bit field.
       s.mutable_child()->set_id(-1);
     },
     R"({"12":{"1":"n","2":"-1"}})"},
    {"repeated messages",
     [](Sample& s) {
       s.add_children()->set_name("a");
       // An element with nothing set is still written as {}, so the array keeps its length.
       s.add_children();
     },
     R"({"13":[{"1":"a"},{}]})"},
    {"repeated int64",
     [](Sample& s) {
       s.add_ids(1);
       // Inside a repeated field 0 is kept, although a singular 0 is left out.
       s.add_ids(0);
     },
     R"({"14":["1","0"]})"},
    {"repeated double",
     [](Sample& s) {
       s.add_prices(2.0);
       s.add_prices(2.5);
     },
     R"({"15":[2,2.5]})"},
    {"repeated enum",
     [](Sample& s) {
       s.add_shades(velkan::test::COLOUR_RED);
       // COLOUR_NONE is 0, kept as an element just as in the int64 row.
       s.add_shades(velkan::test::COLOUR_NONE);
     },
     R"({"19":[1,0]})"},
    {"map sorted by key",
     [](Sample& s) {
       (*s.mutable_labels())["b"] = "2";
       (*s.mutable_labels())["a"] = "";
     },
     R"({"16":[{"1":"a","2":""},{"1":"b","2":"2"}]})"},
    {"map of messages by int64",
     [](Sample& s) {
       (*s.mutable_leafbyid())[10].set_name("ten");
       (*s.mutable_leafbyid())[-2];
     },
     R"({"17":[{"1":"-2","2":{}},{"1":"10","2":{"1":"ten"}}]})"},
};

// Lets gtest print the row's label instead of the struct's bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class NumberedJsonWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(NumberedJsonWrite, WritesExpectedTextAndReadsItBack) {
  const auto& c = GetParam();
  Sample built;
  c.fill(built);
  // The text must match exactly, and reading it back must give an equal message, proving the form
  // round-trips.
  EXPECT_EQ(toNumberedJson(built), c.text);

  Sample read;
  const auto outcome = fromNumberedJson(c.text, read);
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  // Equals would fail on NaN, so NaN is checked with isnan and then cleared on both sides.
  if (std::isnan(built.price())) {
    EXPECT_TRUE(std::isnan(read.price()));
    built.clear_price();  // NaN never compares equal
    read.clear_price();
  }
  EXPECT_TRUE(MessageDifferencer::Equals(built, read)) << read.DebugString();
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberedJsonWrite, testing::ValuesIn(kWriteCases), velkan::test::caseName<WriteCase>);

// A read case: a label, an input text, and a setter building the message it should read as.
struct ReadCase {
  const char* name;
  const char* text;
  std::function<void(Sample&)> expected;
};

// Forms other writers produce, which the reader takes as the same values.
const ReadCase kLenientReads[] = {
    {"unknown number key skipped", R"({"99":{"1":2},"2":"x"})", [](Sample& s) { s.set_text("x"); }},
    {"number key beyond any field skipped", R"({"99999999999999999999":1,"2":"x"})",
     [](Sample& s) { s.set_text("x"); }},
    {"int64 from a number token", R"({"7":9223372036854775807})",
     [](Sample& s) { s.set_big(std::numeric_limits<std::int64_t>::max()); }},
    {"uint64 from a number token", R"({"9":18446744073709551615})",
     [](Sample& s) { s.set_huge(std::numeric_limits<std::uint64_t>::max()); }},
    {"int32 from a string", R"({"6":"-7"})", [](Sample& s) { s.set_count(-7); }},
    {"double from an integer", R"({"4":3})", [](Sample& s) { s.set_price(3.0); }},
    {"double with exponent", R"({"4":2.5E2})", [](Sample& s) { s.set_price(250.0); }},
    {"Base64 without padding", R"({"3":"YQ"})", [](Sample& s) { s.set_data("a"); }},
    {"enum by name", R"({"11":"COLOUR_RED"})", [](Sample& s) { s.set_shade(velkan::test::COLOUR_RED); }},
    {"null is unset", R"({"2":null,"13":null})", [](Sample&) {}},
    {"white space", " { \"2\" : \"x\" , \"12\" : { } } ",
     [](Sample& s) {
       // White space around any token is accepted, and an empty object still creates Child.
       s.set_text("x");
       s.mutable_child();
     }},
    {"unicode escapes", R"({"2":"\u5408\ud83d\ude00"})", [](Sample& s) { s.set_text("合😀"); }},
    {"map key repeated keeps last", R"({"16":[{"1":"k","2":"a"},{"1":"k","2":"b"}]})",
     [](Sample& s) { (*s.mutable_labels())["k"] = "b"; }},
    {"map entry without value", R"({"16":[{"1":"k"}]})", [](Sample& s) { (*s.mutable_labels())["k"] = ""; }},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class NumberedJsonLenientRead : public testing::TestWithParam<ReadCase> {};

// Rows include bare number tokens for 64-bit values past 2^53, Base64 without padding ("YQ" reads
// as "a"), enums by name, null as unset, and a repeated map key where the later entry wins.
TEST_P(NumberedJsonLenientRead, ReadsSameValues) {
  const auto& c = GetParam();
  Sample expected;
  c.expected(expected);
  Sample read;
  const auto outcome = fromNumberedJson(c.text, read);
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  EXPECT_TRUE(MessageDifferencer::Equals(expected, read)) << read.DebugString();
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberedJsonLenientRead, testing::ValuesIn(kLenientReads),
                         velkan::test::caseName<ReadCase>);

// text is a std::string so the "too deep" row can be built at run time; errorPart is a fragment
// that must occur in the reported error.
struct BadCase {
  const char* name;
  std::string text;
  const char* errorPart;
};

// "9223372036854775808" is INT64_MAX + 1 and 2147483648 is INT32_MAX + 1; "YWJjZ" has 5
// characters, a length no Base64 text can have, while "YQ" above is accepted. 300 nested brackets
// report "too deep", not "expected an object", so depth is checked while parsing.
const BadCase kBadReads[] = {
    {"empty text", "", "malformed JSON"},
    {"unterminated object", R"({"2":"x")", "malformed JSON"},
    {"missing value", R"({"2":})", "malformed JSON"},
    {"trailing text", R"({"2":"x"} x)", "malformed JSON"},
    {"trailing comma", R"({"2":"x",})", "malformed JSON"},
    {"single quotes", R"({'2':'x'})", "malformed JSON"},
    {"leading zero number", R"({"6":01})", "malformed JSON"},
    {"raw control character", "{\"2\":\"a\nb\"}", "malformed JSON"},
    {"lone surrogate", R"({"2":"\ud800"})", "malformed JSON"},
    {"not an object", R"([1])", "expected an object"},
    {"non-numeric key", R"({"Text":"x"})", "is not a field number"},
    {"negative key", R"({"-2":"x"})", "is not a field number"},
    {"fraction key", R"({"2.0":"x"})", "is not a field number"},
    {"number into string", R"({"2":5})", "expected a string"},
    {"string into bool", R"({"1":"true"})", "expected true or false"},
    {"fraction into int64", R"({"7":1.5})", "not an integer"},
    {"int64 above max", R"({"7":"9223372036854775808"})", "out of range"},
    {"negative into uint64", R"({"9":"-1"})", "not an integer"},
    {"int32 overflow", R"({"6":2147483648})", "out of range"},
    {"bad Base64", R"({"3":"Y!=="})", "Base64"},
    {"Base64 bad length", R"({"3":"YWJjZ"})", "Base64"},
    {"unknown enum name", R"({"11":"COLOUR_GREEN"})", "unknown enumerator"},
    {"scalar into repeated", R"({"14":"1"})", "expected an array"},
    {"scalar into message", R"({"12":"x"})", "expected an object"},
    {"broken UTF-8", "{\"2\":\"\xff\"}", "UTF-8"},
    {"too deep", std::string(300, '[') + std::string(300, ']'), "too deep"},
    {"bad double text", R"({"4":"abc"})", "not a number"},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class NumberedJsonBadRead : public testing::TestWithParam<BadCase> {};

// A failed read reports why and leaves the message exactly as it was.
TEST_P(NumberedJsonBadRead, FailsAndLeavesMessageUnchanged) {
  const auto& c = GetParam();
  Sample message;
  // The message holds content beforehand so any partial write, or a clear done before the failure,
  // would show in the comparison.
  message.set_text("keep");
  message.add_ids(3);
  const Sample before = message;
  const auto outcome = fromNumberedJson(c.text, message);
  EXPECT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error.find(c.errorPart), std::string::npos) << outcome.error;
  EXPECT_TRUE(MessageDifferencer::Equals(before, message));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberedJsonBadRead, testing::ValuesIn(kBadReads), velkan::test::caseName<BadCase>);

TEST(NumberedJson, ReadReplacesPreviousContent) {
  Sample message;
  message.set_count(5);
  message.add_ids(1);
  // The read starts from an empty message: Count drops from 5 to 0 though the text never names
  // field 6, and Ids becomes [9] instead of [1, 9], unlike merge, which appends.
  ASSERT_TRUE(fromNumberedJson(R"({"2":"x","14":["9"]})", message).ok());
  EXPECT_EQ(message.count(), 0);
  EXPECT_EQ(message.text(), "x");
  ASSERT_EQ(message.ids_size(), 1);
  EXPECT_EQ(message.ids(0), 9);
}

TEST(NumberedJson, EqualMapsGiveEqualTextWhateverTheirInsertionOrder) {
  Sample a;
  Sample b;
  // Protobuf maps iterate in no set order, so the same 50 keys inserted in opposite orders must
  // still yield identical text.
  for (int i = 0; i < 50; ++i) (*a.mutable_labels())[std::to_string(i)] = "v";
  for (int i = 49; i >= 0; --i) (*b.mutable_labels())[std::to_string(i)] = "v";
  EXPECT_EQ(toNumberedJson(a), toNumberedJson(b));
}

}  // namespace
