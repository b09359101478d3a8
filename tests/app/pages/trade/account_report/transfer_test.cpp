// 转账 against the local gateway over gRPC: the registration, the checks before a transfer,
// transfers that succeed, are refused or whose reply is lost, the bank balance, the day's
// records, and passwords kept nowhere.
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "command/divozi_relay_commands.h"
#include "command/wire.h"
#include "framework/storage.h"
#include "gateway_outage.h"
#include "held_replies.h"
#include "local_gateway/services/relay_service.h"
#include "local_gateway/sim/bank_transfers.h"
#include "pages/trade/account_report/transfer_controller.h"
#include "pages/trade/account_report/transfer_page.h"
#include "report_fixture.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "utils/log/log.h"
#include "widgets/busy_button.h"
#include "widgets/focus_ring.h"
#include "widgets/stale_mark.h"
#include "widgets/tap_target.h"

namespace velkan::trade_test {
namespace {

namespace relay = goproto::quant::divozi_relay;

constexpr std::uint32_t kRegisterCmd = 5007;
constexpr std::uint32_t kInCmd = 5009;
constexpr std::uint32_t kOutCmd = 5011;
constexpr std::uint32_t kRecordsCmd = 5013;
constexpr std::uint32_t kBankAmountCmd = 5015;
const QString kFundPassword = "trade123";  // the local gateway's fund password

class TransferTest : public ReportFixture {
 protected:
  void open(std::vector<int> recheckMs = {20, 40, 80}) {
    page_ = std::make_unique<TransferPage>(realAccount(), std::move(recheckMs));
    page_->resize(700, 700);
    page_->show();
    ASSERT_TRUE(waitUntil([&] { return !page_->isSkeleton(); }, 10000));
  }
  void fill(TransferForm* form, const QString& fund, const QString& amount, const QString& card = {}) {
    form->futurePassword()->setText(fund);
    form->bankPassword()->setText(card);
    form->amount()->setText(amount);
  }
  void dismissToasts() {
    for (Toast* t : openToasts()) t->dismiss();
  }
  // Confirms the open dialog and waits until the form is done.
  void confirmAndWait(TransferForm* form) {
    ASSERT_NE(overlayButton("确定"), nullptr) << "no confirmation";
    test::press(overlayButton("确定"));
    ASSERT_TRUE(waitUntil([&] { return !form->submitting(); }, 20000));
  }
  // The account's available funds as the trade report service gives them.
  double available() {
    goproto::quant::trade_report::InvestorStatReq req;
    req.set_investorid(realAccount().investorid());
    double value = -1;
    bool done = false;
    gateway::grpcRequest(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD, req, {.quiet = true})
        .then([&](const goproto::quant::trade_report::InvestorStatRsp& rsp) {
          value = rsp.info().availableamt();
          done = true;
        })
        .fail([&](const gateway::GatewayError&) { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }, 10000));
    return value;
  }
  std::unique_ptr<TransferPage> page_;
};

TEST_F(TransferTest, RegistrationFillsTheForms) {
  open();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kRegisterCmd), 1);
  EXPECT_EQ(page_->fromBank()->bankAccount()->text(), local_gateway::sim::bank_text::kBankAccount.data());
  EXPECT_EQ(page_->toBank()->investor()->text(), local_gateway::sim::kDemoRealInvestor.data());
  EXPECT_EQ(page_->tabBar()->tabText(2), "当日记录");
  EXPECT_TRUE(page_->fromBank()->transferButton()->isEnabled());
  EXPECT_EQ(page_->fromBank()->futurePassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page_->fromBank()->availableText()->text(), "可用金额：--");
  EXPECT_EQ(page_->toBank()->refreshButton(), nullptr);
}

