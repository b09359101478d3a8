/*
 * Tests the quote search: the controller's debounced querying against the test gateway, the search
 * history it keeps in storage, the page that shows either history or hit tiles and hands a choice
 * back, and the favourite button on a hit tile. Each test gets its controller from controller(),
 * which shortens the debounce so that waits stay short. The gateway's setFault holds back or fails
 * the next replies for one command, which is how late and failed answers are staged. received()
 * counts the requests that really reached the gateway, so it shows which texts were sent.
 */
#include <QSignalSpy>
#include <QTest>

#include "command/admin_commands.h"
#include "command/wire.h"
#include "framework/page.h"
#include "framework/storage.h"
#include "model/numbered_json.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/quotes_search.h"
#include "pages/quotes/quotes_search_controller.h"
#include "quotes_fixture.h"
#include "user_input.h"
#include "widgets/busy_button.h"

namespace velkan {
namespace {

using goproto::quant::admin::GetInstrumentCodeListReq;
using goproto::quant::admin::InstrumentCodeInfo;
using test::waitUntil;
// Command number under which the search requests are counted and read back.
constexpr std::uint32_t kSearch = 38001;

// Only id and name vary, so that matching history by code can be told apart from showing it by
// name.
InstrumentCodeInfo instrument(const std::string& id, const std::string& name) {
  InstrumentCodeInfo i;
  i.set_exchangeid("SHFE");
  i.set_instrumentid(id);
  i.set_instrumentname(name);
  i.set_productclass("1");
  return i;
}

class QuotesSearchTest : public test::QuotesFixture {
 protected:
  // Registers a new controller with a 30 ms debounce. A test that calls this a second time first
  // removes the old one with Registry::remove.
  QuotesSearchController* controller() {
    auto* c = Registry::put(std::make_unique<QuotesSearchController>());
    c->setDebounceInterval(30);
    return c;
  }
  // Types a text and waits until it has been searched.
  static bool searched(QuotesSearchController* c, const std::string& text) {
    c->query(text);
    // Both conditions are needed: lastQuery may already equal text from an earlier search while a
    // new search is still pending.
    return waitUntil([&] { return !c->pending() && c->lastQuery == text; });
  }
};

TEST_F(QuotesSearchTest, WaitsForTheTypingToStopAndSearchesEachTextOnce) {
  EXPECT_EQ(QuotesSearchController().historyKey, QStringLiteral("search-history"));
  auto* c = controller();
  c->query("r");
  c->query("rb");  // within the debounce: only the longer text is asked for
  ASSERT_TRUE(waitUntil([&] { return c->lastQuery == "rb"; }));
  // A count of 1 shows that "r" was never sent.
  EXPECT_EQ(received(kSearch), 1);
  const auto sent = lastRequest<GetInstrumentCodeListReq>(kSearch);
  EXPECT_EQ(sent.instrumentname(), "rb");
  // The search asks from offset 0 for 20.
  EXPECT_EQ(sent.offset(), 0);
  EXPECT_EQ(sent.wantnum(), 20);
  ASSERT_FALSE(c->results().empty());
  for (const auto& hit : c->results()) EXPECT_NE(hit.instrumentid().find("rb"), std::string::npos);

  // The same text again, also after the field was emptied: nothing is sent, the hits stay.
  c->query("rb");
  // lastQuery is already "rb", so only pending tells when the repeat has been handled.
  ASSERT_TRUE(waitUntil([&] { return !c->pending(); }));
  EXPECT_EQ(received(kSearch), 1);
  EXPECT_FALSE(c->results().empty());

  // A failed search keeps the hits and the last text, so the same text is asked again.
  gateway_->setFault(39, kSearch, {.innerError = "搜索失败", .times = 1});
  c->query("cu");
  ASSERT_TRUE(waitUntil([&] { return !host_->toasts.empty(); }));
  // Because lastQuery stays "rb", "cu" is not taken as already searched. Retrying it sends again,
  // so the count is 3: "rb", the failed "cu" and the retried "cu".
  EXPECT_EQ(c->lastQuery, "rb");
  ASSERT_TRUE(searched(c, "cu"));
  EXPECT_EQ(received(kSearch), 3);
}

TEST_F(QuotesSearchTest, OnlyTheLatestTextFillsTheHits) {
  auto* c = controller();
  // The first search is held 300 ms so that its reply arrives after the reply to a later text.
  gateway_->setFault(39, kSearch, {.delay = std::chrono::milliseconds(300), .times = 1});
  c->query("rb");  // answered late
  // Waiting until "rb" has left keeps the debounce from merging it with "cu".
  ASSERT_TRUE(waitUntil([&] { return received(kSearch) == 1; }));
  ASSERT_TRUE(searched(c, "cu"));
  gateway_->setFault(39, kSearch, {.delay = std::chrono::milliseconds(600), .times = 1});
  ASSERT_TRUE(probe());  // the late "rb" reply has come back too
  EXPECT_EQ(c->lastQuery, "cu");
  ASSERT_FALSE(c->results().empty());
  // rfind with position 0 tests for a prefix: every hit must start with "cu", so the late "rb"
  // reply did not replace the hits.
  for (const auto& hit : c->results()) EXPECT_EQ(hit.instrumentid().rfind("cu", 0), 0u) << hit.instrumentid();
}

TEST_F(QuotesSearchTest, HistoryOutlivesTheControllerSkipsWhatDoesNotReadAndClears) {
  const auto rb = instrument("rb2705", "螺纹钢2705");
  const auto cu = instrument("cu2702", "沪铜2702");
  // The unreadable entry sits between two valid ones. The controller is expected to drop it when
  // it loads the history and to keep the order of the rest.
  storage().setValue(QStringLiteral("search-history"),
                     QStringList{QString::fromStdString(gateway::toNumberedJson(rb)), QStringLiteral("{not json"),
                                 QString::fromStdString(gateway::toNumberedJson(cu))});
  auto* c = controller();
  ASSERT_EQ(c->history().size(), 2u);
  EXPECT_EQ(c->history()[0].instrumentid(), "rb2705");
  EXPECT_EQ(c->history()[1].instrumentname(), "沪铜2702");

  // Known by code: no change, no move to the end, no new name.
  c->addHistory(instrument("rb2705", "another name"));
  ASSERT_EQ(c->history().size(), 2u);
  EXPECT_EQ(c->history()[0].instrumentname(), "螺纹钢2705");
  c->addHistory(instrument("au2702", "黄金2702"));
  // addHistory writes through to storage at once and appends at the end. A stored size of 3 shows
  // that the bad entry was not written back.
  const QStringList stored = storage().value(QStringLiteral("search-history")).toStringList();
  ASSERT_EQ(stored.size(), 3);
  // Numbered JSON keys the fields by number, here in the order exchange, id, name, product class.
  EXPECT_EQ(stored[2].toStdString(), R"({"1":"SHFE","2":"au2702","3":"黄金2702","4":"1"})");

  Registry::remove<QuotesSearchController>();  // a restart
  ASSERT_EQ(controller()->history().size(), 3u);
  // Clearing removes the key rather than storing an empty list, so the next controller starts
  // empty.
  Registry::find<QuotesSearchController>().clearHistory();
  EXPECT_FALSE(storage().contains(QStringLiteral("search-history")));
  Registry::remove<QuotesSearchController>();
  EXPECT_TRUE(controller()->history().empty());
}

TEST_F(QuotesSearchTest, ThePageShowsHistoryOrHitsAndHandsTheChoiceBack) {
  const auto au = instrument("au2702", "黄金2702");
  storage().setValue(QStringLiteral("search-history"),
                     QStringList{QString::fromStdString(gateway::toNumberedJson(au))});
  controller();
  Navigator nav;
  // A base page below the search page, so that closing the search page leaves a depth of 1.
  nav.push(new QWidget);
  nav.resize(1100, 700);
  nav.show();
  // Outer empty means the callback never ran, while inner empty means it ran without a choice.
  std::optional<std::optional<InstrumentCodeInfo>> chosen;
  showQuotesSearch(nav.top(), true, [&](const std::optional<InstrumentCodeInfo>& i) { chosen = i; });
  auto* page = qobject_cast<QuotesSearch*>(nav.top());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
  EXPECT_TRUE(page->showingHistory());
  ASSERT_EQ(page->historyButtons().size(), 1);
  EXPECT_EQ(page->historyButtons()[0]->text(), QStringLiteral("黄金2702"));

  page->queryField()->setText(QStringLiteral("rb"));
  EXPECT_FALSE(page->showingHistory());
  ASSERT_TRUE(waitUntil([&] { return !page->resultTiles().isEmpty(); }));
  for (auto* tile : page->resultTiles()) {
    // The tiles are bounded at a window width of 1100 and laid out in a row.
    EXPECT_LE(tile->width(), 500);
    EXPECT_LE(tile->height(), 64);
  }
  EXPECT_EQ(page->resultTiles()[0]->x(), 0);
  EXPECT_EQ(page->resultTiles()[1]->x(), page->resultTiles()[0]->width()) << "tiles side by side";
  // Emptied and typed again: the earlier hits show at once.
  page->queryField()->clear();
  EXPECT_TRUE(page->showingHistory());
  page->queryField()->setText(QStringLiteral("rb"));
  // No wait is needed: the hits kept for the same text show at once.
  EXPECT_FALSE(page->resultTiles().isEmpty());
  EXPECT_FALSE(page->noResults()->isVisible());

  // Choosing a history entry in selectable mode closes the page with it.
  page->queryField()->clear();
  QTest::mouseClick(page->historyButtons()[0], Qt::LeftButton);
  ASSERT_TRUE(chosen.has_value());
  ASSERT_TRUE(chosen->has_value());
  EXPECT_EQ((*chosen)->instrumentid(), "au2702");
  // The search page was popped when the choice was handed back.
  EXPECT_EQ(nav.depth(), 1);

  // Closed without a choice: none.
  chosen.reset();
  showQuotesSearch(nav.top(), true, [&](const std::optional<InstrumentCodeInfo>& i) { chosen = i; });
  // Popping the page without a choice still calls back, with an empty value.
  nav.pop();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_FALSE(chosen->has_value());
}

TEST_F(QuotesSearchTest, TypingStartsAtOnceWhenThePageOpens) {
  auto* c = controller();
  Navigator nav;
  nav.push(new QWidget);
  nav.resize(1100, 700);
  nav.show();
  nav.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&nav));
  showQuotesSearch(nav.top(), false, [](const std::optional<InstrumentCodeInfo>&) {});
  auto* page = qobject_cast<QuotesSearch*>(nav.top());
  ASSERT_NE(page, nullptr);
  // The focus arrives after the page is shown, hence the wait before typing.
  ASSERT_TRUE(waitUntil([&] { return page->queryField()->hasFocus(); }));
  QTest::keyClicks(nullptr, QStringLiteral("rb"));  // to whatever has the focus, as a keyboard does
  EXPECT_EQ(page->queryField()->text(), QStringLiteral("rb"));
  ASSERT_TRUE(waitUntil([&] { return c->lastQuery == "rb"; }));
}

