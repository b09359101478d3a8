/*
 * Tests merge, which copies fields from a source message into a target of the same or another type
 * by matching JSON names, converting values the way JSON would carry them. The cases cover what is
 * copied and how each kind combines with values already there, source defaults that are skipped,
 * enum names the target lacks, and a table of type clashes that must fail with a format error and
 * leave the target untouched. richSample supplies one source with a value of nearly every kind.
 */
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "case_name.h"
#include "model/merge.h"
#include "model_fixture.pb.h"

namespace {

namespace gp = google::protobuf;
using gp::util::MessageDifferencer;
using velkan::gateway::merge;
using namespace velkan::test;

// Big is 2^60 + 1, too large for a double to hold exactly, and the two children differ, one named
// and one with only an id.
Sample richSample() {
  Sample s;
  s.set_flag(true);
  s.set_text("rb2405");
  s.set_data("abc");
  s.set_price(3.5);
  s.set_count(7);
  s.set_big((std::int64_t{1} << 60) + 1);
  s.set_shade(COLOUR_BLUE);
  s.mutable_child()->set_name("child");
  s.add_children()->set_name("c1");
  s.add_children()->set_id(2);
  s.add_ids(11);
  s.add_ids(12);
  (*s.mutable_labels())["k"] = "v";
  s.set_ma_bias(0.25);
  return s;
}

TEST(Merge, CopiesSameNamedFieldsByJsonName) {
  SampleView view;
  ASSERT_TRUE(merge(view, richSample()).ok());

  SampleView expected;
  expected.set_text("rb2405");
  expected.set_count(7);                                               // int32 into int64
  // SampleView holds Big as a double, so the decimal text rounds to the nearest double, 2^60;
  // building expected through the same cast rounds identically. Flag and Price are set on the
  // source but absent here, so Equals also shows they were not carried.
  expected.set_big(static_cast<double>((std::int64_t{1} << 60) + 1));  // decimal text into a double
  expected.mutable_child()->set_name("child");
  expected.add_children()->set_name("c1");
  expected.add_children()->set_id(2);
  expected.add_ids(11);
  expected.add_ids(12);
  (*expected.mutable_labels())["k"] = "v";
  expected.set_shade(COLOUR_BLUE);
  expected.set_data("YWJj");  // bytes travel as Base64 text into a string
  expected.set_mabias(0.25);  // MA_BIAS is written under its JSON name MABIAS
  EXPECT_TRUE(MessageDifferencer::Equals(expected, view)) << view.DebugString();
}

TEST(Merge, MergesIntoExistingValues) {
  SampleView view;
  view.set_text("old");
  view.set_unrelated("kept");
  view.mutable_child()->set_id(5);
  view.add_children()->set_name("c0");
  view.add_ids(10);
  (*view.mutable_labels())["k"] = "old";
  (*view.mutable_labels())["other"] = "kept";

  // The target is pre-filled so each rule shows: children c0 plus the two copied gives 3, and ids
  // 10 plus 11 and 12 gives 3.
  ASSERT_TRUE(merge(view, richSample()).ok());
  EXPECT_EQ(view.text(), "rb2405");     // singular replaces
  EXPECT_EQ(view.unrelated(), "kept");  // names the source lacks stay
  EXPECT_EQ(view.child().id(), 5);      // nested messages merge field by field
  EXPECT_EQ(view.child().name(), "child");
  ASSERT_EQ(view.children_size(), 3);  // repeated appends
  EXPECT_EQ(view.children(0).name(), "c0");
  EXPECT_EQ(view.children(2).id(), 2);
  ASSERT_EQ(view.ids_size(), 3);
  EXPECT_EQ(view.ids(0), 10);
  EXPECT_EQ(view.labels().at("k"), "v");  // map entries are put
  EXPECT_EQ(view.labels().at("other"), "kept");
}

TEST(Merge, SourceFieldsAtDefaultAreNotCopied) {
  SampleView view;
  view.set_text("stays");
  view.set_count(9);
  Sample source;
  // In proto3 an empty string or zero is the same as unset, so the source offers nothing and 9 and
  // "stays" remain.
  source.set_text("");
  source.set_count(0);
  ASSERT_TRUE(merge(view, source).ok());
  EXPECT_EQ(view.text(), "stays");
  EXPECT_EQ(view.count(), 9);
}

TEST(Merge, SameTypeBehavesLikeMergeFrom) {
  Sample target;
  target.set_text("x");
  target.add_ids(1);
  const Sample source = richSample();
  Sample viaMergeFrom = target;
  // The reference result comes from protobuf's own MergeFrom on a copy taken before merge runs.
  viaMergeFrom.MergeFrom(source);
  ASSERT_TRUE(merge(target, source).ok());
  EXPECT_TRUE(MessageDifferencer::Equals(viaMergeFrom, target));
}

TEST(Merge, UnknownEnumNameInTargetEnumIsSkipped) {
  ShadeByName target;
  target.set_shade(COLOUR_BLUE_TOO);
  Sample source;
  source.set_shade(COLOUR_BLUE);  // written as "COLOUR_BLUE", which OtherColour lacks
  ASSERT_TRUE(merge(target, source).ok());
  // The target keeps its old value and the merge still reports ok, unlike the type clashes below.
  EXPECT_EQ(target.shade(), COLOUR_BLUE_TOO);
}

// A table row: a factory giving a fresh empty target, and a setter putting one clashing value into
// the source Sample.
struct MismatchCase {
  const char* name;
  std::function<std::unique_ptr<gp::Message>()> target;
  std::function<void(Sample&)> source;
};

const MismatchCase kMismatches[] = {
    {"string into message", [] { return std::make_unique<TextClash>(); }, [](Sample& s) { s.set_text("x"); }},
    {"bool into string", [] { return std::make_unique<FlagClash>(); }, [](Sample& s) { s.set_flag(true); }},
    {"repeated into singular message", [] { return std::make_unique<RepeatedClash>(); },
     [](Sample& s) { s.add_children(); }},
    {"text into int32", [] { return std::make_unique<NumberTarget>(); }, [](Sample& s) { s.set_text("rb2405"); }},
    {"int64 beyond int32", [] { return std::make_unique<NumberTarget>(); },
     [](Sample& s) { s.set_big(std::int64_t{1} << 40); }},
};

// Lets gtest print a case by its name instead of the struct's raw bytes.
void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.name; }

