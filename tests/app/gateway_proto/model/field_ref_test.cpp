#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "model/field_ref.h"
#include "model_fixture.pb.h"

namespace {

using velkan::gateway::EnumValue;
using velkan::gateway::FieldRef;
using velkan::gateway::FieldValue;
using velkan::gateway::UnknownField;
using namespace velkan::test;

// One scalar kind: its field, its default, a value of its own type, and a value of the
// neighbouring type that the field must refuse.
struct ScalarCase {
  const char* field;
  FieldValue unset;
  FieldValue value;
  FieldValue wrongType;
};

TEST(FieldRef, ReadsDefaultsWritesOwnTypeAndRefusesOthers) {
  const ScalarCase cases[] = {
      {"Flag", false, true, std::int32_t{1}},
      {"Text", std::string(), std::string("rb2405"), 1.0},
      {"Data", std::string(), std::string("\x01\x02", 2), std::int32_t{0}},
      {"Price", 0.0, 3500.5, std::int32_t{3500}},
      {"Ratio", 0.0f, 0.25f, 0.25},
      {"Count", std::int32_t{0}, std::int32_t{-7}, std::int64_t{-7}},
      {"Big", std::int64_t{0}, std::int64_t{(std::int64_t{1} << 60) + 1}, std::int32_t{1}},
      {"Small", std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max(), std::int32_t{1}},
      {"Huge", std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), std::int64_t{1}},
      {"Signed", std::int64_t{0}, std::int64_t{-5}, std::uint64_t{5}},
      {"Fixed", std::uint64_t{0}, std::uint64_t{9}, std::int64_t{9}},
      {"Shade", EnumValue{0}, EnumValue{COLOUR_BLUE}, std::int32_t{COLOUR_BLUE}},
      {"Maybe", std::int32_t{0}, std::int32_t{0}, 0.0},  // optional: 0 set is present
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Sample s;
    const FieldRef ref = FieldRef::of(s, c.field);
    EXPECT_EQ(ref.name(), c.field);
    EXPECT_EQ(ref.read(s), c.unset);
    EXPECT_FALSE(ref.has(s));

    EXPECT_FALSE(ref.write(s, c.wrongType));
    EXPECT_EQ(ref.read(s), c.unset);
    EXPECT_EQ(s.ByteSizeLong(), 0u);

    EXPECT_TRUE(ref.write(s, c.value));
    EXPECT_EQ(ref.read(s), c.value);
    ref.clear(s);
    EXPECT_EQ(ref.read(s), c.unset);
    EXPECT_FALSE(ref.has(s));
  }
}

TEST(FieldRef, PresenceFollowsTheMessageModel) {
  Sample s;
  const FieldRef count = FieldRef::of(s, "Count");
  const FieldRef maybe = FieldRef::of(s, "Maybe");
  const FieldRef child = FieldRef::of(s, "Child");
  const FieldRef ids = FieldRef::of(s, "Ids");
  count.write(s, std::int32_t{0});
  EXPECT_FALSE(count.has(s));  // a plain scalar at its default is not present
  maybe.write(s, std::int32_t{0});
  EXPECT_TRUE(maybe.has(s));  // an optional one is, once set
  s.mutable_child();
  EXPECT_TRUE(child.has(s));
  child.clear(s);
  EXPECT_FALSE(s.has_child());
  s.add_ids(1);
  EXPECT_TRUE(ids.has(s));
  ids.clear(s);
  EXPECT_EQ(s.ids_size(), 0);
}

TEST(FieldRef, UnknownNamesAndMisuseAreProgrammingErrors) {
  Sample s;
  try {
    FieldRef::of(s, "price");  // names are exact, case included
    FAIL() << "no exception";
  } catch (const UnknownField& e) {
    EXPECT_NE(std::string(e.what()).find("velkan.test.Sample"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("\"price\""), std::string::npos);
  }
  EXPECT_NO_THROW(FieldRef::of(s, "MA_BIAS"));  // the proto name, not the JSON one
  EXPECT_THROW(FieldRef::of(s, "MABIAS"), UnknownField);

  SampleView other;
  EXPECT_THROW(FieldRef::of(s, "Text").read(other), std::logic_error);  // another message type
  EXPECT_THROW(FieldRef::of(s, "Ids").read(s), std::logic_error);       // repeated
  EXPECT_THROW(FieldRef::of(s, "Child").write(s, std::string()), std::logic_error);
  EXPECT_THROW(FieldRef::of(s, "Ids").appendEnum(s, 1), std::logic_error);  // not an enum list
}

TEST(FieldRef, RepeatedEnumsAreEditedInPlace) {
  Sample s;
  const FieldRef shades = FieldRef::of(s, "Shades");
  shades.appendEnum(s, COLOUR_BLUE);
  shades.appendEnum(s, COLOUR_RED);
  shades.appendEnum(s, 7);  // a number the enum lacks stays
  shades.appendEnum(s, COLOUR_BLUE);
  EXPECT_EQ(shades.enumNumbers(s), (std::vector<int>{2, 1, 7, 2}));
  EXPECT_EQ(s.shades_size(), 4);  // the message's own list, not a copy

  EXPECT_TRUE(shades.removeEnum(s, COLOUR_BLUE));  // the first one; the order of the rest stays
  EXPECT_EQ(shades.enumNumbers(s), (std::vector<int>{1, 7, 2}));
  EXPECT_FALSE(shades.removeEnum(s, 0));
  EXPECT_TRUE(shades.removeEnum(s, 2));
  EXPECT_TRUE(shades.removeEnum(s, 1));
  EXPECT_TRUE(shades.removeEnum(s, 7));
  EXPECT_TRUE(shades.enumNumbers(s).empty());
}

TEST(FieldRef, ToDoubleReadsNumbersOfEveryKind) {
  EXPECT_DOUBLE_EQ(velkan::gateway::toDouble(std::int32_t{-3}), -3);
  EXPECT_DOUBLE_EQ(velkan::gateway::toDouble(std::int64_t{1700000000}), 1700000000);
  EXPECT_DOUBLE_EQ(velkan::gateway::toDouble(2.5), 2.5);
  EXPECT_DOUBLE_EQ(velkan::gateway::toDouble(EnumValue{2}), 2);
  EXPECT_DOUBLE_EQ(velkan::gateway::toDouble(std::string("12")), 0);
}

}  // namespace
