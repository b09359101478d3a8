// The terminal information plug-in: its answers with collectors the test controls, and the built
// library as a host loads it. Run under a leak checker, so that every path's memory is checked too;
// the memory-growth case runs again without it, since it reads the allocator's own figures.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "brevik.h"
#include "fake_messenger.h"
#include "plugin/standard_codec.h"

namespace ctp_info {
namespace {

using velkan::plugin::EncodableList;
using velkan::plugin::EncodableMap;
using velkan::plugin::EncodableValue;
using velkan::plugin::Envelope;
using velkan::plugin::MethodCall;
using velkan::plugin::PluginRegistrar;
using velkan::plugin::StandardCodec;
using velkan::plugin::testing::FakeMessenger;
using Bytes = std::vector<std::uint8_t>;

// What a call on "ctp_info" got back.
struct Answer {
  // Set when the reply is empty bytes, which callOn takes to mean the method has no
  // implementation; the envelope then stays default-constructed.
  bool notImplemented = false;
  Envelope envelope;
};

// Encodes the call with the standard codec, sends it on kChannel and sorts the reply three ways.
// No reply at all is a test failure, an empty reply marks the method as not implemented, and
// anything else must decode as an envelope. On either failure the Answer comes back default, so
// the caller's own checks fail too.
Answer callOn(FakeMessenger& fake, const std::string& method, const EncodableValue& args = {}) {
  const Bytes request = StandardCodec::encodeMethodCall(MethodCall{method, args});
  auto reply = fake.call(kChannel, request);
  Answer a;
  if (!reply) {
    ADD_FAILURE() << "no reply to " << method;
    return a;
  }
  if (reply->empty()) {
    a.notImplemented = true;
    return a;
  }
  auto decoded = StandardCodec::decodeEnvelope(reply->data(), reply->size());
  if (!decoded) {
    ADD_FAILURE() << decoded.error;
    return a;
  }
  a.envelope = *decoded.value;
  return a;
}

// Builds the success value the plug-in is expected to send: a two-item list of the collector's
// int32 code and its bytes as a byte list. For example, successOf(0, "abc") is the list [0, bytes
// 61 62 63].
EncodableValue successOf(std::int32_t code, const std::string& bytes) {
  return EncodableList{code, Bytes(bytes.begin(), bytes.end())};
}

class BrevikTest : public ::testing::Test {
 protected:
  // Registers the plug-in with a collector that checks what it is handed and then runs `body`.
  void registerWith(CollectFunction body) {
    // Counts each collection. Before body runs, the whole kBufferSize-byte buffer must be zero and
    // the length 0; anything else counts as a dirty hand-over. The counters live on the fixture,
    // so the lambda captures this.
    auto collector = Collector::fromFunction([this, body](char* buffer, int& length) {
      ++collections_;
      const bool zeroed = std::all_of(buffer, buffer + Brevik::kBufferSize, [](char c) { return c == 0; });
      if (!zeroed || length != 0) ++dirtyHandOvers_;
      return body(buffer, length);
    });
    PluginRegistrar registrar(fake_.registrar());
    Brevik::RegisterWithRegistrar(registrar, collector);
  }