TEST_F(TransferTest, ChecksBeforeTheConfirmation) {
  open();
  struct Case {
    const char* name;
    QString fund, amount, card;
    QString warning;  // empty: the confirmation opens with `title`
    QString title;
  };
  const Case cases[] = {
      {"no fund password", "", "1000", "c", "请输入期货资金密码", {}},
      {"no fund password, no amount", "", "0", "", "请输入期货资金密码", {}},
      {"amount 0", "x", "0", "", "请输入转账金额", {}},
      {"negative", "x", "-5", "", "请输入转账金额", {}},
      {"three decimals", "x", "10.001", "", "转账金额最多两位小数", {}},
      {"not a number", "x", "1e3", "", "请输入转账金额", {}},
      {"empty card password", "x", "1000", "", {}, "确认转账 1,000 元?"},
      {"two decimals", "x", "1234.5", "c", {}, "确认转账 1,234.5 元?"},
  };
  for (auto* form : {page_->fromBank(), page_->toBank()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (form->intoFutures() ? " in" : " out"));
      fill(form, c.fund, c.amount, c.card);
      form->submit();
      if (!c.warning.isEmpty()) {
        EXPECT_TRUE(toastShown(c.warning)) << toastTitles().join('|').toStdString();
        EXPECT_EQ(topOverlay(), nullptr);
      } else {
        EXPECT_TRUE(overlayTexts().contains(c.title)) << overlayTexts().join('|').toStdString();
        ASSERT_NE(overlayButton("取消"), nullptr);
        test::press(overlayButton("取消"));
        ASSERT_TRUE(waitUntil([&] { return !form->submitting(); }));
      }
      dismissToasts();
    }
  }
  roundTrip();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kInCmd) + received(gateway::kSelectorDivoziRelay, kOutCmd), 0);
}

TEST_F(TransferTest, SuccessfulTransfersInAndOut) {
  open();
  auto* in = page_->fromBank();
  fill(in, kFundPassword, "1000", "card");
  in->submit();
  confirmAndWait(in);
  EXPECT_TRUE(toastShown("转账提交成功"));
  EXPECT_TRUE(in->amount()->text().isEmpty());
  EXPECT_EQ(in->futurePassword()->text(), kFundPassword);  // passwords stay for the next one
  ASSERT_TRUE(waitUntil([&] { return received(gateway::kSelectorDivoziRelay, kBankAmountCmd) == 1; }, 10000));
  ASSERT_TRUE(waitUntil([&] { return in->availableText()->text() == "可用金额：49,000"; }, 10000));
  const auto sent = requests<relay::BankToFuturesReq>(gateway::kSelectorDivoziRelay, kInCmd);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_DOUBLE_EQ(sent[0].tradeamount(), 1000);
  EXPECT_EQ(sent[0].info().bankaccount(), local_gateway::sim::bank_text::kBankAccount);
  EXPECT_EQ(sent[0].bankpassword(), "card");

  dismissToasts();
  // The demo account's money is tied up in margin, so the relay's acceptance is given here: what
  // is under test is the form's behaviour after it.
  gateway_->handlers().on<relay::FuturesToBankReq>(
      gateway::kSelectorDivoziRelay, kOutCmd,
      [](const relay::FuturesToBankReq&, const CallInfo&) { return HandlerResult::ok(relay::BankToFuturesRsp{}); });
  auto* out = page_->toBank();
  fill(out, kFundPassword, "250.5");
  out->submit();
  confirmAndWait(out);
  EXPECT_TRUE(toastShown("转账提交成功")) << toastTitles().join('|').toStdString();
  EXPECT_EQ(out->amount()->text(), "250.5");  // this form neither clears nor refreshes
  roundTrip();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kBankAmountCmd), 1);
  EXPECT_DOUBLE_EQ(
      gateway_->service<local_gateway::RelayService>().bank().bankBalance(kDemoUser, realAccount().investorid()),
      49'000);

  // The day's records: the bank's own refused record of the morning, then the transfer.
  auto* records = page_->records();
  ASSERT_TRUE(waitUntil([&] { return records->rowCount() == 2 && !records->loading(); }, 10000));
  auto cell = [&](int r, int c) { return records->cellText(r, c); };
  EXPECT_EQ(cell(1, 0), "转入期货");
  EXPECT_EQ(cell(1, 1), "****4567");
  EXPECT_EQ(cell(1, 2), "1,000");
  EXPECT_EQ(cell(1, 3), "CNY");
  EXPECT_EQ(cell(1, 4), "正常");
  EXPECT_EQ(cell(0, 4), "银行余额不足");  // written in GBK, read as such: a refusal, not a deposit
}

