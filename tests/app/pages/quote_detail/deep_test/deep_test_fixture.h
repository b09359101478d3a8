#pragma once
// The deep back-test pages on a quote detail page's controllers (the placeholder chart) against
// the local gateway, with the demo user logged in and a root window for the dialogs.

#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <ctime>

#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "quote_detail_fixture.h"

namespace velkan::test {

class DeepTestFixture : public QuoteDetailFixture {
 protected:
  static void SetUpTestSuite() {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
  }
  void SetUp() override {
    QuoteDetailFixture::SetUp();
    user_ = Registry::put(std::make_unique<UserController>());
    UserController::LoginReply login;
    login.mutable_accountinfo()->set_id(gateway_.sessions().demoUserId());
    user_->loginInfo.set(login);
  }
  void TearDown() override {
    for (Overlay* o : Overlay::open()) o->closeWith();
    QuoteDetailFixture::TearDown();
  }

  PlaceholderQuoteChart& chart() const { return *static_cast<PlaceholderQuoteChart*>(chart_); }

  // Presses the button of the one open dialog that reads `answer`.
  static void answer(const char* text) {
    ASSERT_TRUE(waitUntil([] { return Overlay::open().size() == 1; }));
    for (QPushButton* b : Overlay::open()[0]->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) b->click();
    ASSERT_TRUE(waitUntil([] { return Overlay::open().isEmpty(); }));
  }
  static QStringList dialogTexts() {
    QStringList texts;
    for (Overlay* o : Overlay::open())
      for (QLabel* l : o->findChildren<QLabel*>()) texts << l->text();
    return texts;
  }

  Sandbox root_{true};
  UserController* user_ = nullptr;
};

}  // namespace velkan::test
