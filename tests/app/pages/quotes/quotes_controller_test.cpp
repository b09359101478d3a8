#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <set>

#include "framework/page.h"
#include "framework/poll.h"
#include "goproto/quant/quote_stat/quote_stat.pb.h"
#include "pages/quotes/quote_columns.h"
#include "quotes_fixture.h"
#include "utils/message_rules/records.h"

namespace velkan {
namespace {

using test::waitUntil;
namespace records = gateway::rules::records;
constexpr std::uint32_t kNewestBars = 4503, kBlockList = 5303, kBlockRows = 5305, kUpdateFavourites = 38007;

std::vector<std::string> ids(const std::vector<QuotesController::Row>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.instrumentid());
  return out;
}

class QuotesControllerTest : public test::QuotesFixture {
 protected:
  // The store with the quotes page's start: favourites shown and polled.
  QuotesController* shownStore() {
    auto* store = startedStore();
    store->setPollInterval(3'600'000);  // polls only when a test asks
    store->start(&page_);
    EXPECT_TRUE(waitUntil([&] { return store->rows().size() == 6 && store->bars.size() >= 5; }));
    return store;
  }
  QWidget page_;
};

TEST_F(QuotesControllerTest, LoadsTheBlockTreeOnceEvenFromRepeatedBlocks) {
  auto* store = startedStore();
  std::vector<std::string> tabs;
  for (const auto& b : store->blocks()) tabs.push_back(b.blockid());
  EXPECT_EQ(tabs, (std::vector<std::string>{"main", "commodity", "financial", "energy"}));
  ASSERT_EQ(store->childBlocks.at("commodity").size(), 5u);  // dce sent twice, kept once
  EXPECT_EQ(received(kBlockList), 1);
  // A second pass (as a second start would) adds nothing.
  store->initBlockList();
  ASSERT_TRUE(waitUntil([&] { return received(kBlockList) == 2; }));
  ASSERT_TRUE(finished(store->fetchFavorites()));  // a later reply: the block list has been read
  EXPECT_EQ(store->blocks().size(), 4u);
  EXPECT_EQ(store->childBlocks.at("commodity").size(), 5u);
  EXPECT_EQ(store->tab(), nullptr) << "no tabs before the page attaches";
}

TEST_F(QuotesControllerTest, FavouritesBecomeRowsEvenWithoutStatistics) {
  auto* store = shownStore();
  ASSERT_NE(store->tab(), nullptr);
  EXPECT_EQ(store->tab()->count(), 6);  // 自选, four blocks, 期权
  const auto rows = store->rows();
  EXPECT_EQ(rows.front().instrumentid(), mainContract("rb"));
  EXPECT_GT(rows.front().openinterest(), 0);
  // The last favourite was stored without statistics: a row from the favourite itself.
  const auto& bare = rows.back();
  EXPECT_EQ(bare.instrumentid(), mainContract("sc"));
  EXPECT_EQ(bare.exchangeid(), "INE");
  EXPECT_FALSE(bare.instrumentname().empty());
  EXPECT_EQ(bare.openinterest(), 0);
  EXPECT_EQ(store->items().size(), 6u);
  EXPECT_EQ(store->items()[5].instrumentid(), mainContract("sc"));
  EXPECT_TRUE(store->isFavorite(mainContract("au")));
  EXPECT_EQ(ids(store->savedRows), ids(rows));
}

TEST_F(QuotesControllerTest, TabsChooseTheListAndTheOptionsTabLeavesIt) {
  auto* store = shownStore();
  struct Case {
    int tab;
    std::string block;     // the block whose list shows
    std::string exchange;  // of every row
  };
  const Case cases[] = {
      {2, "shfe", "SHFE"},  // a block with children shows its first child
      {1, "main", ""},      // one without shows itself
      {3, "financial", "CFFEX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    auto listed = changes(store->rows);
    store->tab()->select(c.tab);
    ASSERT_TRUE(store->currentBlock());
    EXPECT_EQ(store->currentBlock()->blockid(), c.block);
    // The list before it leaves at once; its own comes with the reply.
    ASSERT_TRUE(waitUntil([&] { return *listed > 0 && !store->listLoading(); }));
    const auto asked = lastRequest<goproto::quant::quote_stat::GetInstrumentDailyStatReq>(kBlockRows);
    EXPECT_EQ(asked.blockid(), c.block);
    EXPECT_GT(store->rows().size(), 3u);
    for (const auto& row : store->rows()) {
      if (!c.exchange.empty()) {
        EXPECT_EQ(row.exchangeid(), c.exchange);
      }
    }
    EXPECT_EQ(store->items().size(), store->rows().size());
  }
  const auto before = ids(store->rows());
  const int requests = received(kBlockRows);
  store->tab()->select(store->tab()->count() - 1);  // 期权
  EXPECT_EQ(store->tabIndex, 5);
  EXPECT_EQ(ids(store->rows()), before);
  EXPECT_EQ(received(kBlockRows), requests);
  store->tab()->select(0);
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6; }));
}