  FakeMessenger fake_;
  int collections_ = 0;
  int dirtyHandOvers_ = 0;
};

TEST_F(BrevikTest, RepliesWithTheCodeAndTheFirstLengthBytes) {
  struct Case {
    const char* name;
    int writeBytes;  // bytes of 'a'.. written from the start of the buffer
    int length;
    int code;
    std::string expectedBytes;
  } cases[] = {
      {"length 0", 0, 0, 7, ""},
      {"length 5 of 10 written", 10, 5, 0, "abcde"},
      {"length 270", 270, 270, 0, std::string()},  // filled in below
  };
  // The third case's expected bytes repeat 'a'..'z' just as its collector writes them. Since 270 =
  // 10 × 26 + 10, that is ten alphabets followed by 'a'..'j'.
  cases[2].expectedBytes.resize(270);
  for (int i = 0; i < 270; ++i) cases[2].expectedBytes[i] = static_cast<char>('a' + i % 26);

  for (const auto& c : cases) {
    // Each case shuts the messenger down and registers again, so the call below reaches this
    // case's collector.
    fake_.shutDown();
    registerWith([&c](char* buffer, int& length) {
      for (int i = 0; i < c.writeBytes; ++i) buffer[i] = static_cast<char>('a' + i % 26);
      length = c.length;
      return c.code;
    });
    const Answer a = callOn(fake_, kGetSystemInfo);
    ASSERT_FALSE(a.notImplemented) << c.name;
    EXPECT_FALSE(a.envelope.isError) << c.name << ": " << a.envelope.errorCode;
    EXPECT_EQ(a.envelope.value, successOf(c.code, c.expectedBytes)) << c.name;
  }
  // Across all three cases, including the one that wrote 270 bytes, every collection started from
  // a zeroed buffer and a zero length.
  EXPECT_EQ(dirtyHandOvers_, 0);
}

TEST_F(BrevikTest, ReturnCodesPassUnchanged) {
  int code = 0;
  registerWith([&code](char*, int&) { return code; });
  // Extremes and negative codes come back as a success that carries the code as given, not as an
  // error envelope.
  for (int c : {INT_MIN, -1, 0, 1, 0x1C0, INT_MAX}) {
    code = c;
    EXPECT_EQ(callOn(fake_, kGetSystemInfo).envelope.value, successOf(c, "")) << c;
  }
}

// A length out of range or an overrun reaches the app as an error, never as bytes a broker would
// take for this terminal's information.
TEST_F(BrevikTest, LengthOutOfRangeOrOverrunIsBadLength) {
  // inMessage is text the error message must contain. It is the rejected length, or "wrote past
  // 270" when bytes went beyond the 270 a reply may carry, even if the claimed length is small.
  struct Case {
    const char* name;
    int writeBytes;
    int length;
    std::string inMessage;
  } cases[] = {
      {"negative", 0, -1, "-1"},
      {"one past", 270, 271, "271"},
      {"far past", 0, INT_MAX, std::to_string(INT_MAX)},
      {"wrote 280 bytes", 280, 270, "wrote past 270"},
      {"wrote 1 byte past, claims 5", 271, 5, "wrote past 270"},
      {"wrote to the end of the guard", static_cast<int>(Brevik::kBufferSize + Brevik::kGuardSize), 0, "wrote past"},
  };
  // One collector serves every case; it reads the current case through this pointer, which the
  // loop moves before each call.
  const Case* current = nullptr;
  registerWith([&current](char* buffer, int& length) {
    for (int i = 0; i < current->writeBytes; ++i) buffer[i] = 'x';
    length = current->length;
    return 0;
  });
  for (const auto& c : cases) {
    current = &c;
    const Answer a = callOn(fake_, kGetSystemInfo);
    // Every case must give an error envelope with code bad_length and a message, whatever code the
    // collector returned.
    ASSERT_TRUE(a.envelope.isError) << c.name;
    EXPECT_EQ(a.envelope.errorCode, "bad_length") << c.name;
    ASSERT_TRUE(a.envelope.errorMessage) << c.name;
    EXPECT_NE(a.envelope.errorMessage->find(c.inMessage), std::string::npos) << *a.envelope.errorMessage;
  }
  EXPECT_EQ(dirtyHandOvers_, 0) << "each call gets a fresh zeroed buffer and length";
}

TEST_F(BrevikTest, OnlyTheExactMethodNameCollects) {
  registerWith([](char* buffer, int& length) {
    std::memcpy(buffer, "info", 4);
    length = 4;
    return 0;
  });
  for (const std::string& name : {std::string("getsysteminfo"), std::string("GETSYSTEMINFO"),
                                  std::string("getSystemInfoX"), std::string("getSystemInf"), std::string(""),
                                  std::string(" getSystemInfo"), std::string("getSystemInfo\0", 14)}) {
    // Changed case, a missing or extra letter, an empty name, a leading space and a trailing NUL
    // byte (14 bytes where the name has 13) all give not implemented and never reach the
    // collector.
    EXPECT_TRUE(callOn(fake_, name).notImplemented) << name;
  }
  EXPECT_EQ(collections_, 0);

  const EncodableValue expected = successOf(0, "info");
  // Arguments of any kind, including ones that look like a length, are ignored: each call collects
  // once and gets the same answer.
  const EncodableValue arguments[] = {
      EncodableValue(),
      std::int32_t{1},
      "getSystemInfo",
      EncodableList{std::int32_t{270}},
      EncodableMap{{EncodableValue("length"), EncodableValue(std::int32_t{-1})}},
  };
  for (const auto& args : arguments) EXPECT_EQ(callOn(fake_, kGetSystemInfo, args).envelope.value, expected);
  EXPECT_EQ(collections_, static_cast<int>(std::size(arguments)));
}

TEST_F(BrevikTest, CollectionFailuresAreErrors) {
  // An exception from the collector must become a collect_failed error envelope instead of
  // propagating out of the call.
  registerWith([](char*, int&) -> int { throw std::runtime_error("vendor fault"); });
  auto thrown = callOn(fake_, kGetSystemInfo);
  EXPECT_TRUE(thrown.envelope.isError);
  EXPECT_EQ(thrown.envelope.errorCode, "collect_failed");

  // A second messenger lets this registration use a collector that was never available. Its reason
  // becomes the error message, and methods other than getSystemInfo stay not implemented.
  FakeMessenger other;
  PluginRegistrar registrar(other.registrar());
  Brevik::RegisterWithRegistrar(registrar, Collector::unavailable("libbrevik_collect.so: not found"));
  auto missing = callOn(other, kGetSystemInfo);
  EXPECT_TRUE(missing.envelope.isError);
  EXPECT_EQ(missing.envelope.errorCode, "unavailable");
  EXPECT_EQ(missing.envelope.errorMessage, "libbrevik_collect.so: not found");
  EXPECT_TRUE(callOn(other, "other").notImplemented);
}

TEST_F(BrevikTest, ARegistrarOfAnotherInterfaceVersionGetsNothing) {
  // With the registrar reporting a different interface version, registration must add neither the
  // channel handler nor a plug-in.
  fake_.registrar()->abi = VELKAN_PLUGIN_ABI + 1;
  registerWith([](char*, int&) { return 0; });
  EXPECT_FALSE(fake_.hasHandler(kChannel));
  EXPECT_EQ(fake_.pluginCount(), 0u);
}

TEST_F(BrevikTest, RepeatedCallsDoNotGrowMemory) {
  registerWith([](char* buffer, int& length) {
    std::memset(buffer, 'm', 200);
    length = 200;
    return 0;
  });
  const Bytes request = StandardCodec::encodeMethodCall(MethodCall{kGetSystemInfo, {}});
  ASSERT_TRUE(fake_.call(kChannel, request));  // the first call may set up what later ones reuse
  // uordblks is the number of bytes the allocator has handed out and not yet taken back, read here
  // after the warm-up call.
  const std::size_t before = mallinfo2().uordblks;
  // A leak checker keeps its own books and reports none here; ctest runs this case on its own too.
  if (before == 0) GTEST_SKIP() << "allocation figures unavailable";
  for (int i = 0; i < 10000; ++i) {
    auto reply = fake_.call(kChannel, request);
    // The reply holds the 200 payload bytes plus the codec's framing: success marker, list tag and
    // count, int32 tag and four bytes, and byte-list tag and one size byte, 210 bytes in all.
    ASSERT_TRUE(reply && reply->size() > 200);
  }
  // Ten thousand calls must leave the bytes in use exactly where they were. The count of 10001
  // collections is the warm-up call plus the loop.
  EXPECT_EQ(mallinfo2().uordblks, before);
  EXPECT_EQ(collections_, 10001);
}

TEST(CollectorTest, OpensTheLibraryByEitherEntryName) {
  auto standIn = Collector::open(BREVIK_COLLECT_LIBRARY);
  ASSERT_TRUE(standIn->available()) << standIn->unavailableReason();
  char buffer[Brevik::kBufferSize] = {};
  int length = 0;
  standIn->collect(buffer, length);
  EXPECT_EQ(std::string(buffer, 5), "VSI1@");

  auto plainC = Collector::open(C_NAME_COLLECTOR_LIBRARY);
  ASSERT_TRUE(plainC->available()) << plainC->unavailableReason();
  length = 0;
  EXPECT_EQ(plainC->collect(buffer, length), 42);
  EXPECT_EQ(length, 3);

  struct Missing {
    std::string path;
    std::string inReason;
  } missing[] = {
      {"/nonexistent/libbrevik_collect.so", "/nonexistent/libbrevik_collect.so"},
      {BREVIK_LIBRARY, "no entry point CTP_GetSystemInfo"},
  };
  // A path that does not load gives a reason naming the path. A library that loads but lacks the
  // entry point, here the plug-in itself, gives a reason naming CTP_GetSystemInfo.
  for (const auto& m : missing) {
    auto c = Collector::open(m.path);
    EXPECT_FALSE(c->available()) << m.path;
    EXPECT_NE(c->unavailableReason().find(m.inReason), std::string::npos) << c->unavailableReason();
  }
}

using RegisterFunction = void (*)(VelkanPluginRegistrar*);

// The built library as the host uses it: opened by file name, registered through its one export.
class BrevikLibraryTest : public ::testing::Test {
 protected:
  // RTLD_NOW resolves every symbol at load time, so an unresolved one fails here. RTLD_LOCAL keeps
  // the library's symbols out of the global scope. The registration function is looked up by its
  // plain C name.
  void open(const std::string& path) {
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    registerFunction_ = reinterpret_cast<RegisterFunction>(dlsym(library_, "BrevikCApiRegisterWithRegistrar"));
    ASSERT_NE(registerFunction_, nullptr);
  }
  // The messenger is shut down while the library whose code registered its handlers is still
  // loaded.
  void TearDown() override {
    fake_.shutDown();
    if (library_) dlclose(library_);
  }

