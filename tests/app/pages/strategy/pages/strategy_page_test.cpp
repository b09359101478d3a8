// The strategy page offscreen: the home tab's account filter and the segments.
#include <QComboBox>
#include <QToolButton>

#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/page/strategy_page.h"
#include "pages/trade/accounts/account_type_label.h"
#include "strategy_fixture.h"

namespace velkan::strategy_test {
namespace {

class StrategyPageTest : public StrategyFixture {};

TEST_F(StrategyPageTest, TheAccountFilterWritesTheFilterWithoutAsking) {
  sandbox_.root()->show();
  auto* page = new StrategyPage(false, sandbox_.root());
  page->resize(800, 600);
  page->show();
  auto& list = *Registry::findOrNull<MyStrategyListController>();
  ASSERT_TRUE(waitUntil([&] { return !list.strategies().empty() && !list.fetching(); }, 20000));
  const int asked = sentCount(38019);
  page->filterButton()->click();
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  auto* modal = Overlay::open().last()->findChild<StrategyFilterModal*>();
  ASSERT_TRUE(modal);
  auto* box = modal->findChild<QComboBox*>(QStringLiteral("accountFilter"));
  auto* badge = modal->findChild<QWidget*>(QStringLiteral("selectedBadge"));
  EXPECT_EQ(box->count(), 1 + int(trade_->accountList().size()));
  EXPECT_EQ(box->itemText(0), QStringLiteral("所有账户"));

  modal->choose(QStringLiteral("88001234"));
  EXPECT_EQ(list.investorFilter(), QStringLiteral("88001234"));
  EXPECT_TRUE(badge->findChild<AccountTypeLabel*>());
  modal->choose(QString());
  EXPECT_EQ(list.investorFilter(), QString());
  EXPECT_FALSE(badge->findChild<AccountTypeLabel*>());
  EXPECT_EQ(sentCount(38019), asked) << "the poll sends the filter at its next tick";
}

TEST_F(StrategyPageTest, SwitchingSegmentsStartsAFreshList) {
  sandbox_.root()->show();
  auto* page = new StrategyPage(false, sandbox_.root());
  page->show();
  auto& list = *Registry::findOrNull<MyStrategyListController>();
  ASSERT_TRUE(waitUntil([&] { return !list.strategies().empty(); }, 20000));
  list.toggle(list.strategies().front());
  page->setSegment(1);
  EXPECT_FALSE(page->findChild<MyStrategyList*>());
  page->setSegment(0);
  ASSERT_TRUE(page->findChild<MyStrategyList*>());
  EXPECT_TRUE(waitUntil([&] { return list.selectedIds().empty(); }));
}

}  // namespace
}  // namespace velkan::strategy_test
