/*
 * Exercises the plug-in host's messenger and registry. Calls made over a method channel are
 * handled from the event loop, one at a time, and their replies come back queued rather than
 * inside the call. A channel with no handler is answered NotImplemented and logged, and a second
 * answer to one message is dropped. Destroying the host first answers any sender still waiting,
 * then releases handlers, then destroys plug-ins in reverse order of registration. Plug-ins that
 * fail to load or register nothing are logged and leave the host usable.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <optional>
#include <string>
#include <vector>

#include "plugin/host_messenger.h"
#include "plugin/method_channel.h"
#include "qt_app.h"
#include "shell/plugin_host.h"
#include "test_support.h"

namespace velkan {
namespace {

using gateway::testing::LogCapture;
using plugin::EncodableValue;
using plugin::MethodCall;
using plugin::MethodChannel;
using plugin::MethodResponse;
using plugin::MethodResult;

// log_ is declared before host_, so it is built first and destroyed last; whatever the host logs
// while it is destroyed is still captured.
class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override { test::app(); }

  // Invokes `method` on `channel` from the app's side and waits for the answer.
  MethodResponse invoke(const std::string& channel, const std::string& method = "m") {
    // Empty until the reply callback runs, so "no answer yet" is told apart from any answer.
    std::optional<MethodResponse> got;
    MethodChannel(host_->messenger(), channel).invokeMethod(method, {}, [&](const MethodResponse& r) { got = r; });
    // A reply that ran synchronously inside invokeMethod fails here; replies must go through the
    // event loop.
    EXPECT_FALSE(got) << "answered inside the call";
    EXPECT_TRUE(test::waitUntil([&] { return got.has_value(); }));
    // If the wait timed out, the failure is already recorded, and a default response keeps the
    // caller going.
    return got.value_or(MethodResponse{});
  }

  LogCapture log_;
  std::unique_ptr<PluginHost> host_ = std::make_unique<PluginHost>();
};

TEST_F(PluginHostTest, HandlersRunFromTheEventLoopAndRepliesArriveQueued) {
  EXPECT_EQ(plugin::hostMessenger(), host_->messenger());
  bool replied = false;
  bool repliedInsideHandler = false;
  MethodChannel(host_->messenger(), "echo")
      .setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        result->success(EncodableValue(call.method));
        // Read right after success(): had success run the reply callback synchronously, replied
        // would already be true.
        repliedInsideHandler = replied;
      });
  std::optional<MethodResponse> got;
  MethodChannel(host_->messenger(), "echo").invokeMethod("ping", {}, [&](const MethodResponse& r) {
    replied = true;
    got = r;
  });
  EXPECT_FALSE(replied);
  ASSERT_TRUE(test::waitUntil([&] { return replied; }));
  EXPECT_FALSE(repliedInsideHandler);
  EXPECT_EQ(got->kind, MethodResponse::Kind::Success);
  EXPECT_EQ(got->value, EncodableValue("ping"));
}

// The handler spins the event loop. If the host dispatched the next queued message during that
// spin, active would reach 2.
TEST_F(PluginHostTest, OneMessageAtATimeEvenWhenAHandlerSpinsTheLoop) {
  int active = 0, mostActive = 0, handled = 0;
  MethodChannel(host_->messenger(), "slow")
      .setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
        mostActive = std::max(mostActive, ++active);
        ++handled;
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        --active;
        result->success();
      });
  int answered = 0;
  for (int i = 0; i < 3; ++i) {
    MethodChannel(host_->messenger(), "slow").invokeMethod("m", {}, [&](const MethodResponse&) { ++answered; });
  }
  ASSERT_TRUE(test::waitUntil([&] { return answered == 3; }));
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(mostActive, 1);
}

TEST_F(PluginHostTest, AChannelWithoutHandlerAnswersEmptyAndIsLogged) {
  EXPECT_EQ(invoke("nowhere").kind, MethodResponse::Kind::NotImplemented);
  EXPECT_TRUE(log_.contains("no plug-in answers the channel \"nowhere\"")) << log_.dump();
}

TEST_F(PluginHostTest, ASecondAnswerIsIgnored) {
  host_->messenger()->set_message_handler(
      host_->messenger(), "twice",
      [](const std::uint8_t*, std::size_t, std::uint64_t reply, void* data) {
        // The user data is the messenger itself, passed as the fourth argument of
        // set_message_handler below.
        auto* m = static_cast<const VelkanBinaryMessenger*>(data);
        const auto first = plugin::StandardCodec::encodeSuccessEnvelope(std::int32_t{1});
        const auto second = plugin::StandardCodec::encodeSuccessEnvelope(std::int32_t{2});
        m->respond(m, reply, first.data(), first.size());
        m->respond(m, reply, second.data(), second.size());
      },
      const_cast<VelkanBinaryMessenger*>(host_->messenger()), nullptr);
  int replies = 0;
  MethodChannel(host_->messenger(), "twice").invokeMethod("m", {}, [&](const MethodResponse& r) {
    ++replies;
    EXPECT_EQ(r.value, EncodableValue(std::int32_t{1}));
  });
  ASSERT_TRUE(test::waitUntil([&] { return log_.contains("answered before"); }));
  EXPECT_EQ(replies, 1);
}

// What happened at shutdown, in order.
std::vector<std::string>& events() {
  // A function-local static, so the capture-less callbacks, which must be plain function pointers,
  // can record into it.
  static std::vector<std::string> e;
  return e;
}
bool keptArrived = false;

void registerTwoPlugins(VelkanPluginRegistrar* registrar) {
  // Static, so the pointers handed to add_plugin stay valid until the host destroys the plug-ins
  // at shutdown.
  static const char* names[] = {"destroy first", "destroy second"};
  // A reference, so &name points into the static array; each destroy callback dereferences it to
  // get its label.
  for (const char*& name : names) {
    registrar->add_plugin(registrar, &name, [](void* p) { events().push_back(*static_cast<const char**>(p)); });
  }
  const VelkanBinaryMessenger* m = registrar->messenger;
  // The handler never replies, so the sender waits until shutdown. The release callback records
  // when the host lets the handler go.
  m->set_message_handler(
      m, "kept", [](const std::uint8_t*, std::size_t, std::uint64_t, void*) { keptArrived = true; },  // never answers
      nullptr, [](void*) { events().push_back("release handler"); });
}

void registerNothing(VelkanPluginRegistrar*) {}

TEST_F(PluginHostTest, ShutdownAnswersWaitingSendersThenReleasesHandlersThenDestroysPluginsInReverse) {
  events().clear();
  keptArrived = false;
  ASSERT_TRUE(host_->registerPlugin(&registerTwoPlugins, "two"));
  EXPECT_EQ(host_->pluginCount(), 2);
  std::optional<MethodResponse> got;
  MethodChannel(host_->messenger(), "kept").invokeMethod("m", {}, [&](const MethodResponse& r) {
    got = r;
    events().push_back("empty reply");
  });
  ASSERT_TRUE(test::waitUntil([] { return keptArrived; }));
  // Still unanswered once the message has arrived; only shutdown can answer it.
  EXPECT_FALSE(got);

  // Destroying the host runs the whole shutdown, and its order is read back from events().
  host_.reset();
  EXPECT_EQ(events(), (std::vector<std::string>{"empty reply", "release handler", "destroy second", "destroy first"}));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, MethodResponse::Kind::NotImplemented);
  EXPECT_EQ(plugin::hostMessenger(), nullptr);
}

TEST_F(PluginHostTest, PluginsThatDoNotLoadAreLoggedAndLeaveTheHostWorking) {
  struct Case {
    QString path;
    std::string logged;
  } cases[] = {
      {QStringLiteral("/nonexistent/libbrevik.so"), "plug-in /nonexistent/libbrevik.so not loaded"},
      {QStringLiteral(BREVIK_COLLECT_LIBRARY), "it has no BrevikCApiRegisterWithRegistrar"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(host_->loadPlugin(c.path, PluginHost::kBrevikRegister));
    EXPECT_TRUE(log_.contains(c.logged)) << log_.dump();
  }
  // A registrar that adds no plug-in counts as a failed registration.
  EXPECT_FALSE(host_->registerPlugin(&registerNothing, "empty"));
  EXPECT_TRUE(log_.contains("plug-in empty registered nothing")) << log_.dump();
  EXPECT_EQ(host_->pluginCount(), 0);
  // With nothing registered, the channel is still answered, as NotImplemented.
  EXPECT_EQ(invoke("ctp_info").kind, MethodResponse::Kind::NotImplemented);
}

}  // namespace
}  // namespace velkan
