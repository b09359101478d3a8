// The local gateway's account service, spoken to through the app's own request function.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services.h"
#include "local_gateway/services/account_service.h"
#include "service_fixture.h"

namespace velkan::gateway::testing {
namespace {

namespace acc = goproto::quant::account;
namespace adm = goproto::quant::admin;
using local_gateway::LocalGateway;

class AccountServiceTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    start();
  }
  // Restarting keeps the same temporary folder, so a second call (as in the restart test) makes a
  // new gateway that reads the users file the previous one wrote.
  void start() { startGateway({.dataDir = dir_.path().toStdString()}); }
  // Gives the test direct access to the running gateway's account service, so codes normally
  // delivered by SMS or picture can be read back and users looked up without a request.
  local_gateway::AccountService& accounts() { return gateway_->service<local_gateway::AccountService>(); }

  // Name and phone both get the same account string; the tests pick the field that counts by login
  // type, 0 for a name and 1 for a phone number.
  acc::AccountLoginReq login(const std::string& account, const std::string& password, int type = 0,
                             const std::string& code = {}) {
    acc::AccountLoginReq r;
    r.set_username(account);
    r.set_phone(account);
    r.set_password(password);
    r.set_logintype(type);
    r.set_verifycode(code);
    return r;
  }
  // Registers a user through the normal two requests and returns the new session token, or an
  // empty string if registration failed, so callers can test the result with empty().
  std::string registerUser(const std::string& name, const std::string& phone, const std::string& password) {
    acc::VerifyCodeSendReq send;
    send.set_username(name);
    send.set_phone(phone);
    EXPECT_TRUE(call(cmd::VERIFY_CODE_SEND_REQ_CMD, send).value);
    acc::AccountRegisterReq reg;
    reg.set_username(name);
    reg.set_phone(phone);
    reg.set_password(password);
    // The SMS code is read straight from the service; value_or gives an empty code when none was
    // stored, so a failed send shows up as a failed registration rather than a crash.
    reg.set_verifycode(accounts().smsCode(phone).value_or(""));
    auto r = call(cmd::ACCOUNT_REGISTER_REQ_CMD, reg);
    EXPECT_TRUE(r.value) << (r.error ? r.error->describe() : "");
    return r.value ? r.value->token() : "";
  }

  // The gateway's data folder, including users.json; it lives as long as the fixture, so restarts
  // within one test see the same files.
  QTemporaryDir dir_;
};

TEST_F(AccountServiceTest, DemoUserLogsInByNameAndByPhone) {
  auto byName = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "demo123"));
  ASSERT_TRUE(byName.value);
  EXPECT_EQ(byName.value->accountinfo().name(), "demo");
  EXPECT_FALSE(byName.value->token().empty());
  // Neither the password digest nor its salt may travel back to the app in a login reply.
  EXPECT_TRUE(byName.value->accountinfo().password().empty());
  EXPECT_TRUE(byName.value->accountinfo().salt().empty());

  // Type 1 with the phone number must land on the same account as the name login above.
  auto byPhone = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("13800000000", "demo123", 1));
  ASSERT_TRUE(byPhone.value);
  EXPECT_EQ(byPhone.value->accountinfo().id(), byName.value->accountinfo().id());
}

TEST_F(AccountServiceTest, SecondWrongPasswordAsksForImageCodeUntilItIsTyped) {
  auto first = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "nope"));
  ASSERT_TRUE(first.error);
  // One wrong password only fails; the image code is not asked for yet.
  EXPECT_NE(first.error->code(), gateway::kImageCodeNeededCode);
  auto second = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "nope"));
  ASSERT_TRUE(second.error);
  EXPECT_EQ(second.error->code(), gateway::kImageCodeNeededCode);

  // The right password alone is not enough any more.
  auto noCode = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "demo123"));
  ASSERT_TRUE(noCode.error);
  EXPECT_EQ(noCode.error->code(), gateway::kImageCodeNeededCode);

  acc::ImageVerifyCodeReq img;
  img.set_username("demo");
  auto picture = call(cmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD, img);
  ASSERT_TRUE(picture.value);
  // The picture starts with the two bytes "BM", the signature of a BMP bitmap.
  EXPECT_EQ(picture.value->imagecontent().substr(0, 2), "BM");
  auto code = accounts().imageCode("demo");
  ASSERT_TRUE(code);

  // Picks a code sure to be wrong: if the real code is "0000" it sends "1111", otherwise "0000".
  auto wrongCode = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "demo123", 0, *code == "0000" ? "1111" : "0000"));
  ASSERT_TRUE(wrongCode.error);
  EXPECT_EQ(wrongCode.error->code(), gateway::kImageCodeNeededCode);

  // A fresh picture is drawn after the failed attempt, and the code passed on the next line is
  // read after it, so the login carries whatever code is current.
  call(cmd::ACCOUNT_IMAGE_VERIFY_CODE_REQ_CMD, img);
  auto ok = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "demo123", 0, *accounts().imageCode("demo")));
  ASSERT_TRUE(ok.value) << ok.error->describe();
  // A good login starts the count again.
  EXPECT_TRUE(call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "demo123")).value);
}