TEST_F(TransferTest, RefusalsKeepTheForm) {
  open();
  struct Case {
    TransferForm* form;
    QString fund, amount;
    QString message;
  };
  const Case cases[] = {
      {page_->fromBank(), "wrong-1", "100", "资金密码错误"},
      {page_->toBank(), kFundPassword, "10000000", "可用资金不足"},
      {page_->fromBank(), kFundPassword, "60000", "银行余额不足"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    fill(c.form, c.fund, c.amount);
    c.form->submit();
    confirmAndWait(c.form);
    EXPECT_TRUE(toastShown(c.message)) << toastTitles().join('|').toStdString();
    EXPECT_EQ(c.form->amount()->text(), c.amount);
    EXPECT_EQ(c.form->futurePassword()->text(), c.fund);
    EXPECT_TRUE(c.form->transferButton()->isEnabled());
    dismissToasts();
  }
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kBankAmountCmd), 0);
  EXPECT_EQ(gateway_->service<local_gateway::RelayService>().bank().transfersMade(), 0);
}

TEST_F(TransferTest, ALostReplyIsSettledByTheDaysRecords) {
  open();
  auto* in = page_->fromBank();
  // Carried out, then the reply is lost.
  gateway_->setFault(gateway::kSelectorDivoziRelay, kInCmd, Fault{.transportFailureAfterHandling = true});
  fill(in, kFundPassword, "300");
  in->submit();
  confirmAndWait(in);
  EXPECT_TRUE(toastShown("转账结果未知，正在核对当日记录"));
  ASSERT_TRUE(waitUntil([&] { return toastShown("已查到该笔转账：正常"); }, 10000));
  EXPECT_TRUE(page_->controller()->unsettled().empty());
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kInCmd), 1);  // nothing is sent again
  EXPECT_EQ(in->amount()->text(), "300");
  dismissToasts();

  // Lost before it was carried out: not found, and the same transfer asks again.
  gateway_->setFault(gateway::kSelectorDivoziRelay, kInCmd, Fault{.transportFailure = true});
  in->submit();
  confirmAndWait(in);
  ASSERT_TRUE(waitUntil([&] { return toastShown("未查到该笔转账，请稍后在「当日记录」中核对"); }, 10000));
  EXPECT_EQ(page_->controller()->unsettled().size(), 1u);
  in->submit();
  EXPECT_TRUE(overlayTexts().contains("上一笔相同转账结果未知")) << overlayTexts().join('|').toStdString();
  test::press(overlayButton("取消"));
  in->amount()->setText("301");
  ASSERT_TRUE(waitUntil([&] { return !in->submitting(); }));
  in->submit();
  EXPECT_FALSE(overlayTexts().contains("上一笔相同转账结果未知"));
  test::press(overlayButton("取消"));
  EXPECT_EQ(gateway_->service<local_gateway::RelayService>().bank().transfersMade(), 1);
}