class MergeMismatch : public testing::TestWithParam<MismatchCase> {};

// A field that cannot take the source's value fails the whole merge with a format error
// and leaves the target as it was, including fields merged before the failing one.
TEST_P(MergeMismatch, FailsWithFormatErrorAndLeavesTargetUnchanged) {
  const auto& c = GetParam();
  auto target = c.target();
  // The target is only known as gp::Message, so the snapshot is made with New and CopyFrom.
  std::unique_ptr<gp::Message> before(target->New());
  before->CopyFrom(*target);
  Sample source;
  c.source(source);
  const auto outcome = merge(*target, source);
  EXPECT_FALSE(outcome.ok());
  EXPECT_NE(outcome.error.find("format error"), std::string::npos) << outcome.error;
  EXPECT_TRUE(MessageDifferencer::Equals(*before, *target));
}

// ValuesIn runs the parameterised test once for each row of kMismatches.
INSTANTIATE_TEST_SUITE_P(Cases, MergeMismatch, testing::ValuesIn(kMismatches), caseName<MismatchCase>);

TEST(Merge, NumericTextIntoNumberIsAccepted) {
  NumberTarget target;
  Sample source;
  // Same path as the "int64 beyond int32" row, but 123 fits 32 bits, so it is accepted where 2^40
  // is rejected.
  source.set_big(123);  // travels as "123", which a 32-bit field takes
  ASSERT_TRUE(merge(target, source).ok());
  EXPECT_EQ(target.big(), 123);
}

TEST(Merge, FailureAfterEarlierFieldsLeavesTargetUnchanged) {
  NumberTarget target;
  target.set_big(1);
  Sample source;
  source.set_text("12");  // field 2, taken before Big (7) fails
  source.set_big(std::int64_t{1} << 40);
  EXPECT_FALSE(merge(target, source).ok());
  EXPECT_EQ(target.big(), 1);
  // In NumberTarget, Text is an int32, so "12" would have become 12; still reading 0 shows that
  // the earlier field was also rolled back.
  EXPECT_EQ(target.text(), 0);
}

}  // namespace
