/*
 * Runs MethodChannel against FakeMessenger. Handlers receive each call along with a MethodResult,
 * and answers reach the invoking side only when the messenger is flushed. invoke wraps that
 * call-then-flush step and checks that exactly one answer arrives after the call has returned, not
 * during it. The cases cover how many answers count, malformed traffic in both directions, the
 * release of replaced handlers, and answers given late or never.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_messenger.h"
#include "plugin/method_channel.h"

namespace velkan::plugin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = MethodResponse::Kind;

class MethodChannelTest : public ::testing::Test {
 protected:
  // Invokes `method` on the channel and returns the answer once the messenger has flushed.
  MethodResponse invoke(const std::string& method, const EncodableValue& args = {}) {
    std::optional<MethodResponse> got;
    channel_.invokeMethod(method, args, [&](const MethodResponse& r) { got = r; });
    EXPECT_FALSE(got) << "answered inside the call";
    fake_.flush();
    EXPECT_TRUE(got) << "never answered";
    // If no answer came, a default response is still returned, so the caller's own checks also
    // report the problem.
    return got.value_or(MethodResponse{});
  }

  testing::FakeMessenger fake_;
  MethodChannel channel_{fake_.messenger(), "test"};
};

TEST_F(MethodChannelTest, HandlerAnswersReachTheCaller) {
  channel_.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
    if (call.method == "echo") {
      result->success(call.arguments);
    } else if (call.method == "fail") {
      result->error("bad", "went wrong", std::int32_t{3});
    } else if (call.method == "failBare") {
      result->error("bare");
    } else if (call.method == "twice") {
      result->success(std::int32_t{1});
      // Only the first answer reaches the caller; the later success and error must be dropped
      // without reaching the messenger as stray answers.
      result->success(std::int32_t{2});
      result->error("late");
    } else if (call.method == "throw") {
      throw std::runtime_error("handler fault");
    } else if (call.method == "drop") {
      // returns without answering
    } else {
      result->notImplemented();
    }
  });

  const EncodableValue args = EncodableList{std::int32_t{1}, "two", Bytes{3}};
  auto echo = invoke("echo", args);
  EXPECT_EQ(echo.kind, Kind::Success);
  EXPECT_EQ(echo.value, args);

  auto fail = invoke("fail");
  EXPECT_EQ(fail.kind, Kind::Error);
  EXPECT_EQ(fail.errorCode, "bad");
  EXPECT_EQ(fail.errorMessage, "went wrong");
  EXPECT_EQ(fail.errorDetails, EncodableValue(std::int32_t{3}));

  auto bare = invoke("failBare");
  EXPECT_EQ(bare.kind, Kind::Error);
  EXPECT_FALSE(bare.errorMessage);

  auto twice = invoke("twice");
  EXPECT_EQ(twice.kind, Kind::Success);
  EXPECT_EQ(twice.value, EncodableValue(std::int32_t{1}));
  EXPECT_EQ(fake_.strayAnswers(), 0);

  // A handler that throws or forgets to answer still gives the caller its one reply.
  for (const char* method : {"throw", "drop", "other"}) EXPECT_EQ(invoke(method).kind, Kind::NotImplemented) << method;
}

TEST_F(MethodChannelTest, MalformedCallsAndRepliesAreErrors) {
  bool handled = false;
  channel_.setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
    handled = true;
    result->success();
  });
  // A raw message whose method-name slot holds an int32 must be refused with malformed_call before
  // the handler runs.
  auto reply = fake_.call("test", {StandardCodec::kInt32, 1, 0, 0, 0, 0});  // a name that is not a string
  ASSERT_TRUE(reply);
  auto envelope = StandardCodec::decodeEnvelope(reply->data(), reply->size());
  ASSERT_TRUE(envelope) << envelope.error;
  EXPECT_TRUE(envelope.value->isError);
  EXPECT_EQ(envelope.value->errorCode, "malformed_call");
  EXPECT_FALSE(handled);

  // A peer answering bytes that are no envelope.
  fake_.messenger()->set_message_handler(
      fake_.messenger(), "test",
      [](const std::uint8_t*, std::size_t, std::uint64_t reply, void* data) {
        // The user data registered below is the messenger itself; const_cast is needed because the
        // registration takes a non-const pointer.
        auto* messenger = static_cast<const VelkanBinaryMessenger*>(data);
        const std::uint8_t garbage[] = {0, 99};
        messenger->respond(messenger, reply, garbage, sizeof garbage);
      },
      const_cast<VelkanBinaryMessenger*>(fake_.messenger()), nullptr);
  auto malformed = invoke("anything");
  EXPECT_EQ(malformed.kind, Kind::Malformed);
  EXPECT_TRUE(malformed.errorMessage && !malformed.errorMessage->empty());
}

TEST_F(MethodChannelTest, RemovingOrReplacingAHandlerReleasesIt) {
  auto token = std::make_shared<int>(0);
  channel_.setMethodCallHandler(
      [token](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success(std::int32_t{1}); });
  // Two references exist: one held here and one in the stored handler's copy of the lambda.
  EXPECT_EQ(token.use_count(), 2);
  EXPECT_EQ(invoke("x").kind, Kind::Success);

  channel_.setMethodCallHandler(
      [token](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success(std::int32_t{2}); });
  // Replacing the handler released the first copy, so the count stays at two rather than rising to
  // three.
  EXPECT_EQ(token.use_count(), 2);
  EXPECT_EQ(invoke("x").value, EncodableValue(std::int32_t{2}));

  channel_.setMethodCallHandler({});
  EXPECT_EQ(token.use_count(), 1);
  // An empty handler drops the stored one and removes the channel's registration on the messenger,
  // so calls are then not implemented.
  EXPECT_FALSE(fake_.hasHandler("test"));
  EXPECT_EQ(invoke("x").kind, Kind::NotImplemented);
}

TEST_F(MethodChannelTest, AHandlerMayAnswerLaterOrNotAtAll) {
  std::unique_ptr<MethodResult> kept;
  channel_.setMethodCallHandler(
      [&](const MethodCall&, std::unique_ptr<MethodResult> result) { kept = std::move(result); });
  std::optional<MethodResponse> got;
  channel_.invokeMethod("later", {}, [&](const MethodResponse& r) { got = r; });
  fake_.flush();
  EXPECT_FALSE(got);
  // A result kept past the handler's return can still answer, and that answer arrives at the next
  // flush.
  kept->success(std::int32_t{9});
  fake_.flush();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->value, EncodableValue(std::int32_t{9}));

  got.reset();
  // Storing the second result destroys the first, already answered one, which must not send
  // anything further.
  channel_.invokeMethod("never", {}, [&](const MethodResponse& r) { got = r; });
  fake_.flush();
  EXPECT_FALSE(got);
  // Destroying a result that never answered sends NotImplemented to the caller.
  kept.reset();  // let go unanswered
  fake_.flush();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, Kind::NotImplemented);
}

}  // namespace
}  // namespace velkan::plugin