// A transfer whose answer was lost is reported only as far as the day's records tell. When every
// reading of them after it fails, nothing was read that could miss it: the outcome is said to be
// unknown and unchecked, never "not found", and once the gateway answers again the same transfer
// still asks before it goes. The bank holds each transfer as often as it was carried out.
TEST_F(TransferTest, AnOutcomeThatCouldNotBeCheckedIsNeverReportedAsNotFound) {
  open();
  auto* in = page_->fromBank();
  auto& bank = gateway_->service<local_gateway::RelayService>().bank();
  const std::string investor = realAccount().investorid();
  struct Case {
    const char* what;
    Fault transfer;  // on the transfer
    Fault readings;  // on the day's records, once they have been read before the transfer
    bool carriedOut;
  };
  const Case cases[] = {
      {"carried out, the records then unreadable",
       {.times = 1, .transportFailureAfterHandling = true},
       {.malformedInnerBody = true, .after = 1},
       true},
      {"carried out, the records then unreachable",
       {.times = 1, .transportFailureAfterHandling = true},
       {.transportFailure = true, .after = 1},
       true},
      {"lost on the way, the records then cut in half",
       {.transportFailure = true, .times = 1},
       {.garbleOuter = local_gateway::firstHalf, .after = 1},
       false},
  };
  const auto shownStartingWith = [](const QString& text) {
    for (const QString& title : toastTitles())
      if (title.startsWith(text)) return true;
    return false;
  };
  int made = bank.transfersMade();
  double balance = bank.bankBalance(kDemoUser, investor);
  int amount = 300;
  in->futurePassword()->setText(kFundPassword);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    dismissToasts();
    ++amount;
    // The day's records on the page are loaded: the next reading of them is the one before the transfer.
    ASSERT_TRUE(waitUntil([&] { return !page_->records()->loading(); }, 10000));
    in->amount()->clear();
    QTest::keyClicks(in->amount(), QString::number(amount));
    gateway_->setFault(gateway::kSelectorDivoziRelay, kInCmd, k.transfer);
    gateway_->setFault(gateway::kSelectorDivoziRelay, kRecordsCmd, k.readings);
    test::press(in->transferButton());
    confirmAndWait(in);
    EXPECT_TRUE(toastShown("转账结果未知，正在核对当日记录")) << toastTitles().join('|').toStdString();
    EXPECT_EQ(awaitToast(QStringLiteral("转账结果未知，无法核对当日记录")), ToastType::Error)
        << toastTitles().join('|').toStdString();
    EXPECT_FALSE(shownStartingWith(QStringLiteral("未查到该笔转账")));
    EXPECT_FALSE(shownStartingWith(QStringLiteral("已查到该笔转账")));
    made += k.carriedOut ? 1 : 0;
    balance -= k.carriedOut ? amount : 0;
    EXPECT_EQ(bank.transfersMade(), made);
    EXPECT_DOUBLE_EQ(bank.bankBalance(kDemoUser, investor), balance);

    gateway_->clearFaults();
    test::press(in->transferButton());
    EXPECT_TRUE(overlayTexts().contains("上一笔相同转账结果未知")) << overlayTexts().join('|').toStdString();
    ASSERT_NE(overlayButton("取消"), nullptr);
    test::press(overlayButton("取消"));
    ASSERT_TRUE(waitUntil([&] { return !in->submitting(); }));
  }
  roundTrip();
  EXPECT_EQ(bank.transfersMade(), made) << "a transfer went again";
}

