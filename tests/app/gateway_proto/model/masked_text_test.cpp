/*
 * Tests maskedText, which renders a message as indented text with one Name: value line per set
 * field, nested messages as Name { ... } blocks, enums by name, strings quoted and escaped, bytes
 * as a length, and credentials and personal numbers masked. The cases build Sample or Wrapper
 * messages from the test fixture proto. Each test renders one message and either compares the
 * whole text or searches it for values that must or must not appear.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/masked_text.h"
#include "model_fixture.pb.h"

namespace {

using velkan::gateway::maskedText;
using namespace velkan::test;

TEST(MaskedText, WritesOneLinePerFieldWithNestedBlocks) {
  Sample s;
  s.set_flag(true);
  s.set_text("rb2405");
  s.set_price(2.0);
  s.set_big(-9007199254740993);
  s.set_shade(COLOUR_RED);
  s.mutable_child()->set_name("c");
  s.add_ids(1);
  s.add_ids(2);
  // Price 2.0 prints as 2 with no fraction, Big past 2^53 prints exactly, each repeated Ids
  // element gets its own line, and the last line has no trailing newline.
  EXPECT_EQ(maskedText(s),
            "Flag: true\n"
            "Text: \"rb2405\"\n"
            "Price: 2\n"
            "Big: -9007199254740993\n"
            "Shade: COLOUR_RED\n"
            "Child {\n"
            "  Name: \"c\"\n"
            "}\n"
            "Ids: 1\n"
            "Ids: 2");
}

// A message with nothing set renders as an empty string, not as an empty block.
TEST(MaskedText, EmptyMessageIsEmptyText) { EXPECT_EQ(maskedText(Sample{}), ""); }

TEST(MaskedText, UnknownEnumNumberIsShownAsNumber) {
  Sample s;
  // 42 names no Colour enumerator, so the number itself is printed where a name would go.
  s.set_shade(static_cast<Colour>(42));
  EXPECT_EQ(maskedText(s), "Shade: 42");
}

// Secrets are masked wherever they sit: at the top, in nested and repeated messages,
// and in map values; the user name stays readable.
TEST(MaskedText, MasksSecretsAtAnyDepth) {
  Wrapper w;
  w.set_username("alice");
  w.set_verifycode("8431");
  w.set_token("tok-secret");
  w.set_futurepassword("fp-secret");
  w.set_salt("salt-secret");
  // Passcode is numeric here, so masking applies to the field whatever its type; "123456" must be
  // absent below.
  w.set_passcode(123456);
  w.mutable_inner()->mutable_child()->set_password("deep-secret");
  w.mutable_inner()->mutable_child()->set_name("visible");
  w.add_accounts()->set_password("rep-secret-1");
  w.add_accounts()->set_password("rep-secret-2");
  (*w.mutable_passwordhints())["q"] = "hint-secret";

  const std::string text = maskedText(w);
  for (const char* secret : {"8431", "tok-secret", "fp-secret", "salt-secret", "123456", "deep-secret", "rep-secret-1",
                             "rep-secret-2", "hint-secret"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " leaked:\n" << text;
  }
  EXPECT_NE(text.find("Username: \"alice\""), std::string::npos) << text;
  EXPECT_NE(text.find("VerifyCode: \"******\""), std::string::npos) << text;
  // The lowercase label shows the line uses the field's declared name as it stands, and masking
  // still matches it.
  EXPECT_NE(text.find("token: \"******\""), std::string::npos) << text;
  std::size_t maskedPasswords = 0;
  // find matches substrings, so the FuturePassword line also matches this pattern; the pattern
  // cannot overlap itself, so restarting at at + 1 counts each masked line once.
  for (auto at = text.find("Password: \"******\""); at != std::string::npos;
       at = text.find("Password: \"******\"", at + 1)) {
    ++maskedPasswords;
  }
  EXPECT_EQ(maskedPasswords, 4u) << text;  // FuturePassword, the nested one and two repeated
  EXPECT_NE(text.find("Name: \"visible\""), std::string::npos) << text;
  // In a map only the value is masked; the key line stays readable while "hint-secret" is hidden.
  EXPECT_NE(text.find("key: \"q\""), std::string::npos) << text;
}

// One case of a personal number: the value stored and its expected quoted rendering, or nullptr
// when no line should appear.
struct LastFourCase {
  const char* value;
  const char* shown;
};

TEST(MaskedText, PersonalNumbersShowOnlyTheirLastFourCharacters) {
  // "6222020200112233" becomes "****2233" and five characters still show four; at exactly four
  // characters nothing would stay hidden, so the whole value becomes six stars. The Chinese case
  // counts characters, not bytes, so four whole characters are shown.
  const LastFourCase cases[] = {
      {"6222020200112233", "\"****2233\""},
      {"12345", "\"****2345\""},
      {"1234", "\"******\""},  // nothing would be hidden
      {"", nullptr},           // not set, not shown
      {"户名账号一二三四", "\"****一二三四\""},
  };
  for (const auto& c : cases) {
    Wrapper w;
    w.set_bankaccount(c.value);
    const std::string text = maskedText(w);
    // An empty string is the proto3 default and is not set, so the whole text is empty.
    if (c.shown == nullptr) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(text, std::string("BankAccount: ") + c.shown) << c.value;
    }
  }
}

TEST(MaskedText, BytesShowOnlyTheirLength) {
  Wrapper w;
  w.set_customername("\xd5\xc5\xc8\xfd");  // a name in a local code page
  // 1234 bytes appear only as their count, never as content.
  w.mutable_inner()->set_data(std::string(1234, 'x'));
  EXPECT_EQ(maskedText(w),
            "Inner {\n"
            "  Data: <1234 bytes>\n"
            "}\n"
            "CustomerName: <4 bytes>");
}

TEST(MaskedText, StringsAreQuotedAndEscaped) {
  Sample s;
  s.set_text("a\"b\nc");
  // The quote and the newline come out backslash-escaped, keeping each field on a single line.
  EXPECT_EQ(maskedText(s), "Text: \"a\\\"b\\nc\"");
}

}  // namespace