TEST_F(QuotesSearchTest, BrowsingOpensTheInstrumentAndNotesIt) {
  auto* c = controller();
  std::vector<std::string> opened;
  // Swaps in a handler that records what would be opened. It is restored right after the click,
  // before any assertion can end the test early.
  auto previous = setOpenQuoteDetailHandler([&](QWidget*, const InstrumentCodeInfo& i,
                                                const std::vector<goproto::quant::quote_stat::TQuoteInfo>&, int panel) {
    opened.push_back(i.instrumentid());
    EXPECT_EQ(panel, 0);
  });
  QuotesSearch page;
  page.resize(800, 600);
  page.show();
  page.queryField()->setText(QStringLiteral("沪铜"));
  ASSERT_TRUE(waitUntil([&] { return !page.resultTiles().isEmpty(); }));
  SearchItem* tile = page.resultTiles()[0];
  // One click both opens the instrument with panel 0 and notes it in the history.
  QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
  setOpenQuoteDetailHandler(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], tile->instrument().instrumentid());
  ASSERT_EQ(c->history().size(), 1u);
  EXPECT_EQ(c->history()[0].instrumentid(), opened[0]);

  // No hits: no data.
  page.queryField()->setText(QStringLiteral("不存在的合约"));
  // The earlier hits stay until the new reply arrives, so the test waits for them to go.
  ASSERT_TRUE(waitUntil([&] { return page.resultTiles().isEmpty(); }));
  EXPECT_TRUE(page.noResults()->isVisible());
}