// A transfer whose connection never came up was never sent: the trader is told so, and there is
// no unsettled transfer to look for. Either request of the attempt may meet the closed door: the
// day's records taken before it, or the transfer itself.
TEST_F(TransferTest, AConnectionThatNeverCameUpSaysTheTransferWasNotSent) {
  const std::string closedEndpoint = gateway::testing::refusingEndpoint();
  ASSERT_FALSE(closedEndpoint.empty());
  open();
  auto* in = page_->fromBank();
  for (const bool recordsFirst : {true, false}) {
    SCOPED_TRACE(recordsFirst ? "the records before it are refused" : "the transfer is refused");
    dismissToasts();
    gateway_->clearReceived();
    fill(in, kFundPassword, recordsFirst ? "300" : "301");
    in->submit();
    ASSERT_NE(overlayButton("确定"), nullptr) << "no confirmation";
    if (recordsFirst) {
      host_->endpointAddress = closedEndpoint;
    } else {
      // The records answer waits while the door closes behind it.
      gateway_->setFault(gateway::kSelectorDivoziRelay, kRecordsCmd,
                         Fault{.delay = std::chrono::milliseconds(300), .times = 1});
    }
    test::press(overlayButton("确定"));
    if (!recordsFirst) {
      ASSERT_TRUE(waitUntil([&] { return received(gateway::kSelectorDivoziRelay, kRecordsCmd) == 1; }));
      host_->endpointAddress = closedEndpoint;
    }
    ASSERT_TRUE(waitUntil([&] { return !in->submitting(); }, 20000));
    host_->endpointAddress = gateway_->endpoint();
    EXPECT_EQ(awaitToast(QStringLiteral("网络错误，转账未发出，请稍后重试")), ToastType::Error);
    EXPECT_FALSE(toastShown(QStringLiteral("转账结果未知")));
    EXPECT_TRUE(page_->controller()->unsettled().empty());
  }
  EXPECT_EQ(gateway_->service<local_gateway::RelayService>().bank().transfersMade(), 0);
}

// The amount is the shared number field: its buttons step by one yuan and not below zero, and
// what they leave is what is sent.
TEST_F(TransferTest, TheAmountStepsByOneYuanAndNotBelowZero) {
  open();
  auto* in = page_->fromBank();
  auto* amount = in->amountField();
  test::press(amount->plusButton());
  test::press(amount->plusButton());
  EXPECT_EQ(in->amount()->text(), "2");
  for (int i = 0; i < 3; ++i) test::press(amount->minusButton());
  EXPECT_EQ(in->amount()->text(), "0");
  test::press(amount->plusButton());
  in->futurePassword()->setText(kFundPassword);
  in->submit();
  confirmAndWait(in);
  const auto sent = requests<relay::BankToFuturesReq>(gateway::kSelectorDivoziRelay, kInCmd);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_DOUBLE_EQ(sent[0].tradeamount(), 1);
}

TEST_F(TransferTest, DoublePressAndEnterSendOnce) {
  open();
  auto* in = page_->fromBank();
  fill(in, kFundPassword, "10");
  test::press(in->transferButton());
  test::press(in->transferButton());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(in->amount(), &enter);
  EXPECT_EQ(Overlay::open().size(), 1);
  confirmAndWait(in);
  roundTrip();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kInCmd), 1);
}

TEST_F(TransferTest, DoubleClicksWhileTheGatewayHoldsTheAnswerSendOnce) {
  // The gateway holds the transfer's answer: the second click of each double click, on 转账 and
  // on the confirmation's 确定, comes while the first is pending.
  gateway_->setFault(gateway::kSelectorDivoziRelay, kInCmd,
                     local_gateway::Fault{.delay = std::chrono::milliseconds(300)});
  open();
  auto* in = page_->fromBank();
  fill(in, kFundPassword, "10");
  test::doubleClickAt(in->transferButton());
  EXPECT_EQ(Overlay::open().size(), 1);
  ASSERT_NE(overlayButton("确定"), nullptr);
  test::doubleClickAt(overlayButton("确定"));
  EXPECT_TRUE(isBusy(in->transferButton())) << "it takes no press while the transfer is out";
  ASSERT_TRUE(waitUntil([&] { return !in->submitting(); }, 20000));
  roundTrip();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kInCmd), 1);
}

