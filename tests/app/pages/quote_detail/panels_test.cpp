/*
 * Tests the Panels tab view: four fixed tabs with help tips on the last two, one tab selection
 * shared through the controller's panelTab while it holds a value, and panel views built by
 * registered factories only while their tab is current.
 */
#include "pages/quote_detail/panels.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>

#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "qt_app.h"
#include "widgets/wiki_tip.h"

namespace velkan {
namespace {

class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    Registry::put<QuoteChart>(std::make_unique<PlaceholderQuoteChart>());
    controller_ = Registry::put(std::make_unique<QuoteDetailController>());
  }
  // Clears factories set by a test, so the next test starts with placeholder panels again.
  void TearDown() override {
    quote_detail::resetSeams();
    Registry::reset();
    test::flushDeletes();
  }
  QuoteDetailController* controller_ = nullptr;
};

TEST_F(PanelsTest, TabsWithHelpTipsAndOneSharedSelection) {
  // Giving panelTab a value turns on the shared selection; constructing a Panels then overwrites
  // it with its own index.
  controller_->panelTab.set(0);
  Panels side(2, false);
  EXPECT_EQ(controller_->panelTab(), 2);  // a panel view starts on its own index
  ASSERT_EQ(side.tabBar()->count(), 4);
  const QStringList titles{"交易", "策略", "测试器", "深度测试"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(side.tabBar()->tabText(i), titles[i]);
  auto tipOf = [&](int i) { return qobject_cast<WikiTip*>(side.tabBar()->tabButton(i, QTabBar::RightSide)); };
  // Only the tester and deep-test tabs carry a wiki tip.
  EXPECT_EQ(tipOf(0), nullptr);
  EXPECT_EQ(tipOf(1), nullptr);
  ASSERT_TRUE(tipOf(2));
  EXPECT_EQ(tipOf(2)->wikiKey(), "blog/81");
  ASSERT_TRUE(tipOf(3));
  EXPECT_EQ(tipOf(3)->wikiKey(), "blog/85");

  // A sheet's panels and the side pane show the same panel, whichever the user changes.
  Panels sheet(1, true);
  // Building the sheet on index 1 moved the shared selection, so the side pane follows even though
  // it was built on 2.
  EXPECT_EQ(side.currentIndex(), 1);
  side.tabBar()->setCurrentIndex(3);
  EXPECT_EQ(controller_->panelTab(), 3);
  EXPECT_EQ(sheet.currentIndex(), 3);
  EXPECT_EQ(sheet.tabBar()->currentIndex(), 3);
}

TEST_F(PanelsTest, PanelViewsComeFromTheirGroupsOnlyWhileShown) {
  int strategyViews = 0;
  bool compact = false;
  quote_detail::setPanelFactory(quote_detail::Panel::strategy,
                                [&](const quote_detail::PanelOptions& options, QWidget* parent) {
                                  ++strategyViews;
                                  compact = options.compact;
                                  return new QLabel(QStringLiteral("strategies"), parent);
                                });
  controller_->panelTab.set(0);
  Panels sheet(0, true);
  EXPECT_EQ(sheet.currentView()->objectName(), "placeholderPanel");
  // The factory is not called until its tab becomes current.
  EXPECT_EQ(strategyViews, 0);
  sheet.tabBar()->setCurrentIndex(1);
  ASSERT_TRUE(qobject_cast<QLabel*>(sheet.currentView()));
  EXPECT_EQ(strategyViews, 1);
  EXPECT_TRUE(compact);
  // A QPointer becomes null when its widget is deleted, which shows that leaving a tab destroys
  // its view.
  QPointer<QWidget> strategies = sheet.currentView();
  sheet.tabBar()->setCurrentIndex(0);
  EXPECT_TRUE(strategies.isNull());  // the panel left is gone with whatever it polled
}

TEST_F(PanelsTest, WithoutASharedSelectionEachViewKeepsItsOwn) {
  // panelTab starts with no value, so building a Panels does not set one and each view keeps its
  // own index.
  ASSERT_FALSE(controller_->panelTab());
  Panels a(2, false);
  Panels b(0, false);
  EXPECT_FALSE(controller_->panelTab());
  a.tabBar()->setCurrentIndex(1);
  EXPECT_EQ(a.currentIndex(), 1);
  EXPECT_EQ(b.currentIndex(), 0);
}

}  // namespace
}  // namespace velkan