TEST_F(AccountServiceTest, RegistrationNeedsTheSmsCodeAndSurvivesARestart) {
  acc::AccountRegisterReq reg;
  reg.set_username("alice");
  reg.set_phone("13900000001");
  reg.set_password("pw-alice");
  // No code has been sent to this phone yet, so any verify code is refused.
  reg.set_verifycode("000000");
  auto noSms = call(cmd::ACCOUNT_REGISTER_REQ_CMD, reg);
  ASSERT_TRUE(noSms.error);
  EXPECT_EQ(noSms.error->envelope.errmsg(), "短信验证码错误");

  acc::VerifyCodeSendReq emptyPhone;
  emptyPhone.set_username("alice");
  // A send request with no phone is refused.
  EXPECT_TRUE(call(cmd::VERIFY_CODE_SEND_REQ_CMD, emptyPhone).error);

  EXPECT_FALSE(registerUser("alice", "13900000001", "pw-alice").empty());
  EXPECT_TRUE(call(cmd::ACCOUNT_REGISTER_REQ_CMD, reg).error) << "the name is taken now";

  QFile users(QDir(dir_.path()).filePath("users.json"));
  ASSERT_TRUE(users.open(QIODevice::ReadOnly));
  // The raw file is searched for the plain password text.
  EXPECT_FALSE(users.readAll().contains("pw-alice")) << "passwords are kept only as digests";

  start();
  EXPECT_TRUE(call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("alice", "pw-alice")).value);
}

TEST_F(AccountServiceTest, PasswordResetReplacesThePassword) {
  registerUser("bob", "13900000002", "old-pw");
  acc::VerifyCodeSendReq send;
  send.set_username("bob");
  send.set_phone("13900000002");
  ASSERT_TRUE(call(cmd::VERIFY_CODE_SEND_REQ_CMD, send).value);
  acc::PasswordResetReq reset;
  reset.set_username("bob");
  // The SMS code was sent to the right phone, but the request names another one.
  reset.set_phone("13900000099");
  reset.set_password("new-pw");
  reset.set_verifycode(*accounts().smsCode("13900000002"));
  EXPECT_TRUE(call(cmd::PASSWORD_RESET_REQ_CMD, reset).error) << "phone must match the user";
  reset.set_phone("13900000002");
  ASSERT_TRUE(call(cmd::PASSWORD_RESET_REQ_CMD, reset).value);
  // After the reset the old password must fail and the new one work.
  EXPECT_TRUE(call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("bob", "old-pw")).error);
  EXPECT_TRUE(call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("bob", "new-pw")).value);
}

TEST_F(AccountServiceTest, TokenRenewalIssuesANewTokenAndRetiresTheOld) {
  auto in = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "demo123"));
  ASSERT_TRUE(in.value);
  // Later calls carry this session token.
  host_->token = in.value->token();
  adm::TokenAuthReq req;
  req.set_token(in.value->token());
  auto renewed = call(cmd::TOKEN_AUTH_REQ_CMD, req);
  ASSERT_TRUE(renewed.value);
  // Renewal hands out a different token that still belongs to the same account id.
  EXPECT_NE(renewed.value->token(), in.value->token());
  EXPECT_EQ(renewed.value->adminid(), in.value->accountinfo().id());

  // Sending the first token again after it was renewed fails.
  auto stale = call(cmd::TOKEN_AUTH_REQ_CMD, req);
  ASSERT_TRUE(stale.error);
  EXPECT_EQ(stale.error->code(), 103u);
}

TEST_F(AccountServiceTest, DeletionNeedsThePasswordAndTheUsersOwnSession) {
  std::string token = registerUser("carol", "13900000003", "pw-carol");
  auto id = accounts().userId("carol");
  ASSERT_TRUE(id);
  acc::AccountUnregisterReq del;
  del.set_userid(*id);
  del.set_password("pw-carol");
  // With no token set on the host, deletion is refused even though the password is right.
  EXPECT_TRUE(call(cmd::ACCOUNT_UNREGISTER_REQ_CMD, del).error) << "no session";

  auto demo = call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("demo", "demo123"));
  host_->token = demo.value->token();
  EXPECT_TRUE(call(cmd::ACCOUNT_UNREGISTER_REQ_CMD, del).error) << "another user's session";

  host_->token = token;
  del.set_password("wrong");
  EXPECT_TRUE(call(cmd::ACCOUNT_UNREGISTER_REQ_CMD, del).error);
  del.set_password("pw-carol");
  ASSERT_TRUE(call(cmd::ACCOUNT_UNREGISTER_REQ_CMD, del).value);
  EXPECT_FALSE(accounts().hasUser("carol"));
  // The session is cleared so the last login is tried as a fresh one, without carol's token.
  host_->token.reset();
  EXPECT_TRUE(call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("carol", "pw-carol")).error);
}

