#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "command/account_commands.h"
#include "command/admin_commands.h"
#include "command/wire.h"
#include "controllers/app_controller.h"
#include "controllers/app_gateway_host.h"
#include "controllers/credential_store.h"
#include "controllers/user_controller.h"
#include "fake_notifier.h"
#include "framework/storage.h"
#include "gateway_outage.h"
#include "gateway_requests.h"
#include "grpc/grpc_request.h"
#include "grpc/push_stream.h"
#include "grpc/reachability.h"
#include "local_gateway/local_gateway.h"
#include "model/numbered_json.h"
#include "qt_app.h"
#include "sandbox.h"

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

// The session started against the local gateway as the app starts it: the app controller
// restores what the settings and the credential storage hold, or takes a login's reply.
class UserSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_shared<MemoryCredentialStore>();
    setCredentialStore(store_);
    ASSERT_TRUE(gateway_->start());
    gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gateway_->endpoint(), false}));
    AppController::setStartWidthForTests(1280);
    setSessionFactory([] { return Registry::put(std::make_unique<UserController>()); });
  }
  void TearDown() override {
    end();
    setSessionFactory(nullptr);
    gateway::setGatewayHost(nullptr);
    gateway_.reset();
    setCredentialStore(nullptr);
  }

  // The app starts on what is saved; its notifier records what the session asks of it.
  void start() {
    AppController* app = Registry::put(std::make_unique<AppController>());
    auto notifier = std::make_unique<test::FakeNotifier>();
    notifier_ = notifier.get();
    app->setDesktopNotifier(std::move(notifier));
  }
  // The app ends, as a restart ends it.
  void end() {
    gateway::stopGrpcStream();
    test::Sandbox::resetRegistry();
    notifier_ = nullptr;
  }
  UserController::LoginReply loginReply() {
    goproto::quant::account::AccountLoginReq req;
    req.set_username("demo");
    req.set_password("demo123");
    std::optional<UserController::LoginReply> reply;
    gateway::grpcRequest(gateway::cmd::ACCOUNT_LOGIN_REQ_CMD, req, {.quiet = true})
        .then([&](const UserController::LoginReply& r) { reply = r; });
    EXPECT_TRUE(test::waitUntil([&] { return reply.has_value(); }, 20000));
    return reply.value_or(UserController::LoginReply());
  }
  UserController* user() const { return UserController::current(); }
  int received(std::uint32_t cmd) const { return test::receivedCount(*gateway_, cmd); }

  test::Sandbox sandbox_{true};
  std::shared_ptr<MemoryCredentialStore> store_;
  std::unique_ptr<local_gateway::LocalGateway> gateway_ =
      std::make_unique<local_gateway::LocalGateway>(local_gateway::GatewayOptions{.port = 0});
  test::FakeNotifier* notifier_ = nullptr;
};

// The account detail that could not be had when the session started, after a login or at a
// restore, is asked again once the gateway answers again; then the session is as a good start
// leaves it: the detail held, the notification services set up once, and after a login its
// user's name kept as the last one. While it fails none of that is there.
TEST_F(UserSessionTest, AStartWhoseAccountDetailFailedEndsWhenTheGatewayAnswersAgain) {
  const std::uint32_t detail = gateway::cmd::GET_ACCOUNT_DETAIL_INFO_REQ_CMD.number;
  const std::uint32_t check = gateway::cmd::APP_UPGRADE_GET_LAST_VERSION_REQ_CMD.number;
  const auto expectStartedOnce = [&] {
    ASSERT_TRUE(test::waitUntil([&] { return user()->accountDetail().has_value(); }, 20000))
        << "the detail was not asked again";
    EXPECT_EQ(user()->accountDetail()->accountinfo().id(), *user()->userId());
    ASSERT_TRUE(test::waitUntil([&] { return !notifier_->setUps.isEmpty(); }));
    test::processPending();
    EXPECT_EQ(notifier_->setUps, QStringList{"Orbenta"});
  };
  for (const auto& outage : test::kNoAnswers) {
    SCOPED_TRACE(outage.name);
    storage().remove("last-user");
    start();
    ASSERT_EQ(user()->loginInfo(), std::nullopt);
    gateway_->setFault(gateway::kSelectorAccount, detail, outage.fault);
    const int asked = received(detail);
    user()->login(loginReply());
    ASSERT_TRUE(test::waitUntil([&] { return received(detail) > asked && gateway::reachability()->away(); }, 20000));
    test::processPending();
    {
      SCOPED_TRACE("after a login, failing");
      EXPECT_FALSE(user()->accountDetail().has_value());
      EXPECT_TRUE(notifier_->setUps.isEmpty());
      EXPECT_FALSE(storage().contains("last-user")) << "a start that failed keeps no last user";
    }
    gateway_->clearFaults();
    {
      SCOPED_TRACE("after a login, answered");
      expectStartedOnce();
      EXPECT_EQ(storage().value("last-user").toString(), "demo");
    }

    end();
    gateway_->setFault(gateway::kSelectorAccount, detail, outage.fault);
    const int checks = received(check);
    start();
    // The restore's version check comes once its start has failed.
    ASSERT_TRUE(test::waitUntil([&] { return received(check) > checks; }, 20000));
    test::processPending();
    {
      SCOPED_TRACE("at a restore, failing");
      ASSERT_TRUE(user()->loginInfo().has_value()) << "the session was restored";
      EXPECT_FALSE(user()->accountDetail().has_value());
      EXPECT_TRUE(notifier_->setUps.isEmpty());
    }
    gateway_->clearFaults();
    {
      SCOPED_TRACE("at a restore, answered");
      expectStartedOnce();
    }
    end();
    storage().remove("user");  // the next round starts logged out
  }
}

}  // namespace
}  // namespace velkan