  FakeMessenger fake_;
  void* library_ = nullptr;
  RegisterFunction registerFunction_ = nullptr;
};

TEST_F(BrevikLibraryTest, AnswersWithTheCollectionLibraryBesideIt) {
  open(BREVIK_LIBRARY);
  // Registering through the library's export must add exactly one plug-in along with the channel
  // handler.
  registerFunction_(fake_.registrar());
  ASSERT_TRUE(fake_.hasHandler(kChannel));
  EXPECT_EQ(fake_.pluginCount(), 1u);

  // What the collection library gives when called directly.
  auto direct = Collector::open(BREVIK_COLLECT_LIBRARY);
  char buffer[Brevik::kBufferSize] = {};
  int length = 0;
  // The plug-in's reply must carry the same code and record as this direct call on the same
  // machine.
  const int code = direct->collect(buffer, length);

  const Answer a = callOn(fake_, kGetSystemInfo);
  ASSERT_FALSE(a.envelope.isError) << a.envelope.errorCode << " " << a.envelope.errorMessage.value_or("");
  EXPECT_EQ(a.envelope.value, successOf(code, std::string(buffer, static_cast<std::size_t>(length))));

  for (const char* other : {"getsysteminfo", "getSystemInfoX"}) EXPECT_TRUE(callOn(fake_, other).notImplemented);
  // Arguments are ignored here too: a list argument gets the same answer as no arguments.
  EXPECT_EQ(callOn(fake_, kGetSystemInfo, EncodableList{std::int32_t{1}, "x"}).envelope.value, a.envelope.value);
}

TEST_F(BrevikLibraryTest, RefusesARegistrarOfAnotherVersion) {
  open(BREVIK_LIBRARY);
  fake_.registrar()->abi = VELKAN_PLUGIN_ABI + 1;
  // Neither a registrar of another version nor a null registrar may register anything.
  registerFunction_(fake_.registrar());
  registerFunction_(nullptr);
  EXPECT_FALSE(fake_.hasHandler(kChannel));
  EXPECT_EQ(fake_.pluginCount(), 0u);
}

TEST_F(BrevikLibraryTest, WithoutTheCollectionLibraryEveryCallIsAnError) {
  // The plug-in is copied alone into a fresh directory, so no collection library sits beside it.
  // Every call must then report unavailable with a message naming libbrevik_collect.so.
  char dirTemplate[] = "/tmp/brevik-alone-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::filesystem::path dir(dirTemplate);
  std::filesystem::copy_file(BREVIK_LIBRARY, dir / "libbrevik.so");
  open((dir / "libbrevik.so").string());
  registerFunction_(fake_.registrar());
  const Answer a = callOn(fake_, kGetSystemInfo);
  EXPECT_TRUE(a.envelope.isError);
  EXPECT_EQ(a.envelope.errorCode, "unavailable");
  EXPECT_NE(a.envelope.errorMessage.value_or("").find("libbrevik_collect.so"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(BrevikExportsTest, TheRegistrationFunctionIsTheOnlyExport) {
  // nm -D --defined-only lists the dynamic symbols the library defines, one per line as value,
  // type and name.
  const std::string command = std::string(NM_PROGRAM) + " -D --defined-only " + BREVIK_LIBRARY;
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::set<std::string> symbols;
  char line[1024];
  while (std::fgets(line, sizeof line, out)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    symbols.insert(text.substr(text.rfind(' ') + 1));
  }
  // pclose returns nm's exit status, so a failed nm run fails the test instead of passing with an
  // empty or partial set.
  ASSERT_EQ(pclose(out), 0);
  // The library must export exactly one defined symbol, the registration function.
  EXPECT_EQ(symbols, std::set<std::string>{"BrevikCApiRegisterWithRegistrar"});
}

}  // namespace
}  // namespace ctp_info