// A change the gateway could not write down did not happen: the app hears an error with a
// code, and the users stay as they were.
TEST_F(AccountServiceTest, ChangeThatCannotBeSavedIsAnErrorAndChangesNothing) {
  const QString usersFile = QDir(dir_.path()).filePath("users.json");
  // A folder in place of the users file: nothing can be written there.
  auto blockSaving = [&](bool blocked) {
    if (blocked) {
      // The remove only succeeds because registerUser has already written users.json, so blocking
      // must come after the first save.
      ASSERT_TRUE(QFile::remove(usersFile));
      ASSERT_TRUE(QDir().mkpath(usersFile));
    } else {
      // The folder is removed, which leaves the gateway free to create the users file again on its
      // next save.
      ASSERT_TRUE(QDir(usersFile).removeRecursively());
    }
  };
  auto expectNotStored = [](const std::optional<GatewayError>& error) {
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), local_gateway::kNotStoredCode);
    EXPECT_FALSE(error->envelope.errmsg().empty());
  };
  const std::string token = registerUser("frank", "13900000004", "pw-frank");
  acc::VerifyCodeSendReq send;
  // No user name is set here, only the phone that grace will register with.
  send.set_phone("13900000005");
  ASSERT_TRUE(call(cmd::VERIFY_CODE_SEND_REQ_CMD, send).value);
  acc::AccountRegisterReq reg;
  reg.set_username("grace");
  reg.set_phone("13900000005");
  reg.set_password("pw-grace");
  // The code is read before saving is blocked and reused unchanged after saving is allowed again.
  reg.set_verifycode(*accounts().smsCode("13900000005"));

  blockSaving(true);
  expectNotStored(call(cmd::ACCOUNT_REGISTER_REQ_CMD, reg).error);
  EXPECT_FALSE(accounts().hasUser("grace"));

  send.set_phone("13900000004");
  ASSERT_TRUE(call(cmd::VERIFY_CODE_SEND_REQ_CMD, send).value);
  acc::PasswordResetReq reset;
  reset.set_username("frank");
  reset.set_phone("13900000004");
  reset.set_password("new-frank");
  reset.set_verifycode(*accounts().smsCode("13900000004"));
  expectNotStored(call(cmd::PASSWORD_RESET_REQ_CMD, reset).error);
  // A plain login still succeeds while saving is blocked.
  EXPECT_TRUE(call(cmd::ACCOUNT_LOGIN_REQ_CMD, login("frank", "pw-frank")).value) << "the old password holds";

  host_->token = token;
  acc::AccountUnregisterReq del;
  // Looked up while frank still exists; the same id is used again after saving comes back.
  del.set_userid(*accounts().userId("frank"));
  del.set_password("pw-frank");
  expectNotStored(call(cmd::ACCOUNT_UNREGISTER_REQ_CMD, del).error);
  EXPECT_TRUE(accounts().hasUser("frank"));

  // Once the file can be written again the same requests go through: their codes were kept.
  blockSaving(false);
  EXPECT_TRUE(call(cmd::ACCOUNT_REGISTER_REQ_CMD, reg).value);
  EXPECT_TRUE(call(cmd::PASSWORD_RESET_REQ_CMD, reset).value);
  // The reset at the line above went through, so deletion now needs the new password.
  del.set_password("new-frank");
  EXPECT_TRUE(call(cmd::ACCOUNT_UNREGISTER_REQ_CMD, del).value);
  EXPECT_FALSE(accounts().hasUser("frank"));
}

// Each gateway keeps its own simulation: a second gateway in the same process (a test's reference
// server beside another) sees none of the first one's codes or users.
TEST_F(AccountServiceTest, GatewaysInOneProcessKeepTheirOwnAccounts) {
  // Port 0 lets the system choose a free port, so both gateways can run side by side.
  LocalGateway other({.port = 0});
  ASSERT_TRUE(other.start());
  registerUser("grace", "13700007777", "pw-grace");
  acc::VerifyCodeSendReq send;
  send.set_phone("13700008888");
  ASSERT_TRUE(call(cmd::VERIFY_CODE_SEND_REQ_CMD, send).value);
  EXPECT_TRUE(accounts().hasUser("grace"));
  EXPECT_TRUE(accounts().smsCode("13700008888").has_value());
  auto& others = other.service<local_gateway::AccountService>();
  EXPECT_FALSE(others.hasUser("grace"));
  EXPECT_FALSE(others.smsCode("13700008888").has_value());
  // Each gateway has its own demo user even though only grace was registered, and only on the
  // first.
  EXPECT_TRUE(others.hasUser("demo"));
}

}  // namespace
}  // namespace velkan::gateway::testing
