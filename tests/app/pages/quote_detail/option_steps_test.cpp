/*
 * Tests the option stepping helpers: steppedOption moves an index by a delta with wrap-around, and
 * optionIndex finds an instrument id in an option list.
 */
#include "pages/quote_detail/option_steps.h"

#include <gtest/gtest.h>

namespace velkan {
namespace {

TEST(OptionSteps, WrapAroundAndFromOutsideTheList) {
  struct Case {
    int index, count, delta, expected;
  };
  // Each expected value equals (index + delta) wrapped into 0..count-1, e.g. -1 - 1 = -2, which
  // wraps to 3 for five entries.
  const Case cases[] = {
      {2, 5, +1, 3},  {4, 5, +1, 0},  {0, 5, -1, 4},   // wrap both ways
      {-1, 5, +1, 0}, {-1, 5, -1, 3},                  // not in the list: first, last but one
      {0, 1, +1, 0},  {0, 1, -1, 0},  {-1, 1, -1, 0},  // one entry
  };
  for (const Case& c : cases)
    EXPECT_EQ(steppedOption(c.index, c.count, c.delta), c.expected) << c.index << " " << c.count << " " << c.delta;

  std::vector<goproto::quant::quote_stat::TQuoteInfo> options(3);
  options[0].set_instrumentid("m2609-C-3000");
  options[1].set_instrumentid("m2609-C-3050");
  options[2].set_instrumentid("m2609-C-3100");
  EXPECT_EQ(optionIndex(options, "m2609-C-3050"), 1);
  // "m2609" starts every id yet gives -1, so only a whole-id match counts.
  EXPECT_EQ(optionIndex(options, "m2609"), -1);
}

}  // namespace
}  // namespace velkan
