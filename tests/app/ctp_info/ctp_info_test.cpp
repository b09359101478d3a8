/*
 * Tests how CtpInfo::getSystemInfo asks a plug-in on the "ctp_info" method channel for a code and
 * a byte list, and settles with info, with none, or with a GatewayError. Each test sets up a
 * PluginHost, or leaves none, and makes calls through the fixture's getSystemInfo, which waits
 * until the call settles. The tests then check the Outcome and the log lines held by log_. With
 * the built plug-in, the result is compared with a direct call into the collection library. Other
 * tests answer the channel with a handler of their own, giving each reply shape or raw bytes that
 * do not decode.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "ctp_info/ctp_info.h"
#include "plugin/host_messenger.h"
#include "plugin/method_channel.h"
#include "qt_app.h"
#include "shell/plugin_host.h"
#include "test_support.h"

namespace velkan {
namespace {

using gateway::GatewayError;
using gateway::testing::LogCapture;
using plugin::EncodableList;
using plugin::EncodableValue;
using plugin::MethodCall;
using plugin::MethodChannel;
using plugin::MethodResult;
using Bytes = std::vector<std::uint8_t>;

// How one call of CtpInfo::getSystemInfo ended.
struct Outcome {
  // Set by either branch, so a call that resolves with none ends with done true and both optionals
  // empty.
  bool done = false;
  std::optional<CtpSystemInfo> info;
  std::optional<GatewayError> error;
};

class CtpInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { test::app(); }

  // The then and fail callbacks write into the local `o` by reference and set done, which
  // waitUntil polls while the event loop runs.
  Outcome getSystemInfo() {
    Outcome o;
    CtpInfo::getSystemInfo(&context_)
        .then([&](const std::optional<CtpSystemInfo>& info) {
          o.info = info;
          o.done = true;
        })
        .fail([&](const GatewayError& e) {
          o.error = e;
          o.done = true;
        });
    // The answer must come through the event loop after getSystemInfo returns; a call that settled
    // before this line fails here.
    EXPECT_FALSE(o.done) << "settled inside the call";
    EXPECT_TRUE(test::waitUntil([&] { return o.done; }));
    return o;
  }

  LogCapture log_;
  QObject context_;
};

// What the collection library beside the plug-in gives when called directly.
CtpSystemInfo collectDirectly() {
  // The library is opened by its build path and the entry is found by its C++ mangled name, cast
  // to the matching int(char*, int&) signature.
  void* lib = dlopen(BREVIK_COLLECT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  auto entry = lib ? reinterpret_cast<int (*)(char*, int&)>(dlsym(lib, "_Z17CTP_GetSystemInfoPcRi")) : nullptr;
  if (!entry) {
    ADD_FAILURE() << "collection library not usable";
    return {};
  }
  // The entry writes into a zeroed fixed buffer and sets `length`; the result is the return code
  // paired with exactly `length` bytes.
  char buffer[270] = {};
  int length = 0;
  const int code = entry(buffer, length);
  dlclose(lib);
  return {code, QByteArray(buffer, length)};
}

TEST_F(CtpInfoTest, ResolvesWithCodeAndBytesFromTheBuiltPlugin) {
  PluginHost host;
  ASSERT_TRUE(host.loadPlugin(QStringLiteral(BREVIK_LIBRARY), PluginHost::kBrevikRegister)) << log_.dump();
  const Outcome o = getSystemInfo();
  ASSERT_TRUE(o.info) << (o.error ? o.error->describe() : "none");
  const CtpSystemInfo expected = collectDirectly();
  EXPECT_EQ(o.info->first, expected.first);
  EXPECT_EQ(o.info->second, expected.second);
  EXPECT_TRUE(o.info->second.startsWith("VSI1@"));

  // The bytes identify the machine: only the code and the length reach the log.
  const std::string line = "CTP SystemInfo: code " + std::to_string(expected.first) + ", " +
                           std::to_string(expected.second.size()) + " bytes";
  EXPECT_TRUE(log_.contains(line)) << log_.dump();
  // None of the identifying bytes may reach the log, only the code and the length in the line
  // built above.
  EXPECT_FALSE(log_.contains("VSI1")) << log_.dump();
}

TEST_F(CtpInfoTest, WithoutThePluginTheStartLogsItAndTheCallGivesNone) {
  PluginHost host;
  // No library sits beside the test program, so the start logs that it is missing, and the call
  // later resolves with none rather than failing.
  host.loadBundledPlugins();  // nothing beside the test program
  EXPECT_TRUE(log_.contains("libbrevik.so not loaded")) << log_.dump();
  const Outcome o = getSystemInfo();
  EXPECT_FALSE(o.error);
  EXPECT_FALSE(o.info);
  EXPECT_TRUE(log_.contains("no plug-in answers the channel \"ctp_info\"")) << log_.dump();
}

TEST_F(CtpInfoTest, ShutdownDestroysThePluginAndLaterCallsGiveNone) {
  auto host = std::make_unique<PluginHost>();
  ASSERT_TRUE(host->loadPlugin(QStringLiteral(BREVIK_LIBRARY), PluginHost::kBrevikRegister));
  EXPECT_EQ(host->pluginCount(), 1);
  // Destroying the host clears the global host messenger, so calls made afterwards reach no
  // plug-in and resolve with none.
  host.reset();
  EXPECT_EQ(plugin::hostMessenger(), nullptr);
  const Outcome o = getSystemInfo();
  EXPECT_FALSE(o.error);
  EXPECT_FALSE(o.info);
}

// Replies of every shape, from a stand-in handler on the channel.
TEST_F(CtpInfoTest, OnlyACodeAndByteListResolve) {
  PluginHost host;
  std::function<void(MethodResult&)> answer;
  MethodChannel(host.messenger(), "ctp_info")
      .setMethodCallHandler([&](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        EXPECT_EQ(call.method, "getSystemInfo");
        EXPECT_TRUE(call.arguments.isNull());
        answer(*result);
      });
  // Wraps a value in an answer that replies success with it, so each case can supply a whole
  // reply.
  auto success = [](EncodableValue v) { return [v](MethodResult& r) { r.success(v); }; };
  const Bytes ab{'a', 'b'};
  enum Expect { Resolves, None, Fails };
  // Only a list of exactly two elements resolves, an integer code that fits 32 bits and then
  // bytes; a null reply or notImplemented gives none; any other shape or an error envelope fails.
  struct Case {
    const char* name;
    std::function<void(MethodResult&)> answer;
    Expect expect;
  } cases[] = {
      {"int32 and bytes", success(EncodableList{std::int32_t{-3}, ab}), Resolves},
      {"int64 that fits and bytes", success(EncodableList{std::int64_t{-3}, ab}), Resolves},
      {"null", success(EncodableValue()), None},
      {"not implemented", [](MethodResult& r) { r.notImplemented(); }, None},
      {"code as text", success(EncodableList{"-3", ab}), Fails},
      {"code only", success(EncodableList{std::int32_t{-3}}), Fails},
      {"three elements", success(EncodableList{std::int32_t{-3}, ab, ab}), Fails},
      {"int64 beyond 32 bits", success(EncodableList{std::int64_t{1} << 40, ab}), Fails},
      {"bytes as text", success(EncodableList{std::int32_t{-3}, "ab"}), Fails},
      {"not a list", success(EncodableValue("ab")), Fails},
      {"error envelope", [](MethodResult& r) { r.error("bad_length", std::string("length 271")); }, Fails},
  };
  for (const auto& c : cases) {
    answer = c.answer;
    const Outcome o = getSystemInfo();
    switch (c.expect) {
      case Resolves:
        ASSERT_TRUE(o.info) << c.name;
        EXPECT_EQ(o.info->first, -3) << c.name;
        EXPECT_EQ(o.info->second, QByteArray("ab")) << c.name;
        break;
      case None:
        EXPECT_FALSE(o.info || o.error) << c.name;
        break;
      case Fails:
        EXPECT_TRUE(o.error) << c.name;
        break;
    }
  }
  // An error envelope is logged as its code, a colon, and its message.
  EXPECT_TRUE(log_.contains("bad_length: length 271")) << log_.dump();
}

TEST_F(CtpInfoTest, AReplyThatDoesNotDecodeFails) {
  PluginHost host;
  // This raw handler bypasses the method channel codec and replies with bytes that do not decode,
  // which must fail as Malformed.
  host.messenger()->set_message_handler(
      host.messenger(), "ctp_info",
      [](const std::uint8_t*, std::size_t, std::uint64_t reply, void* data) {
        auto* m = static_cast<const VelkanBinaryMessenger*>(data);
        const std::uint8_t garbage[] = {0, 12, 5};
        m->respond(m, reply, garbage, sizeof garbage);
      },
      const_cast<VelkanBinaryMessenger*>(host.messenger()), nullptr);
  const Outcome o = getSystemInfo();
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->kind, GatewayError::Kind::Malformed);
}

TEST_F(CtpInfoTest, WithoutAHostTheCallGivesNone) {
  // With no PluginHost created, no global messenger exists, so the call settles with neither info
  // nor an error.
  ASSERT_EQ(plugin::hostMessenger(), nullptr);
  const Outcome o = getSystemInfo();
  EXPECT_FALSE(o.info || o.error);
}

}  // namespace
}  // namespace velkan
