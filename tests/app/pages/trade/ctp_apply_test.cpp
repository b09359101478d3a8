// Account opening: the broker list, the appointment dialog and the reload after every close.
#include <QKeyEvent>
#include <QTest>

#include "pages/agreement/agreement_row.h"
#include "pages/trade/ctp_apply/apply_dialog.h"
#include "pages/trade/ctp_apply/apply_list_page.h"
#include "trade_fixture.h"
#include "user_input.h"
#include "widgets/busy_button.h"
#include "widgets/form_container.h"

namespace velkan::trade_test {
namespace {

// Each test starts from the list page shown in the sandbox root, waiting until both broker rows
// have their apply buttons before any test presses one.
class ApplyTest : public TradeFixture {
 protected:
  void SetUp() override {
    TradeFixture::SetUp();
    page_ = new ApplyListPage(sandbox_.root());
    page_->resize(800, 600);
    page_->show();
    ASSERT_TRUE(waitUntil([&] { return page_->applyButtons().size() == 2; }, 10000));
  }
  // Opens the dialog of the broker at `row` and returns it.
  ApplyDialog* open(int row = 0) {
    test::press(page_->applyButtons().at(row));
    const auto open = Overlay::open();
    // No overlay means the press opened no dialog; the caller gets nullptr.
    if (open.isEmpty()) return nullptr;
    return open.back()->findChild<ApplyDialog*>();
  }
  // Collects, in arrival order, every message the gateway received with command 38017, parsed as
  // an update request. emplace_back returns the new element, so it is parsed in place.
  std::vector<goproto::quant::admin::UpdateAccountOpenApplyReq> sent() const {
    std::vector<goproto::quant::admin::UpdateAccountOpenApplyReq> out;
    for (const auto& m : gateway_->received())
      if (m.cmd() == 38017) out.emplace_back().ParseFromString(m.body());
    return out;
  }
  ApplyListPage* page_ = nullptr;
};

// Broker order on the page follows the reply order.
TEST_F(ApplyTest, ListsTheBrokersInReplyOrder) {
  ASSERT_EQ(page_->brokers().size(), 2u);
  EXPECT_EQ(page_->brokers()[0].brokername(), "中信期货");
  EXPECT_EQ(page_->brokers()[1].brokername(), "国泰君安");
  EXPECT_EQ(page_->applyButtons()[0]->text(), "预约开户");
}

// Pressing apply before the agreement box is ticked only raises a toast, and no update request
// goes out.
TEST_F(ApplyTest, WithoutConsentOnlyTheWarning) {
  auto* dialog = open();
  ASSERT_NE(dialog, nullptr);
  test::press(dialog->applyButton());
  EXPECT_EQ(toastTitles(), QStringList{"预约开户需接受《隐私政策》"});
  EXPECT_TRUE(sent().empty());
}

// Uses the second broker both times. Left alone, the shown phone 13800000000 is sent as an empty
// userphone, and only a typed number is sent. Clearing the received messages at the top of each
// round keeps the reload count at exactly one per round.
TEST_F(ApplyTest, ThePhoneGoesOnlyWhenTyped) {
  struct Case {
    const char* name;
    bool edit;
    std::string expected;
  };
  for (const Case& k : {Case{"the account's phone", false, ""}, Case{"another phone", true, "13900001111"}}) {
    SCOPED_TRACE(k.name);
    gateway_->clearReceived();
    auto* dialog = open(1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->phoneLabel()->text(), "13800000000");
    if (k.edit) {
      test::press(dialog->editPhoneButton());
      EXPECT_TRUE(dialog->phoneInput()->isVisibleTo(dialog));
      EXPECT_FALSE(dialog->phoneLabel()->isVisibleTo(dialog));
      QTest::keyClicks(dialog->phoneInput(), QString::fromStdString(k.expected));
    }
    test::press(dialog->agreementRow()->checkBox());
    test::press(dialog->applyButton());
    ASSERT_TRUE(waitUntil([&] { return dialog->submitted(); }, 10000));
    const auto req = sent().at(0);
    EXPECT_EQ(req.info().brokerid(), page_->brokers()[1].brokerid());
    EXPECT_EQ(req.info().brokername(), "国泰君安");
    EXPECT_EQ(req.info().userphone(), k.expected);
    EXPECT_EQ(req.userid(), *user_->userId());
    test::press(dialog->closeButton());
    // Closing must send one list request, and the page must then hold an application for this
    // broker.
    ASSERT_TRUE(waitUntil([&] { return received(39, 38015) == 1; }, 10000)) << "closing reloads the applications";
    ASSERT_TRUE(waitUntil([&] { return page_->applications().count(req.info().brokerid()) == 1; }, 10000));
  }
}

// The 500 ms delay keeps the first request in flight, so both the double click and the direct
// submit() happen while the button is busy. Exactly one request reaches the gateway.
TEST_F(ApplyTest, ASecondPressWhileSendingSendsNothing) {
  gateway_->setFault(39, 38017, Fault{.delayAfterHandling = std::chrono::milliseconds(500)});
  auto* dialog = open();
  test::press(dialog->agreementRow()->checkBox());
  test::doubleClickAt(dialog->applyButton());
  EXPECT_TRUE(isBusy(dialog->applyButton()));
  dialog->submit();
  ASSERT_TRUE(waitUntil([&] { return dialog->submitted(); }, 10000));
  EXPECT_EQ(sent().size(), 1u);
}

// An inner error is toasted with its text, and the dialog stays unsubmitted with apply enabled
// again.
TEST_F(ApplyTest, AFailedAppointmentStaysOnTheFormForARetry) {
  gateway_->setFault(39, 38017, Fault{.innerError = "预约服务维护中"});
  auto* dialog = open();
  test::press(dialog->agreementRow()->checkBox());
  test::press(dialog->applyButton());
  ASSERT_TRUE(waitUntil([&] { return !dialog->submitting(); }, 10000));
  EXPECT_EQ(host_->toasts, std::vector<std::string>{"预约服务维护中"});
  EXPECT_FALSE(dialog->submitted());
  EXPECT_TRUE(dialog->applyButton()->isEnabled());
}

TEST_F(ApplyTest, EveryWayOfClosingReloads) {
  struct Case {
    const char* name;
    std::function<void(Overlay*)> close;
  };
  const Case cases[] = {
      {"back key",
       [](Overlay* o) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(o, &esc);
       }},
      {"tap outside", [](Overlay* o) { o->tapBarrier(); }},
  };
  // Counts accumulate across cases because the received messages are not cleared between them, so
  // each close must add exactly one list request.
  int expected = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(open(), nullptr);
    k.close(Overlay::open().back());
    ++expected;
    ASSERT_TRUE(waitUntil([&] { return received(39, 38015) == expected; }, 10000));
  }
}

// With an id of 2147483648 the fetch logs no request, and with 2147483647 it logs one and the
// request arrives carrying that id. The loop keeps the body of the last list request received.
TEST_F(ApplyTest, AUserIdBeyond32BitsAsksForNoApplications) {
  gateway::testing::LogCapture log;  // a request is logged the moment it is sent
  auto info = *user_->loginInfo();
  info.mutable_accountinfo()->set_id(2147483648LL);
  user_->loginInfo.set(info);
  page_->fetchApplyList();
  EXPECT_FALSE(log.contains("GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD"));
  info.mutable_accountinfo()->set_id(2147483647LL);
  user_->loginInfo.set(info);
  page_->fetchApplyList();
  EXPECT_TRUE(log.contains("GET_ACCOUNT_OPEN_APPLY_LIST_REQ_CMD"));
  ASSERT_TRUE(waitUntil([&] { return received(39, 38015) == 1; }, 10000));
  goproto::quant::admin::GetAccountOpenApplyListReq req;
  for (const auto& m : gateway_->received())
    if (m.cmd() == 38015) req.ParseFromString(m.body());
  EXPECT_EQ(req.userid(), 2147483647);
}

}  // namespace
}  // namespace velkan::trade_test