TEST_F(QuotesControllerTest, AnOlderTabsLateListIsDropped) {
  auto* store = shownStore();
  gateway_->setFault(53, kBlockRows, {.delay = std::chrono::milliseconds(300), .times = 1});
  store->tab()->select(1);  // 主力合约: answered late
  store->tab()->select(3);  // 金融期货: answered at once
  ASSERT_TRUE(waitUntil([&] { return !store->rows().empty() && store->rows().front().exchangeid() == "CFFEX"; }));
  // A request that the gateway answers after the late one: once it is back, so is that one.
  gateway_->setFault(39, 38001, {.delay = std::chrono::milliseconds(600), .times = 1});
  ASSERT_TRUE(probe());
  for (const auto& row : store->rows()) EXPECT_EQ(row.exchangeid(), "CFFEX");
  EXPECT_EQ(store->currentBlock()->blockid(), "financial");
}

TEST_F(QuotesControllerTest, MergesBarsByTheirLastPrice) {
  auto* store = shownStore();
  const std::string rb = mainContract("rb");
  std::vector<std::vector<std::string>> moved;
  QObject::connect(store, &QuotesController::barsMoved, store,
                   [&](const std::vector<std::string>& list) { moved.push_back(list); });
  const double first = store->bars.at(rb).close();
  struct Step {
    const char* name;
    std::function<void(local_gateway::sim::Quote&)> change;
    bool stored;
  };
  const Step steps[] = {
      {"the same Close with more volume is kept", [&](auto& q) { q.last = first; }, false},
      {"another Close is stored", [&](auto& q) { q.last = first + 5; }, true},
      {"a Close that is not a number is stored", [](auto& q) { q.last = std::nan(""); }, true},
      {"and again, never equal to itself", [](auto& q) { q.last = std::nan(""); }, true},
  };
  double volume = store->bars.at(rb).volume();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    market().clearOverrides();
    market().setOverride(rb, s.change);
    market().clock().advance(60'000);  // volume trades on
    moved.clear();
    ASSERT_TRUE(finished(store->fetchBars()));
    const auto& bar = store->bars.at(rb);
    bool named = false;
    for (const auto& list : moved) named = named || std::find(list.begin(), list.end(), rb) != list.end();
    EXPECT_EQ(named, s.stored);
    if (s.stored) {
      EXPECT_GT(bar.volume(), volume);
      volume = bar.volume();
    } else {
      EXPECT_EQ(bar.volume(), volume);
      EXPECT_EQ(bar.close(), first);
    }
  }
}