TEST_F(QuotesSearchTest, TheFavouriteButtonFollowsTheStore) {
  auto* store = startedStore();
  // The favourites must be loaded before a tile can reflect them.
  ASSERT_TRUE(finished(store->initFavorites()));
  const auto cu = instrument(mainContract("cu"), "沪铜");
  SearchItem tile(cu, [] {});
  tile.show();
  EXPECT_FALSE(tile.showsFavorite());
  EXPECT_EQ(tile.favoriteButton()->text(), QStringLiteral("自选"));
  QTest::mouseClick(tile.favoriteButton(), Qt::LeftButton);
  // The "favorite" property only changes once the store's update has been answered.
  ASSERT_TRUE(waitUntil([&] { return tile.favoriteButton()->property("favorite").toBool(); }));
  EXPECT_TRUE(store->isFavorite(cu.instrumentid()));
  QTest::mouseClick(tile.favoriteButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !tile.favoriteButton()->property("favorite").toBool(); }));
  EXPECT_FALSE(store->isFavorite(cu.instrumentid()));
}

TEST_F(QuotesSearchTest, ADoubleClickOnTheFavouriteButtonAddsOnce) {
  auto* store = startedStore();
  ASSERT_TRUE(finished(store->initFavorites()));
  const auto cu = instrument(mainContract("cu"), "沪铜");
  SearchItem tile(cu, [] {});
  tile.show();
  // The gateway holds its answer: the second click comes while the change is out.
  const auto update = gateway::cmd::UPDATE_USER_PORTFOLIO_REQ_CMD.number;
  // Each portfolio update is held 300 ms, so that the second click lands while the first change is
  // still out.
  gateway_->setFault(gateway::kSelectorAdmin, update, {.delay = std::chrono::milliseconds(300)});
  test::doubleClickAt(tile.favoriteButton());
  // The button is busy right after the double click, and the second click falls into that busy
  // time.
  EXPECT_TRUE(isBusy(tile.favoriteButton()));
  ASSERT_TRUE(waitUntil([&] { return !isBusy(tile.favoriteButton()); }, 10000));
  // The favourites as the gateway holds them now: added, not added and taken back.
  ASSERT_TRUE(finished(store->initFavorites()));
  EXPECT_TRUE(store->isFavorite(cu.instrumentid()));
  // Exactly one update request shows that the second click sent nothing.
  EXPECT_EQ(received(update), 1);
}

}  // namespace
}  // namespace velkan
