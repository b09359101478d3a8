// 自选 opened while only the favourites' reply cannot be read, all else answered well: its tab
// says the load failed meanwhile, and once the favourites answer well their rows come, without
// another tap.
#include <QLabel>
#include <QTest>

#include "command/admin_commands.h"
#include "framework/page.h"
#include "gateway_outage.h"
#include "pages/quotes/quote_table.h"
#include "pages/quotes/quotes_page.h"
#include "quotes_fixture.h"
#include "sandbox.h"

namespace velkan {
namespace {

using test::waitUntil;

class UnreadableFavouritesTest : public test::QuotesFixture {};

TEST_F(UnreadableFavouritesTest, TheFavouritesComeOnceTheirReplyCanBeRead) {
  using Portfolio = decltype(gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD);
  const std::size_t favouriteCount = std::size_t(favourites().read(gateway_->sessions().demoUserId()).infolist_size());
  ASSERT_GT(favouriteCount, 0u);
  for (const test::Outage& o : test::kUnreadableAnswers) {
    SCOPED_TRACE(o.name);
    gateway_->setFault(Portfolio::defaultSelector, Portfolio::number, o.fault);
    Registry::put(std::make_unique<QuotesController>());  // the store, as the home page has it
    Navigator nav;
    auto* page = new QuotesPage;
    nav.push(page);
    nav.resize(1200, 800);
    nav.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
    ASSERT_EQ(page->tabBar()->currentIndex(), 0) << "自选 first";
    // The tab's page, as it stands: the tabs are made again once the blocks are read.
    const auto table = [&]() -> QuoteTable* {
      auto* shown = qobject_cast<FavoriteQuotesPage*>(page->currentTabPage());
      return shown ? shown->table() : nullptr;
    };
    // What the tab shows, in words.
    const auto shown = [&] {
      QuoteTable* t = table();
      if (!t) return std::string("no table");
      if (t->loadingMark()->isVisible()) return std::string("loading");
      if (t->emptyLabel()->isVisible()) return t->emptyLabel()->text().toStdString();
      return std::to_string(t->quoteModel()->rowCount()) + " rows";
    };
    ASSERT_TRUE(waitUntil([&] { return shown() == "数据加载失败"; }, 10000)) << shown();
    // For a while: asked again meanwhile, and answered the same.
    const int asked = received(Portfolio::number);
    EXPECT_TRUE(waitUntil([&] { return received(Portfolio::number) >= asked + 2; }, 20000)) << "never asked again";

    gateway_->clearFaults();
    const std::string all = std::to_string(favouriteCount) + " rows";
    EXPECT_TRUE(waitUntil([&] { return shown() == all; }, 20000)) << shown();
    // The page goes before the store it shows.
    nav.replaceAll(new QWidget);
    test::flushDeletes();
    test::Sandbox::resetRegistry();
    test::flushDeletes();
  }
}

}  // namespace
}  // namespace velkan
