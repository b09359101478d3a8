// 可用资金 on the strategy editor: the figures of the trading account in use, which the trade home
// controller refreshes for the pages that show them, kept live while the editor is on screen.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "command/trade_report_commands.h"
#include "edit_page_fixture.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/services/order_service.h"
#include "local_gateway/sim/trading_book.h"
#include "utils/format/format.h"

namespace velkan::strategy_test {
namespace {

class AvailableFundsTest : public EditPageFixture {
 protected:
  void SetUp() override {
    EditPageFixture::SetUp();
    if (HasFatalFailure()) return;
    // The session's controller, refreshing often enough for a test to see it do so.
    Registry::remove<TradeHomeController>();
    trade_ = Registry::put(std::make_unique<TradeHomeController>(kRefreshMs));
    ASSERT_TRUE(waitUntil([&] { return trade_->assetsInfo().has_value(); }, 20000));
  }
  int statRequests() const { return received(gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD.number); }
  QString fundsText() const { return page_->findChild<QLabel*>(QStringLiteral("availableFunds"))->text(); }
  double shown() const {
    const QString text = fundsText();
    return text.mid(QStringLiteral("可用资金：").size()).remove(QLatin1Char(',')).toDouble();
  }
  // Money from the bank into the account in use, as a transfer elsewhere brings it.
  void transferIn(double amount) {
    auto& book = gateway_->service<local_gateway::OrderService>().book();
    ASSERT_TRUE(book.moveFunds(*user_->userId(), trade_->currentAccount()->investorid(), amount).ok());
  }

  static constexpr int kRefreshMs = 200;
};

TEST_F(AvailableFundsTest, TheEditorsFundsFollowTheAccountWhileItIsShown) {
  openPage();
  ASSERT_TRUE(page_->isVisible());
  const double before = trade_->assetsInfo()->availableamt();
  EXPECT_EQ(page_->findChild<QLabel*>(QStringLiteral("availableFunds"))->text(),
            QStringLiteral("可用资金：") + decimal(before));

  const int asked = statRequests();
  EXPECT_TRUE(waitUntil([&] { return statRequests() >= asked + 3; }, 20 * kRefreshMs))
      << "the figures are asked for again and again";
  transferIn(1'000'000);
  EXPECT_TRUE(waitUntil([&] { return shown() > before + 900'000; }, 20 * kRefreshMs))
      << page_->findChild<QLabel*>(QStringLiteral("availableFunds"))->text().toStdString();
}

// The first save of a new strategy fixes its account: 可用资金 is then that account's figure as the
// gateway gives it, "--" while it is on its way, never a 0 that the account does not hold.
TEST_F(AvailableFundsTest, AfterTheFirstSaveTheFundsAreTheSavedAccountsNeverZero) {
  // The market stands still, so that the account's figures do too.
  auto& market = gateway_->service<local_gateway::MarketService>().market();
  market.clock().set(local_gateway::sim::Clock::wallMs());
  openPage();
  nav_->resize(sandbox_.root()->size());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sandbox_.root()));
  auto& c = page_->controller();
  const std::string investor = trade_->currentAccount()->investorid();
  // The figures come slowly from now on, so that what the page shows meanwhile is seen.
  const auto& stat = gateway::cmd::TRADE_REPORT_INVESTOR_STAT_REQ_CMD;
  gateway_->setFault(stat.defaultSelector, stat.number, Fault{.delay = std::chrono::milliseconds(1500)});
  auto* label = page_->form()->findChild<QWidget*>(QStringLiteral("label"))->findChild<QLineEdit*>();
  ASSERT_NE(label, nullptr);
  QTest::keyClicks(label, QStringLiteral("Trend B"));
  c.chooseInstrument("rb2605", "SHFE");  // as the instrument chooser does
  auto* agree = page_->form()->findChild<QCheckBox*>(QStringLiteral("agreedBox"));
  ASSERT_TRUE(test::scrollIntoView(agree));
  test::press(agree);
  ASSERT_TRUE(c.agreed());
  test::press(page_->saveButton());
  ASSERT_TRUE(waitUntil([&] { return c.req().mainconfig().id() > 0 && !c.saving(); }, 20000));
  test::processPending();
  EXPECT_EQ(c.req().mainconfig().investorid(), investor);
  EXPECT_EQ(fundsText(), QStringLiteral("可用资金：--")) << "not known yet";

  gateway_->clearFaults();
  auto& book = gateway_->service<local_gateway::OrderService>().book();
  const auto held = book.investorStat(*user_->userId(), investor);
  ASSERT_TRUE(held.ok()) << held.error;
  EXPECT_TRUE(waitUntil(
      [&] { return fundsText() == QStringLiteral("可用资金：") + decimal(held.value.availableamt()); }, 20000))
      << fundsText().toStdString() << " / " << decimal(held.value.availableamt()).toStdString();
  EXPECT_NE(held.value.availableamt(), 0);
}

}  // namespace
}  // namespace velkan::strategy_test
