// The trading pages' loads that fail, whether the gateway cannot be reached or answers what cannot
// be read, are asked again without the page being opened anew; once the gateway answers each page
// ends as a good first load leaves it.
#include "gateway_outage.h"
#include "pages/agreement/agreement_row.h"
#include "pages/trade/ctp_apply/apply_dialog.h"
#include "pages/trade/ctp_apply/apply_list_page.h"
#include "pages/trade/home/trade_home_page.h"
#include "pages/trade/trade_home_controller.h"
#include "trade_fixture.h"
#include "user_input.h"

namespace velkan::trade_test {
namespace {

class PageReloadTest : public TradeFixture {
 protected:
  void TearDown() override {
    delete nav_;
    TradeFixture::TearDown();
  }
  // `page` on a navigator in the root window.
  void push(QWidget* page) {
    if (!nav_) {
      nav_ = new Navigator(sandbox_.root());
      nav_->resize(sandbox_.root()->size());
      nav_->show();
    }
    nav_->push(page);
  }
  static ApplyDialog* openDialog(ApplyListPage* page) {
    test::press(page->applyButtons().at(0));
    const auto open = Overlay::open();
    return open.isEmpty() ? nullptr : open.back()->findChild<ApplyDialog*>();
  }

  Navigator* nav_ = nullptr;
};

TEST_F(PageReloadTest, WhatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  struct Case {
    const char* what;
    std::uint32_t command;
    Fault fault;
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> whileFailing;
    std::function<bool(QWidget*)> whole;
    int firstAsks = 1;  // how often the page asks at its opening
  };
  const auto brokers = [](QWidget* page) { return static_cast<ApplyListPage*>(page)->applyButtons().size(); };
  const Case cases[] = {
      {"期货开户's brokers cannot be reached", 38013, test::kUnreachable, [] { return new ApplyListPage; },
       [&](QWidget* page) { EXPECT_EQ(brokers(page), 0); }, [&](QWidget* page) { return brokers(page) == 2; }},
      {"期货开户's applications cannot be read after an appointment", 38015, test::kUnreadable,
       [&]() -> QWidget* {
         auto* page = new ApplyListPage;
         push(page);
         EXPECT_TRUE(waitUntil([&] { return brokers(page) == 2; }, 10000));
         ApplyDialog* dialog = openDialog(page);
         EXPECT_NE(dialog, nullptr);
         if (!dialog) return page;
         test::press(dialog->agreementRow()->checkBox());
         test::press(dialog->applyButton());
         EXPECT_TRUE(waitUntil([&] { return dialog->submitted(); }, 10000));
         test::press(dialog->closeButton());
         return page;
       },
       [](QWidget* page) { EXPECT_TRUE(static_cast<ApplyListPage*>(page)->applications().empty()); },
       [](QWidget* page) {
         auto* list = static_cast<ApplyListPage*>(page);
         return list->applications().count(list->brokers()[0].brokerid()) == 1;
       }},
      {"the trade home's accounts cannot be reached", 38009, test::kUnreachable,
       [] {
         Registry::put(std::make_unique<TradeHomeController>());
         return new TradeHomePage;
       },
       [](QWidget* page) {
         auto* home = static_cast<TradeHomePage*>(page);
         EXPECT_EQ(home->body(), home->progress());
       },
       [](QWidget* page) {
         auto* home = static_cast<TradeHomePage*>(page);
         return home->body() == home->dashboard() && home->dashboard()->accountTitle()->text() == "中信期货";
       },
       2},  // the session's controller, then the page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int asked = received(39, c.command);
    gateway_->setFault(39, c.command, c.fault);
    QWidget* page = c.open();
    if (!nav_ || nav_->top() != page) push(page);
    EXPECT_TRUE(waitUntil([&] { return received(39, c.command) > asked + c.firstAsks; }, 20000)) << "never asked again";
    c.whileFailing(page);
    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return c.whole(page); }, 20000));
    nav_->pop();
    Registry::remove<TradeHomeController>();
  }
}

// 期货开户 opened while the gateway cannot be reached offers its brokers once it answers, and a
// press then opens the appointment.
TEST_F(PageReloadTest, TheBrokersOfAnOutageCanBePressedOnceTheyCome) {
  gateway_->setFault(39, 38013, Fault{.transportFailure = true, .times = 1});
  auto* page = new ApplyListPage;
  push(page);
  ASSERT_TRUE(waitUntil([&] { return page->applyButtons().size() == 2; }, 20000));
  EXPECT_NE(openDialog(page), nullptr);
}

}  // namespace
}  // namespace velkan::trade_test