TEST_F(QuotesControllerTest, FavouritesChangeThroughTheGatewayAndAFailureRestores) {
  auto* store = shownStore();
  QSignalSpy changed(store, &QuotesController::changed);
  goproto::quant::admin::InstrumentCodeInfo cu;
  cu.set_exchangeid("SHFE");
  cu.set_instrumentid(mainContract("cu"));
  cu.set_instrumentname("沪铜");

  ASSERT_TRUE(finished(store->addFavorite(cu)));
  const auto sent = lastRequest<goproto::quant::admin::UpdateUserPortfolioReq>(kUpdateFavourites);
  EXPECT_EQ(sent.info().version(), 1);
  EXPECT_EQ(sent.info().infolist_size(), 7);
  EXPECT_EQ(sent.userid(), 0) << "no user controller here: UserID unset";
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 7 && !changed.isEmpty(); }));
  EXPECT_EQ(store->portfolioData->version(), 2);
  EXPECT_TRUE(store->isFavorite(cu.instrumentid()));

  // Already a favourite: nothing is sent.
  const int updates = received(kUpdateFavourites);
  ASSERT_TRUE(finished(store->addFavorite(cu)));
  EXPECT_EQ(received(kUpdateFavourites), updates);

  ASSERT_TRUE(finished(store->removeFavorite(cu)));
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6 && !store->isFavorite(cu.instrumentid()); }));
  EXPECT_EQ(store->portfolioData->version(), 3);

  // Someone else changed the list: the stale version is refused, and the store takes the
  // gateway's list and version, so that adding again goes through.
  auto elsewhere = favourites().read(gateway_->sessions().demoUserId());
  elsewhere.mutable_infolist()->DeleteSubrange(0, 1);
  ASSERT_TRUE(favourites().write(gateway_->sessions().demoUserId(), elsewhere));
  bool failed = false;
  store->addFavorite(cu).fail([&](const gateway::GatewayError&) { failed = true; });
  ASSERT_TRUE(waitUntil([&] { return failed; }));
  EXPECT_EQ(host_->toasts.size(), 1u) << "the refusal is shown";
  ASSERT_TRUE(waitUntil([&] { return store->portfolioData->version() == 4 && store->rows().size() == 5; }));
  EXPECT_FALSE(records::isFavourite(*store->portfolioData, cu.instrumentid())) << "the refused entry is gone";
  ASSERT_TRUE(finished(store->addFavorite(cu)));
  ASSERT_TRUE(waitUntil([&] { return store->isFavorite(cu.instrumentid()); }));

  ASSERT_TRUE(waitUntil([&] { return store->portfolioData->version() == 5; }));

  // The gateway applied a change whose reply was lost: list and version are the gateway's.
  gateway_->setFault(39, kUpdateFavourites, {.innerError = "超时", .times = 1});
  store->removeFavorite(cu);
  ASSERT_TRUE(waitUntil([&] { return store->portfolioData->version() == 6 && !store->isFavorite(cu.instrumentid()); }));
  ASSERT_TRUE(finished(store->addFavorite(cu)));
  ASSERT_TRUE(waitUntil([&] { return store->portfolioData->version() == 7 && store->isFavorite(cu.instrumentid()); }));
}

TEST_F(QuotesControllerTest, NothingChangesBeforeTheFavouritesWereRead) {
  QuotesController store;  // not started: nothing read
  goproto::quant::admin::InstrumentCodeInfo rb;
  rb.set_instrumentid(mainContract("rb"));
  EXPECT_TRUE(finished(store.addFavorite(rb)));
  EXPECT_TRUE(finished(store.removeFavorite(rb)));
  EXPECT_EQ(received(kUpdateFavourites), 0);
  EXPECT_FALSE(store.portfolioData);
}