// 转账 pressed from the keyboard and confirmed there keeps the focus while the relay's answer is
// out: the confirmation gives it back to 转账, a second Return neither asks nor sends again (and
// acts nowhere else), and the answer leaves it there.
TEST_F(TransferTest, TheTransferButtonKeepsTheFocusWhileItsAnswerIsOut) {
  showKeyboardFocus();
  pressButtonsWithEnter();
  QWidget* window = sandbox_.root();
  window->resize(700, 700);
  // In the window the confirmation opens in.
  auto* page = new TransferPage(realAccount(), {20, 40, 80}, window);
  page->resize(window->size());
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ASSERT_TRUE(waitUntil([&] { return !page->isSkeleton(); }, 10000));
  const auto focused = [] { return QApplication::focusWidget(); };
  const auto name = [&] { return focused() ? focused()->metaObject()->className() : "nothing"; };
  struct Case {
    const char* tab;
    int index;
    TransferForm* form;
    std::uint32_t cmd;
  };
  const Case cases[] = {{"银行转期货", 0, page->fromBank(), kInCmd}, {"期货转银行", 1, page->toBank(), kOutCmd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    test::HeldReplies held(*gateway_, gateway::kSelectorDivoziRelay, c.cmd,
                           [](const CallInfo&) { return HandlerResult::ok(relay::BankToFuturesRsp{}); });
    page->tabBar()->setCurrentIndex(c.index);
    fill(c.form, kFundPassword, "100");
    c.form->futurePassword()->setFocus(Qt::OtherFocusReason);
    QPushButton* transfer = c.form->transferButton();
    ASSERT_TRUE(test::tabTo(transfer));
    test::keyToFocus(Qt::Key_Return);
    ASSERT_NE(overlayButton("确定"), nullptr) << "no confirmation";
    ASSERT_TRUE(test::tabTo(overlayButton("确定")));
    test::keyToFocus(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return held.waiting() == 1; }, 10000));
    test::processPending();
    EXPECT_EQ(topOverlay(), nullptr);
    EXPECT_EQ(focused(), transfer) << "the focus is on " << name();
    EXPECT_NE(focusRingOf(transfer), nullptr);
    test::keyToFocus(Qt::Key_Return);
    test::processPending();
    EXPECT_EQ(topOverlay(), nullptr) << "a second Return asks again";
    EXPECT_EQ(received(gateway::kSelectorDivoziRelay, c.cmd), 1);
    EXPECT_EQ(page->tabBar()->currentIndex(), c.index);
    held.release();
    ASSERT_TRUE(waitUntil([&] { return !c.form->submitting(); }, 10000));
    EXPECT_TRUE(toastShown("转账提交成功")) << toastTitles().join('|').toStdString();
    EXPECT_EQ(focused(), transfer) << "the answer leaves the focus where it was, not on " << name();
    dismissToasts();
  }
}

TEST_F(TransferTest, RefreshReadsTheBankToFuturesPassword) {
  open();
  page_->toBank()->futurePassword()->setText(kFundPassword);
  test::press(page_->fromBank()->refreshButton());
  EXPECT_TRUE(toastShown("请输入期货资金账户密码"));
  page_->fromBank()->futurePassword()->setText("wrong-2");
  test::press(page_->fromBank()->refreshButton());
  ASSERT_TRUE(waitUntil([&] { return toastShown("资金密码错误"); }, 10000));
  EXPECT_EQ(page_->fromBank()->availableText()->text(), "可用金额：--");
  page_->fromBank()->futurePassword()->setText(kFundPassword);
  test::press(page_->fromBank()->refreshButton());
  ASSERT_TRUE(waitUntil([&] { return page_->fromBank()->availableText()->text() == "可用金额：50,000"; }, 10000));
  EXPECT_EQ(
      requests<relay::GetBankAvailableAmountReq>(gateway::kSelectorDivoziRelay, kBankAmountCmd).back().bankpassword(),
      "");
}

