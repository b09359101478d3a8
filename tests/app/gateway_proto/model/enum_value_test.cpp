#include <gtest/gtest.h>

#include "model/enum_value.h"
#include "model/numbered_json.h"
#include "model_fixture.pb.h"

namespace {

using velkan::gateway::knownEnumValue;
using namespace velkan::test;

// A newer server may send an enum number the app does not know: it decodes, reads as the
// default through the helper, and goes out again unchanged.
TEST(EnumValue, UnknownNumberDecodesReadsAsDefaultAndIsKept) {
  Sample sent;
  sent.set_shade(static_cast<Colour>(99));
  Sample received;
  ASSERT_TRUE(received.ParseFromString(sent.SerializeAsString()));

  EXPECT_EQ(knownEnumValue(received, "Shade"), 0);
  EXPECT_EQ(knownEnumValue(received.shade()), COLOUR_NONE);

  Sample again;
  ASSERT_TRUE(again.ParseFromString(received.SerializeAsString()));
  EXPECT_EQ(static_cast<int>(again.shade()), 99);

  Sample stored;
  ASSERT_TRUE(velkan::gateway::fromNumberedJson(velkan::gateway::toNumberedJson(received), stored).ok());
  EXPECT_EQ(static_cast<int>(stored.shade()), 99);
}

TEST(EnumValue, KnownNumbersPassThrough) {
  Sample s;
  s.set_shade(COLOUR_BLUE);
  EXPECT_EQ(knownEnumValue(s, "Shade"), COLOUR_BLUE);
  EXPECT_EQ(knownEnumValue(s.shade()), COLOUR_BLUE);
}

TEST(EnumValue, NonEnumOrMissingFieldReadsAsZero) {
  Sample s;
  s.set_count(5);
  EXPECT_EQ(knownEnumValue(s, "Count"), 0);
  EXPECT_EQ(knownEnumValue(s, "NoSuchField"), 0);
  s.add_shades(COLOUR_RED);
  EXPECT_EQ(knownEnumValue(s, "Shades"), 0);
}

}  // namespace