TEST_F(QuotesControllerTest, SortsOncePerTapWithPricesNotKnownLastEitherWay) {
  auto* store = shownStore();
  const std::string rb = mainContract("rb"), sc = mainContract("sc");
  store->bars[rb].set_close(std::nan(""));
  store->bars.erase(sc);  // no bar: no last price
  const auto lastTwo = [&] {
    const auto& rows = store->rows();
    return std::set<std::string>{rows[rows.size() - 2].instrumentid(), rows.back().instrumentid()};
  };
  const std::set<std::string> unknown{rb, sc};
  const int latest = 0;  // 最新
  store->sort(latest);
  EXPECT_EQ(store->sortColumn(), latest);
  EXPECT_FALSE(store->ascending());
  // The known prices, in the order the rows show them.
  const auto prices = [&] {
    std::vector<double> out;
    for (const auto& r : store->rows())
      if (r.instrumentid() != rb && r.instrumentid() != sc) out.push_back(store->bars.at(r.instrumentid()).close());
    return out;
  };
  const auto descending = prices();
  EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend())) << "the dearest first";
  EXPECT_EQ(lastTwo(), unknown);
  const auto items = store->items();
  store->sort(latest);
  EXPECT_TRUE(store->ascending());
  const auto ascending = prices();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end())) << "the cheapest first";
  EXPECT_EQ(lastTwo(), unknown);
  EXPECT_EQ(store->items()[0].instrumentid(), items[0].instrumentid()) << "the polled items keep their order";
  // Another column starts descending; the list is in its order, largest first.
  const int volume = 3;  // 成交量
  store->sort(volume);
  EXPECT_EQ(store->sortColumn(), volume);
  EXPECT_FALSE(store->ascending());
  const auto& sorted = store->rows();
  for (std::size_t k = 1; k + 1 < sorted.size(); ++k) {
    auto v = [&](std::size_t i) {
      auto it = store->bars.find(sorted[i].instrumentid());
      return it == store->bars.end() ? 0.0 : it->second.volume();
    };
    EXPECT_GE(v(k - 1), v(k));
  }
  // A later poll does not reorder.
  const auto order = ids(store->rows());
  market().clock().advance(60'000);
  ASSERT_TRUE(finished(store->fetchBars()));
  EXPECT_EQ(ids(store->rows()), order);
  // Choosing a block clears the sort; loading the favourites does not.
  store->tab()->select(1);
  ASSERT_TRUE(waitUntil([&] { return store->currentBlock().has_value(); }));
  EXPECT_FALSE(store->sortColumn());
  store->sort(volume);
  store->tab()->select(0);
  ASSERT_TRUE(waitUntil([&] { return store->rows().size() == 6; }));
  EXPECT_EQ(store->sortColumn(), volume);
}

TEST_F(QuotesControllerTest, TheDetailPagesListIsPutBackEvenWhenEmpty) {
  auto* store = shownStore();
  const auto favourites = ids(store->rows());
  struct Case {
    const char* name;
    std::string block;
    bool fails;
    std::size_t rowsWhileShown;  // 0: none
  };
  const Case cases[] = {
      {"a related block", "dce", false, 1},
      {"no related block", "", false, 0},
      {"a failed list", "dce", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fails) gateway_->setFault(53, kBlockRows, {.innerError = "无数据", .times = 1});
    auto call = store->tmpUpdateItems(c.block);
    ASSERT_TRUE(finished(call));
    if (c.rowsWhileShown) {
      EXPECT_GT(store->rows().size(), c.rowsWhileShown);
      EXPECT_EQ(store->rows().front().exchangeid(), "DCE");
    } else {
      EXPECT_TRUE(store->rows().empty());
      EXPECT_TRUE(store->items().empty());
    }
    store->restoreItems();
    EXPECT_EQ(ids(store->rows()), favourites);
    EXPECT_EQ(store->items().size(), favourites.size());
  }
  EXPECT_TRUE(host_->toasts.empty()) << "the related list is quiet";

  // The list before was empty: the empty list comes back.
  store->rows.update([](auto& rows) { rows.clear(); });
  store->items.update([](auto& items) { items.clear(); });
  ASSERT_TRUE(finished(store->tmpUpdateItems("dce")));
  EXPECT_FALSE(store->rows().empty());
  store->restoreItems();
  EXPECT_TRUE(store->rows().empty());
  EXPECT_TRUE(store->items().empty());
  // Nothing saved: nothing to put back.
  ASSERT_TRUE(finished(store->initFavorites()));
  EXPECT_EQ(store->rows().size(), 6u);
  store->restoreItems();
  EXPECT_EQ(store->rows().size(), 6u);
}