// 可用金额 is not known until 刷新 has read it: "--", never 0 while the bank holds its balance. A
// 刷新 that fails (no answer, an answer that cannot be read, the relay's refusal) leaves the last
// balance read, marked as old, until a 刷新 reads it again.
TEST_F(TransferTest, TheBankBalanceReadsUnknownUntilReadAndOldAfterAFailedRefresh) {
  open();
  TransferForm* in = page_->fromBank();
  const QString balance = "可用金额：" + decimal(gateway_->service<local_gateway::RelayService>().bank().bankBalance(
                                             kDemoUser, realAccount().investorid()));
  EXPECT_EQ(in->availableText()->text(), "可用金额：--");
  in->futurePassword()->setText(kFundPassword);
  test::press(in->refreshButton());
  ASSERT_TRUE(waitUntil([&] { return in->availableText()->text() == balance; }, 10000))
      << in->availableText()->text().toStdString();
  const auto markedOld = [&] {
    auto* mark = in->findChild<StaleMark*>();
    return mark && mark->isVisible();
  };
  EXPECT_FALSE(markedOld());

  struct Case {
    const char* name;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"failing", [&] { gateway_->setFault(gateway::kSelectorDivoziRelay, kBankAmountCmd, test::kUnreachable); }},
      {"answering nonsense",
       [&] { gateway_->setFault(gateway::kSelectorDivoziRelay, kBankAmountCmd, test::kUnreadable); }},
      {"refusing the password", [&] { in->futurePassword()->setText("wrong-3"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int asked = received(gateway::kSelectorDivoziRelay, kBankAmountCmd);
    c.fail();
    test::press(in->refreshButton());
    EXPECT_TRUE(waitUntil(
        [&] { return received(gateway::kSelectorDivoziRelay, kBankAmountCmd) > asked && markedOld(); }, 10000))
        << "the balance of before is not marked as old";
    EXPECT_EQ(in->availableText()->text(), balance);

    gateway_->clearFaults();
    in->futurePassword()->setText(kFundPassword);
    test::press(in->refreshButton());
    EXPECT_TRUE(waitUntil([&] { return !markedOld(); }, 10000)) << "still marked once read again";
    EXPECT_EQ(in->availableText()->text(), balance);
    dismissToasts();
  }
}

// Opened while the relay cannot be reached or answers what cannot be read: the page says at once
// that it could not load the bank registration, instead of a skeleton that lasts the outage,
// and 重试 loads it.
TEST_F(TransferTest, ARegistrationThatFailedSaysSoAtOnceAndRetryLoadsIt) {
  const auto shownButton = [&](const QString& text) -> QPushButton* {
    for (auto* b : page_->findChildren<QPushButton*>())
      if (b->text() == text && b->isVisible()) return b;
    return nullptr;
  };
  const auto shownLabel = [&](const QString& text) {
    for (auto* l : page_->findChildren<QLabel*>())
      if (l->text() == text && l->isVisible()) return true;
    return false;
  };
  for (const auto& outage : test::kNoAnswers) {
    SCOPED_TRACE(outage.name);
    gateway_->setFault(gateway::kSelectorDivoziRelay, kRegisterCmd, outage.fault);
    const int asked = received(gateway::kSelectorDivoziRelay, kRegisterCmd);
    page_.reset();  // its controller with it
    page_ = std::make_unique<TransferPage>(realAccount());
    page_->resize(700, 700);
    page_->show();
    ASSERT_TRUE(waitUntil(
        [&] { return received(gateway::kSelectorDivoziRelay, kRegisterCmd) > asked && shownButton("重试"); }, 10000))
        << (page_->isSkeleton() ? "a skeleton" : "no 重试") << " after the registration failed";
    EXPECT_FALSE(page_->isSkeleton());
    EXPECT_TRUE(shownLabel("数据加载失败"));
    EXPECT_FALSE(page_->fromBank()->isVisible());

    gateway_->clearFaults();
    test::press(shownButton("重试"));
    EXPECT_TRUE(waitUntil([&] { return page_->fromBank()->isVisible(); }, 10000));
    EXPECT_TRUE(page_->fromBank()->transferButton()->isEnabled());
    EXPECT_EQ(page_->fromBank()->bankAccount()->text(), local_gateway::sim::bank_text::kBankAccount.data());
    EXPECT_EQ(shownButton("重试"), nullptr);
    dismissToasts();
  }
}

TEST_F(TransferTest, WithoutARegistrationNothingCanBeSent) {
  gateway_->service<local_gateway::RelayService>().bank().setRegistered(false);
  open();
  EXPECT_TRUE(toastShown("未查询到银行卡签约信息"));
  for (auto* form : {page_->fromBank(), page_->toBank()}) {
    EXPECT_FALSE(form->transferButton()->isEnabled());
    fill(form, kFundPassword, "100");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form->amount(), &enter);
    EXPECT_EQ(topOverlay(), nullptr);
  }
  EXPECT_FALSE(page_->fromBank()->refreshButton()->isEnabled());
  EXPECT_TRUE(page_->fromBank()->bankAccount()->text().isEmpty());
  roundTrip();
  EXPECT_EQ(received(gateway::kSelectorDivoziRelay, kInCmd) + received(gateway::kSelectorDivoziRelay, kOutCmd) +
                received(gateway::kSelectorDivoziRelay, kBankAmountCmd),
            0);
}

TEST_F(TransferTest, ASimulatedAccountSendsNothing) {
  page_ = std::make_unique<TransferPage>(simulatedAccount());
  page_->show();
  EXPECT_TRUE(toastShown("该交易账户的券商通道无效，无法办理此业务"));
  EXPECT_FALSE(page_->fromBank()->transferButton()->isEnabled());
  roundTrip();
  EXPECT_EQ(
      received(gateway::kSelectorDivoziRelay, kRegisterCmd) + received(55, kRegisterCmd) + received(0, kRegisterCmd),
      0);
}

// Canary passwords reach the gateway only: the log, the settings file and the gateway's data
// folder never hold them, nor the log the full card and ID numbers.
TEST_F(TransferTest, PasswordsAndCardNumbersAreKeptNowhere) {
  const QString logFile = sandbox_.filePath("log.txt");
  ASSERT_TRUE(initLogger(logFile));
  open();
  const QString fundCanary = "Fund-Canary-5521";
  const QString cardCanary = "Card-Canary-8813";
  auto* in = page_->fromBank();
  fill(in, fundCanary, "5", cardCanary);
  in->submit();
  confirmAndWait(in);
  fill(in, kFundPassword, "5", cardCanary);
  in->submit();
  confirmAndWait(in);
  test::press(in->refreshButton());
  ASSERT_TRUE(waitUntil([&] { return received(gateway::kSelectorDivoziRelay, kBankAmountCmd) >= 2; }, 10000));
  ASSERT_EQ(requests<relay::BankToFuturesReq>(gateway::kSelectorDivoziRelay, kInCmd).at(0).futurepassword(),
            fundCanary.toStdString());
  page_.reset();  // leaving the page clears the fields
  storage().sync();
  spdlog::default_logger()->flush();

  auto holds = [](const QString& file, const QByteArray& what) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(what);
  };
  EXPECT_TRUE(holds(logFile, "BANK_TO_FUTURES_REQ_CMD")) << "the request is logged, masked";
  for (const QByteArray& secret : {fundCanary.toUtf8(), cardCanary.toUtf8(), kFundPassword.toUtf8(),
                                   QByteArray(local_gateway::sim::bank_text::kBankAccount.data()),
                                   QByteArray(local_gateway::sim::bank_text::kIdNumber.data())}) {
    EXPECT_FALSE(holds(logFile, secret)) << secret.toStdString();
  }
  EXPECT_FALSE(holds(storageFile(), fundCanary.toUtf8()));
  EXPECT_FALSE(holds(storageFile(), cardCanary.toUtf8()));
  QDirIterator files(sandbox_.filePath("gateway"), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    EXPECT_FALSE(holds(file, fundCanary.toUtf8())) << file.toStdString();
    EXPECT_FALSE(holds(file, cardCanary.toUtf8())) << file.toStdString();
  }
}

}  // namespace
}  // namespace velkan::trade_test
