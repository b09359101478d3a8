#include <gtest/gtest.h>

#include "controllers/user_controller.h"
#include "model/numbered_json.h"

namespace velkan {
namespace {

TEST(UserControllerTest, SavedFormDropsTheTokenAndEveryCredentialButKeepsTheRecord) {
  UserController::LoginReply reply;
  reply.set_token("session-token");
  reply.set_retcode(7);
  auto* a = reply.mutable_accountinfo();
  a->set_id(12345678901234);
  a->set_name("alice");
  a->set_phone("13900000001");
  a->set_authsecret("auth-secret");
  a->set_password("pass-word");
  a->set_salt("salty");
  a->set_token("record-token");
  a->set_passcode("pass-code");
  a->set_secretqrcodeurl("otpauth://secret");
  a->set_invitecode("INV");

  const std::string saved = gateway::toNumberedJson(UserController::withoutCredentials(reply));
  for (const char* secret :
       {"session-token", "auth-secret", "pass-word", "salty", "record-token", "pass-code", "otpauth://secret"})
    EXPECT_EQ(saved.find(secret), std::string::npos) << secret;

  UserController::LoginReply back;
  ASSERT_TRUE(gateway::fromNumberedJson(saved, back).ok());
  EXPECT_EQ(back.accountinfo().id(), 12345678901234);
  EXPECT_EQ(back.accountinfo().name(), "alice");
  EXPECT_EQ(back.accountinfo().phone(), "13900000001");
  EXPECT_EQ(back.accountinfo().invitecode(), "INV");
  EXPECT_EQ(back.retcode(), 7);
  EXPECT_TRUE(back.token().empty());
}

TEST(UserControllerTest, ReplyWithoutRecordStaysWithoutOne) {
  UserController::LoginReply reply;
  reply.set_token("t");
  EXPECT_FALSE(UserController::withoutCredentials(reply).has_accountinfo());
}

}  // namespace
}  // namespace velkan