// Favourites read for another page (order entry's picker when it opens, a star on a detail page)
// change the favourites alone: the block on show, or the related list a detail page borrowed,
// stays, and what comes back when the detail page goes is the list from before it.
TEST_F(QuotesControllerTest, FavouritesReadForAnotherPageLeaveTheShownListAlone) {
  auto* store = shownStore();
  const auto favourites = ids(store->rows());
  goproto::quant::admin::InstrumentCodeInfo cu;
  cu.set_exchangeid("SHFE");
  cu.set_instrumentid(mainContract("cu"));
  cu.set_instrumentname("沪铜");
  struct Case {
    const char* name;
    int tab;    // selected on the quotes page
    bool star;  // else order entry reads the favourites
  };
  const Case cases[] = {{"order entry over a block's list", 3, false}, {"a star over the favourites", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->tab()->select(c.tab);
    ASSERT_TRUE(waitUntil([&] { return (ids(store->rows()) == favourites) == (c.tab == 0); }));
    const auto shown = ids(store->rows());
    if (!c.star) {
      // Order entry opens before the detail page has borrowed the list...
      ASSERT_TRUE(finished(store->initFavorites()));
      EXPECT_EQ(ids(store->rows()), shown) << "the block's list stays";
    }
    ASSERT_TRUE(finished(store->tmpUpdateItems("dce")));
    const auto related = ids(store->rows());
    ASSERT_NE(related, shown);
    // ...and again while it has.
    ASSERT_TRUE(finished(c.star ? store->addFavorite(cu) : store->initFavorites()));
    // The star's change is read back from the gateway.
    ASSERT_TRUE(waitUntil([&] { return !c.star || store->savedRows.size() == favourites.size() + 1; }));
    EXPECT_EQ(ids(store->rows()), related) << "the related list stays";
    store->restoreItems();
    auto expected = shown;
    if (c.star) expected.push_back(cu.instrumentid());
    EXPECT_EQ(ids(store->rows()), expected);
    EXPECT_EQ(store->items().size(), expected.size());
  }
}

TEST_F(QuotesControllerTest, TwoListsKeepOnePollAndOneRequestPerTick) {
  auto* store = startedStore();
  store->setPollInterval(50);
  // Two lists of the store on screen at once (the quotes page's and a detail page's related tab).
  QWidget first;
  QWidget second;
  for (QWidget* list : {&first, &second}) {
    hold(list, store);
    list->show();
  }
  EXPECT_EQ(store->findChildren<Poll*>().size(), 1);
  const int before = received(kNewestBars);
  QSignalSpy ticks(store->barPoll(), &Poll::ran);
  ASSERT_TRUE(waitUntil([&] { return ticks.count() >= 4; }));
  const int polls = ticks.count();
  ASSERT_TRUE(waitUntil([&] { return received(kNewestBars) - before >= polls; }));
  EXPECT_LE(received(kNewestBars) - before, ticks.count()) << "one request per tick";
  first.hide();
  EXPECT_TRUE(store->barPoll()->active()) << "one list still shows";
  second.hide();
  EXPECT_FALSE(store->barPoll()->active()) << "no list of the store on screen";
  second.show();
  EXPECT_TRUE(store->barPoll()->active());
  EXPECT_EQ(store->findChildren<Poll*>().size(), 1);
}

TEST_F(QuotesControllerTest, PollsEveryTwoSeconds) {
  auto* store = startedStore();
  QWidget list;
  hold(&list, store);
  list.show();
  EXPECT_EQ(store->barPoll()->interval(), 2000);
  const int before = received(kNewestBars);
  QSignalSpy ticks(store->barPoll(), &Poll::ran);
  ASSERT_TRUE(ticks.wait(5000));
  ASSERT_TRUE(waitUntil([&] { return received(kNewestBars) > before; }));
}

TEST_F(QuotesControllerTest, ALateBarReplyDoesNotGoBackInTime) {
  auto* store = shownStore();
  const std::string rb = mainContract("rb");
  gateway_->setFault(45, kNewestBars, {.delay = std::chrono::milliseconds(300), .times = 1});
  auto late = store->fetchBars();     // asked first, answered last
  market().clock().advance(120'000);  // the second poll sees later prices
  market().setOverride(rb, [](auto& q) { q.last = 1; });
  ASSERT_TRUE(finished(store->fetchBars()));
  EXPECT_EQ(store->bars.at(rb).close(), 1);
  market().clearOverrides();
  ASSERT_TRUE(finished(late));
  EXPECT_EQ(store->bars.at(rb).close(), 1) << "the older reply was dropped";
}

}  // namespace
}  // namespace velkan
