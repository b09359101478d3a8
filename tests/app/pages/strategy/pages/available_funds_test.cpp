// 可用资金 on the strategy editor: the figures of the trading account in use, which the trade home
// controller refreshes for the pages that show them, kept live while the editor is on screen.
#include <QLabel>

#include "command/trade_report_commands.h"
#include "edit_page_fixture.h"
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
  double shown() const {
    const QString text = page_->findChild<QLabel*>(QStringLiteral("availableFunds"))->text();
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

}  // namespace
}  // namespace velkan::strategy_test
