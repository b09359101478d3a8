#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gateway_proto_files.h"
#include "message_filler.h"
#include "model/merge.h"
#include "model/numbered_json.h"

namespace {

namespace gp = google::protobuf;
using gp::util::MessageDifferencer;
using velkan::gateway::fromNumberedJson;
using velkan::gateway::toNumberedJson;

void collect(const gp::Descriptor* d, std::vector<const gp::Descriptor*>& out) {
  if (d->options().map_entry()) return;
  out.push_back(d);
  for (int i = 0; i < d->nested_type_count(); ++i) collect(d->nested_type(i), out);
}

// Every message type of every gateway message file, found in the generated pool so that
// a file that is not compiled into gateway_proto fails here.
std::vector<const gp::Descriptor*> allGatewayMessages() {
  std::vector<const gp::Descriptor*> out;
  for (std::string_view file : kGatewayProtoFiles) {
    const auto* fd = gp::DescriptorPool::generated_pool()->FindFileByName(std::string(file));
    EXPECT_NE(fd, nullptr) << file << " is not in the generated pool";
    if (fd == nullptr) continue;
    for (int i = 0; i < fd->message_type_count(); ++i) collect(fd->message_type(i), out);
  }
  return out;
}

std::unique_ptr<gp::Message> newMessage(const gp::Descriptor* d) {
  const gp::Message* prototype = gp::MessageFactory::generated_factory()->GetPrototype(d);
  return std::unique_ptr<gp::Message>(prototype->New());
}

TEST(AllMessages, EveryGatewayFileIsLinked) {
  EXPECT_FALSE(kGatewayProtoFiles.empty());
  EXPECT_FALSE(allGatewayMessages().empty());
}

// Filled messages of every type survive the binary form, the numbered JSON form and
// protobuf's own JSON form unchanged; the numbered text is stable when written again.
TEST(AllMessages, FilledMessagesRoundTripInEveryForm) {
  const auto messages = allGatewayMessages();
  for (const auto* d : messages) {
    SCOPED_TRACE(d->full_name());
    auto original = newMessage(d);
    velkan::test::fillMessage(*original);

    auto fromBinary = newMessage(d);
    ASSERT_TRUE(fromBinary->ParseFromString(original->SerializeAsString()));
    EXPECT_TRUE(MessageDifferencer::Equals(*original, *fromBinary)) << "binary form";

    const std::string numbered = toNumberedJson(*original);
    auto fromNumbered = newMessage(d);
    const auto outcome = fromNumberedJson(numbered, *fromNumbered);
    ASSERT_TRUE(outcome.ok()) << outcome.error << "\n" << numbered;
    EXPECT_TRUE(MessageDifferencer::Equals(*original, *fromNumbered)) << "numbered JSON:\n" << numbered;
    EXPECT_EQ(toNumberedJson(*fromNumbered), numbered);

    std::string protoJson;
    ASSERT_TRUE(gp::util::MessageToJsonString(*original, &protoJson).ok());
    auto fromProtoJson = newMessage(d);
    ASSERT_TRUE(gp::util::JsonStringToMessage(protoJson, fromProtoJson.get()).ok()) << protoJson;
    EXPECT_TRUE(MessageDifferencer::Equals(*original, *fromProtoJson)) << "proto3 JSON:\n" << protoJson;
  }
}

// An empty message of every type writes "{}" and reads back empty.
TEST(AllMessages, EmptyMessagesWriteEmptyObjects) {
  for (const auto* d : allGatewayMessages()) {
    SCOPED_TRACE(d->full_name());
    auto empty = newMessage(d);
    EXPECT_EQ(toNumberedJson(*empty), "{}");
    auto back = newMessage(d);
    velkan::test::fillMessage(*back, 1, 0, 0);
    ASSERT_TRUE(fromNumberedJson("{}", *back).ok());
    EXPECT_EQ(back->ByteSizeLong(), 0u);
  }
}

// merge must give what writing the source as proto3 JSON and merging that object into
// the target gives, with protobuf's own JSON code as the reference: for every gateway
// message merged into the instrument identities that pages build this way. (Elsewhere
// protobuf's reader also takes a lone value for a repeated field; merge does not, as a
// value is not a list.)
TEST(AllMessages, MergeAgreesWithTheProto3JsonRoute) {
  const char* targets[] = {"goproto.quant.admin.InstrumentCodeInfo", "goproto.quant.quote.InstrumentItem",
                           "goproto.quant.quote_stat.UnderlyingInstrument"};
  gp::util::JsonParseOptions ignoreUnknown;
  ignoreUnknown.ignore_unknown_fields = true;
  int merged = 0;
  for (const auto* sourceType : allGatewayMessages()) {
    auto source = newMessage(sourceType);
    velkan::test::fillMessage(*source);
    std::string json;
    ASSERT_TRUE(gp::util::MessageToJsonString(*source, &json).ok());
    for (const char* targetName : targets) {
      SCOPED_TRACE(sourceType->full_name() + " into " + targetName);
      const auto* targetType = gp::DescriptorPool::generated_pool()->FindMessageTypeByName(targetName);
      ASSERT_NE(targetType, nullptr);
      auto parsed = newMessage(targetType);
      const bool referenceOk = gp::util::JsonStringToMessage(json, parsed.get(), ignoreUnknown).ok();
      auto expected = newMessage(targetType);
      expected->MergeFrom(*parsed);

      auto target = newMessage(targetType);
      const auto outcome = velkan::gateway::merge(*target, *source);
      EXPECT_EQ(outcome.ok(), referenceOk) << outcome.error << "\n" << json;
      if (outcome.ok() && referenceOk) {
        EXPECT_TRUE(MessageDifferencer::Equals(*expected, *target)) << target->DebugString();
        merged += target->ByteSizeLong() > 0 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(merged, 10);  // the comparison must have met real overlaps
}

}  // namespace
