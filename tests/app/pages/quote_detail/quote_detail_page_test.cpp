#include "pages/quote_detail/quote_detail_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "command/admin_commands.h"
#include "command/quote_commands.h"
#include "command/wire.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "gateway_outage.h"
#include "grpc/grpc_request.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/instrument_info.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/panels.h"
#include "pages/quote_detail/target_instrument_info.h"
#include "pages/quotes/quotes_controller.h"
#include "quote_detail_fixture.h"
#include "sim_instruments.h"
#include "user_input.h"
#include "utils/message_rules/admin_market.h"
#include "widgets/busy_button.h"
#include "widgets/draggable_sheet.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/wheel_focus.h"

namespace velkan::test {
namespace {

using goproto::quant::admin::InstrumentCodeInfo;
using goproto::quant::quote_stat::TQuoteInfo;

class QuoteDetailPageTest : public QuoteDetailFixture {
 protected:
  void SetUp() override {
    QuoteDetailFixture::SetUp();
    previous_ = setOpenQuoteDetailHandler(&openQuoteDetailPage);
    store_ = Registry::put(std::make_unique<QuotesController>());
    nav_ = std::make_unique<Navigator>();
    nav_->push(new Page);  // the page the user came from
    nav_->resize(800, 900);
    nav_->show();
  }
  void TearDown() override {
    nav_.reset();
    setOpenQuoteDetailHandler(previous_);
    QuoteDetailFixture::TearDown();
  }

  // Whether the gateway holds the instrument among the user's favourites.
  bool storedAsFavourite(const std::string& instrumentId) {
    const auto list =
        gateway_.service<local_gateway::MarketService>().favourites().read(gateway_.sessions().demoUserId());
    for (const auto& p : list.infolist())
      if (p.instrumentid() == instrumentId) return true;
    return false;
  }
  // The first `n` calls on a soybean meal contract, as the option board lists them.
  std::vector<TQuoteInfo> callSide(int n) { return test::callSide(market(), "m", n); }
  // An option of the board, as the board opens it.
  static InstrumentCodeInfo codeOfOption(const TQuoteInfo& option) {
    InstrumentCodeInfo code;
    code.set_exchangeid(option.exchangeid());
    code.set_instrumentid(option.instrumentid());
    code.set_instrumentname(option.instrumentname());
    return code;
  }
  QuoteDetailPage* open(const InstrumentCodeInfo& code, const std::vector<TQuoteInfo>& options = {},
                        int panelIndex = 0) {
    openQuoteDetail(nav_->top(), code, options, panelIndex);
    auto* page = qobject_cast<QuoteDetailPage*>(nav_->top());
    EXPECT_TRUE(page);
    return page;
  }
  static QStringList tabTitles(const QuoteDetailPage* page) {
    QStringList titles;
    for (int i = 0; i < page->contentTabs()->count(); ++i) titles << page->contentTabs()->tabText(i);
    return titles;
  }

  OpenQuoteDetailHandler previous_;
  QuotesController* store_ = nullptr;
  std::unique_ptr<Navigator> nav_;
};

TEST_F(QuoteDetailPageTest, FromTheListFourTabsNoArrowsAndTheLoadedName) {
  const auto& future = mainContract("rb");
  InstrumentCodeInfo code = codeOf(future);
  code.set_instrumentname("");  // the loaded record names it
  auto* page = open(code);
  ASSERT_TRUE(page);
  EXPECT_EQ(tabTitles(page), (QStringList{"概览", "成交", "关联", "资料"}));
  EXPECT_FALSE(page->prevButton());
  EXPECT_FALSE(page->nextButton());
  EXPECT_EQ(page->codeLabel()->text().toStdString(), future.instrumentId);
  ASSERT_TRUE(waitUntil([&] { return page->nameLabel()->text().toStdString() == future.name; }));
  EXPECT_FALSE(page->controller()->currentOption());
  EXPECT_FALSE(page->strip());  // a future has no underlying strip
  EXPECT_TRUE(Registry::isRegistered<QuoteDetailController>());
  // A second open switches this page instead of pushing another.
  const auto& other = mainContract("cu");
  openQuoteDetail(page, codeOf(other));
  EXPECT_EQ(nav_->top(), page);
  EXPECT_EQ(page->chart()->instrumentId(), other.instrumentId);
  ASSERT_TRUE(waitUntil([&] { return page->codeLabel()->text().toStdString() == other.instrumentId; }));
}

TEST_F(QuoteDetailPageTest, FromTheOptionBoardStepsThroughTheSide) {
  const auto side = callSide(5);
  ASSERT_EQ(side.size(), 5u);
  auto* page = open(codeOfOption(side[2]), side);
  ASSERT_TRUE(page);
  EXPECT_EQ(tabTitles(page), (QStringList{"概览", "成交", "资料"}));
  ASSERT_TRUE(page->prevButton() && page->nextButton());
  ASSERT_TRUE(waitUntil([&] { return page->controller()->currentOption().has_value(); }));
  EXPECT_EQ(page->controller()->currentOption()->instrumentid(), side[2].instrumentid());
  // The underlying strip stands from the start; the option's record names its underlying.
  ASSERT_TRUE(page->strip() && page->strip()->isVisible());
  EXPECT_TRUE(waitUntil([&] { return page->strip()->underlying().instrumentid() == firstCall("m").underlyingId; }))
      << page->strip()->underlying().instrumentid();

  struct Step {
    bool next;
    std::size_t expected;
  };
  for (const Step& s : {Step{true, 3}, Step{true, 4}, Step{true, 0}, Step{false, 4}, Step{false, 3}}) {
    press(s.next ? page->nextButton() : page->prevButton());
    EXPECT_EQ(page->currentInstrument().instrumentid(), side[s.expected].instrumentid());
    EXPECT_EQ(page->controller()->currentOption()->instrumentid(), side[s.expected].instrumentid());
    EXPECT_EQ(page->chart()->instrumentId(), side[s.expected].instrumentid());
  }
}

TEST_F(QuoteDetailPageTest, OneOptionAndAnInstrumentOutsideTheSide) {
  const auto side = callSide(4);
  {
    auto* page = open(codeOf(mainContract("m")), {side[0]});
    press(page->nextButton());
    EXPECT_EQ(page->currentInstrument().instrumentid(), side[0].instrumentid());
    press(page->prevButton());
    EXPECT_EQ(page->currentInstrument().instrumentid(), side[0].instrumentid());
    page->back();
    flushDeletes();  // the popped page goes
    ASSERT_FALSE(Registry::isRegistered<QuoteDetailController>());
  }
  // Not in the list: previous gives the entry before the last.
  auto* page = open(codeOf(mainContract("m")), side);
  QCoreApplication::processEvents();  // past the first frame
  EXPECT_FALSE(page->controller()->currentOption());
  press(page->prevButton());
  EXPECT_EQ(page->currentInstrument().instrumentid(), side[2].instrumentid());
}

TEST_F(QuoteDetailPageTest, PanelIndexOpensTheSheetWhenNarrowAndTheSidePaneWhenWide) {
  const auto& future = mainContract("rb");
  auto* narrow = open(codeOf(future), {}, 1);
  ASSERT_TRUE(waitUntil([&] { return narrow->sheet() != nullptr; }));
  auto* panels = narrow->sheet()->findChild<Panels*>();
  ASSERT_TRUE(panels);
  EXPECT_EQ(panels->currentIndex(), 1);
  EXPECT_FALSE(narrow->sidePanels());
  EXPECT_TRUE(narrow->bottomBarAway());
  // Back closes the sheet first; the bar slides back.
  narrow->back();
  EXPECT_EQ(nav_->top(), narrow);
  EXPECT_FALSE(narrow->sheet());
  EXPECT_FALSE(narrow->bottomBarAway());
  narrow->back();
  flushDeletes();  // the popped page goes
  ASSERT_FALSE(Registry::isRegistered<QuoteDetailController>());

  nav_->resize(1400, 900);
  auto* wide = open(codeOf(future), {}, 1);
  ASSERT_TRUE(waitUntil([&] { return wide->sidePanels() != nullptr; }));
  EXPECT_EQ(wide->sidePanels()->currentIndex(), 1);
  QCoreApplication::processEvents();  // past the first frame
  EXPECT_FALSE(wide->sheet());
  EXPECT_FALSE(wide->bottomBar());
}

// What the tester says comes in the window's top right corner, where the side pane's tabs are:
// every tab stays free to press while the toasts are up.
TEST_F(QuoteDetailPageTest, ToastsLeaveThePanelTabsFree) {
  // The window holds the navigator and the toasts over it, as the app's does.
  QWidget window;
  window.resize(1400, 900);
  nav_->setParent(&window);
  nav_->resize(window.size());
  window.show();
  setRootWindow(&window);
  auto* page = open(codeOf(mainContract("rb")), {}, 2);
  ASSERT_TRUE(waitUntil([&] { return page->sidePanels() && page->sidePanels()->currentView(); }));
  QTabBar* tabs = page->sidePanels()->tabBar();
  warningMessage(QStringLiteral("收益明细文件读取失败，已显示 12 条"));
  errorMessage(QStringLiteral("请求超时"));
  for (int i : {0, 1, 3, 2}) {
    SCOPED_TRACE(tabs->tabText(i).toStdString());
    test::press(tabs, tabs->tabRect(i).center());
    EXPECT_EQ(tabs->currentIndex(), i) << "the press did not reach the tab";
  }
  for (Toast* t : openToasts()) t->dismiss();
  setRootWindow(nullptr);
  nav_->setParent(nullptr);
}

// The panels move between the side pane and the sheet with what they hold when the window
// crosses the width limit: a page opened inside a panel, and what was typed there.
TEST_F(QuoteDetailPageTest, ThePanelsKeepTheirPagesAcrossTheWidthLimit) {
  quote_detail::setPanelFactory(quote_detail::Panel::strategy, [](const quote_detail::PanelOptions&, QWidget* parent) {
    return new NestedNavigator(new QLabel(QStringLiteral("list")), std::nullopt, parent);
  });
  nav_->resize(1400, 900);
  auto* page = open(codeOf(mainContract("rb")), {}, 1);
  // The side pane's panel is made once the page has shown.
  ASSERT_TRUE(waitUntil([&] { return page->sidePanels() && page->sidePanels()->currentView(); }));
  Panels* panels = page->sidePanels();
  auto* inner = panels->findChild<NestedNavigator*>();
  ASSERT_TRUE(inner);
  auto* form = new QLineEdit;
  to(inner->child(), form);
  form->setText(QStringLiteral("半填的表单"));

  nav_->resize(800, 900);
  test::processPending();
  ASSERT_TRUE(page->sheet()) << "the panel in use goes on in the sheet";
  ASSERT_EQ(page->sheet()->findChild<Panels*>(), panels);
  EXPECT_EQ(inner->navigator()->top(), form);
  EXPECT_TRUE(form->isVisible());

  nav_->resize(1400, 900);
  test::processPending();
  EXPECT_FALSE(page->sheet());
  EXPECT_EQ(page->sidePanels(), panels);
  EXPECT_EQ(form->text(), QStringLiteral("半填的表单"));
  EXPECT_TRUE(form->isVisible());
  quote_detail::resetSeams();
}

// Opened from a page that shows no list of the store (智选), the detail page's 关联 list has the
// store poll the block's quotes; once the page is gone nothing polls them any more.
TEST_F(QuoteDetailPageTest, TheStoreStopsPollingWhenTheDetailPageGoes) {
  constexpr auto kBars = gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number;
  store_->setPollInterval(50);
  auto* page = open(codeOf(mainContract("rb")));
  page->contentTabs()->setCurrentIndex(2);
  ASSERT_EQ(page->contentTabs()->tabText(2), QStringLiteral("关联"));
  const int opened = received(kBars);
  ASSERT_TRUE(waitUntil([&] { return received(kBars) > opened + 1; }, 10000)) << "the list on show is polled";

  nav_->pop();
  flushDeletes();
  // Time told by a clock of the store's rhythm: a request sent just before the page went has
  // reached the gateway within a few of its ticks.
  int ticks = 0;
  QTimer clock;
  clock.callOnTimeout([&] { ++ticks; });
  clock.start(50);
  ASSERT_TRUE(waitUntil([&] { return ticks >= 4; }));
  const int closed = received(kBars);
  ASSERT_TRUE(waitUntil([&] { return ticks >= 14; }));
  EXPECT_EQ(received(kBars), closed);
}

// What one paint of the page's chart or of the underlying strip's figures showed.
struct StripPaint {
  int chartY = -1;       // the chart's top in the window (-1: a paint of a figure)
  bool strip = false;    // the strip stood over the chart
  QString figure;        // the figure painted
  bool clipped = false;  // it was drawn narrower than its text
};

// Records every paint of the chart view and of the strip's price and change.
class StripPaints : public QObject {
 public:
  StripPaints(QuoteDetailPage* page, QWidget* chart) : page_(page), chart_(chart) {
    chart->installEventFilter(this);
    qApp->installEventFilter(this);
  }
  ~StripPaints() override { qApp->removeEventFilter(this); }
  std::vector<StripPaint> paints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    TargetInstrumentInfo* strip = page_ ? page_->strip() : nullptr;
    if (watched == chart_) {
      paints.push_back({chart_->mapTo(chart_->window(), QPoint(0, 0)).y(), strip && strip->isVisible()});
    } else if (strip && (watched == strip->priceLabel() || watched == strip->changeLabel())) {
      auto* label = static_cast<QLabel*>(watched);
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      paints.push_back({-1, true, label->text(), label->contentsRect().width() < needed});
    }
    return false;
  }

 private:
  QPointer<QuoteDetailPage> page_;
  QPointer<QWidget> chart_;
};

// An option's page opened from the option board stands as it ends from its first frame: the
// underlying strip has its place over the chart at once, its figures "--" until the underlying's
// bar comes, so neither the option's records nor that bar move the chart down; and the strip's
// figures are always drawn whole, never cut to their first characters.
TEST_F(QuoteDetailPageTest, AnOptionsPageStandsWithItsUnderlyingStripFromTheFirstFrame) {
  using namespace std::chrono_literals;
  const auto side = callSide(3);
  ASSERT_EQ(side.size(), 3u);
  // The records and the bars come a while after the page, as over a real network.
  const auto late = [&](auto command) { gateway_.setFault(command.defaultSelector, command.number, {.delay = 300ms}); };
  late(gateway::cmd::INSTRUMENTINFO_LIST_REQ);
  late(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
  showExposed(nav_.get());
  auto* page = open(codeOfOption(side[0]), side);
  ASSERT_TRUE(page);
  auto* chart = page->findChild<QWidget*>(QStringLiteral("placeholderChart"));
  ASSERT_TRUE(chart);
  StripPaints log(page, chart);
  // The window draws all the while, as a live chart keeps it drawing: a frame is always due when
  // an answer comes.
  QTimer frames;
  frames.callOnTimeout([&] { nav_->update(); });
  frames.start(2);
  ASSERT_TRUE(waitUntil([&] { return page->strip() && page->strip()->bar().has_value(); }, 20000));
  test::processPending();
  const std::size_t before = log.paints.size();
  nav_->update();
  ASSERT_TRUE(waitUntil([&] { return log.paints.size() > before; }));
  // A step to the next option of the side keeps the strip where it is too.
  press(page->nextButton());
  ASSERT_TRUE(waitUntil([&] { return page->controller()->underlying().has_value(); }, 20000));
  test::processPending();
  nav_->update();
  test::processPending();

  std::vector<int> ys;
  for (const StripPaint& p : log.paints) {
    if (p.chartY >= 0) {
      EXPECT_TRUE(p.strip) << "the chart painted without the strip over it at " << p.chartY;
      if (ys.empty() || ys.back() != p.chartY) ys.push_back(p.chartY);
    } else {
      EXPECT_FALSE(p.clipped) << "the figure " << p.figure.toStdString() << " was drawn cut";
    }
  }
  ASSERT_FALSE(ys.empty());
  EXPECT_EQ(ys.size(), 1u) << "the chart moved from " << ys.front() << " to " << ys.back();
  EXPECT_NE(page->strip()->priceLabel()->text(), QStringLiteral("--"));
}

std::vector<std::string> idsOf(const std::vector<goproto::quant::quote::InstrumentItem>& items) {
  std::vector<std::string> ids;
  for (const auto& i : items) ids.push_back(i.instrumentid());
  return ids;
}

TEST_F(QuoteDetailPageTest, BackRestoresTheQuoteListsAndRemovesTheControllers) {
  const auto before = idsOf(store_->items());
  auto* page = open(codeOf(mainContract("rb")));
  // The store polls the block of the instrument for the related tab; its first poll can wait behind
  // the page's other loads on a busy machine.
  ASSERT_TRUE(waitUntil([&] { return !store_->items().empty() && idsOf(store_->items()) != before; }, 30000));
  page->back();
  EXPECT_EQ(nav_->depth(), 1);
  EXPECT_EQ(idsOf(store_->items()), before);
  flushDeletes();  // the popped page goes
  ASSERT_FALSE(Registry::isRegistered<QuoteDetailController>());
  EXPECT_FALSE(Registry::isRegistered<QuoteChart>());
}

// Whichever way the page goes, not only by its own back button, the store's lists come back.
TEST_F(QuoteDetailPageTest, EveryWayOutOfThePagePutsTheQuoteListsBack) {
  struct Case {
    const char* name;
    std::function<void(Navigator&)> close;
  };
  const Case cases[] = {
      {"its navigator pops it", [](Navigator& nav) { nav.pop(); }},
      {"its tab goes (another tab, a logout)", [](Navigator& nav) { nav.replaceAll(new Page); }},
  };
  const auto before = idsOf(store_->items());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(codeOf(mainContract("rb")));
    ASSERT_TRUE(waitUntil([&] { return !store_->items().empty() && idsOf(store_->items()) != before; }, 30000));
    c.close(*nav_);
    flushDeletes();
    ASSERT_FALSE(Registry::isRegistered<QuoteDetailController>());
    EXPECT_EQ(idsOf(store_->items()), before);
  }
}

TEST_F(QuoteDetailPageTest, PageThatDoesNotOwnItsControllersLeavesThemRegistered) {
  const auto& future = mainContract("rb");
  nav_->push(new QuoteDetailPage(codeOf(future), {}, false, 0));
  nav_->pop();
  flushDeletes();
  EXPECT_TRUE(Registry::isRegistered<QuoteDetailController>());
  EXPECT_TRUE(Registry::isRegistered<QuoteChart>());
}

// The star shows the change as soon as the gateway stored it, and a press then acts on what it
// shows: also while the favourites are still being read back after the change.
TEST_F(QuoteDetailPageTest, StarAddsAndRemovesTheFavourite) {
  const auto& future = mainContract("jm");
  const auto read = gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD;
  for (const bool readBackLate : {false, true}) {
    SCOPED_TRACE(readBackLate ? "the favourites read back late" : "the favourites read back at once");
    auto* page = open(codeOf(future));
    ASSERT_TRUE(waitUntil([&] { return store_->portfolioData.has_value(); }));
    const auto stored = [&] { return storedAsFavourite(future.instrumentId); };
    const bool was = stored();
    if (readBackLate) gateway_.setFault(read.defaultSelector, read.number, {.delay = std::chrono::seconds(600)});
    for (const bool want : {!was, was}) {
      press(page->favoriteButton());
      ASSERT_TRUE(waitUntil([&] { return stored() == want && !isBusy(page->favoriteButton()); }))
          << "the change is stored";
      processPending();
      EXPECT_EQ(page->favoriteButton()->property("favourite").toBool(), want) << "the star shows what is stored";
    }
    gateway_.clearFaults();
    nav_->pop();
    flushDeletes();
  }
}

// A read of the favourites that left before a change and is answered after it brings the list of
// before: the star keeps showing, and acting on, what the gateway stored.
TEST_F(QuoteDetailPageTest, AFavouritesReadOlderThanAChangeDoesNotUndoIt) {
  const auto read = gateway::cmd::GET_USER_PORTFOLIO_REQ_CMD;
  // Once armed, the next read is read at once and answered when the test lets it go.
  struct Hold {
    std::mutex mutex;
    std::condition_variable opened;
    bool armed = false, taken = false, open = false, answered = false;
  };
  const auto hold = std::make_shared<Hold>();
  const local_gateway::Handler* served =
      gateway_.service<local_gateway::MarketService>().handlers().find(read.defaultSelector, read.number);
  ASSERT_TRUE(served);
  const local_gateway::Handler own = *served;
  gateway_.handlers().add(read.defaultSelector, read.number, [own, hold](const local_gateway::CallInfo& call) {
    local_gateway::HandlerResult answer = own(call);
    std::unique_lock lock(hold->mutex);
    if (!hold->armed || hold->taken) return answer;
    hold->taken = true;
    hold->opened.wait(lock, [&] { return hold->open; });
    hold->answered = true;
    return answer;
  });
  const auto held = [&](bool Hold::*flag) {
    std::lock_guard lock(hold->mutex);
    return hold.get()->*flag;
  };
  const auto letGo = [&] {
    {
      std::lock_guard lock(hold->mutex);
      hold->open = true;
    }
    hold->opened.notify_all();
  };
  const auto releaseAtEnd = qScopeGuard(letGo);

  const auto& future = mainContract("jm");
  auto* page = open(codeOf(future));
  ASSERT_TRUE(waitUntil([&] { return store_->portfolioData.has_value() && page->favoriteButton()->isEnabled(); }));
  const auto stored = [&] { return storedAsFavourite(future.instrumentId); };
  const bool was = stored();
  {
    std::lock_guard lock(hold->mutex);
    hold->armed = true;
  }
  store_->fetchFavorites();  // a refresh of the favourites on its way, as another page asks for one
  ASSERT_TRUE(waitUntil([&] { return held(&Hold::taken); }));

  press(page->favoriteButton());
  ASSERT_TRUE(waitUntil([&] { return stored() != was && !isBusy(page->favoriteButton()); })) << "the change is stored";
  letGo();
  ASSERT_TRUE(waitUntil([&] { return held(&Hold::answered); }));
  // A call that leaves now is answered after the read of before has come back on the same channel.
  bool after = false;
  gateway::grpcRequest(read, gateway::rules::admin::portfolioRequest(gateway_.sessions().demoUserId()), {})
      .finally([&] { after = true; });
  ASSERT_TRUE(waitUntil([&] { return after; }));
  processPending();
  EXPECT_EQ(page->favoriteButton()->property("favourite").toBool(), !was) << "the star shows what is stored";

  press(page->favoriteButton());
  ASSERT_TRUE(waitUntil([&] { return stored() == was && !isBusy(page->favoriteButton()); }))
      << "the star took the change back";
}

TEST_F(QuoteDetailPageTest, ADoubleClickOnTheStarChangesTheFavouriteOnce) {
  const auto& future = mainContract("jm");
  auto* page = open(codeOf(future));
  ASSERT_TRUE(waitUntil([&] { return store_->portfolioData.has_value(); }));
  const bool was = store_->isFavorite(future.instrumentId);
  // The gateway holds its answer: the second click comes while the change is out.
  const auto update = gateway::cmd::UPDATE_USER_PORTFOLIO_REQ_CMD.number;
  gateway_.setFault(gateway::kSelectorAdmin, update, {.delay = std::chrono::milliseconds(300)});
  doubleClickAt(page->favoriteButton());
  EXPECT_TRUE(isBusy(page->favoriteButton()));
  ASSERT_TRUE(waitUntil([&] { return !isBusy(page->favoriteButton()); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return store_->isFavorite(future.instrumentId) != was; }));
  EXPECT_EQ(received(update), 1);
}

// The instrument record answered by another message's body (the newest bars' reply, whose bar reads
// as the record of an instrument "SHFE" on an exchange named after the contract) is no answer: the
// page stays on the contract it was opened on and says its records failed to load, its star shows
// and changes that contract's favourite and nothing else, and once the gateway answers properly the
// page loads the records by itself.
TEST_F(QuoteDetailPageTest, ARecordOfAnotherInstrumentIsNoAnswer) {
  store_->fetchFavorites();
  ASSERT_TRUE(waitUntil([&] { return store_->favoritesKnown() && !store_->favorites().empty(); }));
  // A favourite of the demo user that the market lists.
  const local_gateway::sim::Instrument* favourite = nullptr;
  for (const auto& [id, entry] : store_->favorites())
    if (!favourite) favourite = market().find(id);
  ASSERT_TRUE(favourite);
  const std::string id = favourite->instrumentId;
  const auto savedFavourites = [&] {
    std::vector<std::pair<std::string, std::string>> out;  // InstrumentID, ExchangeID
    const auto list =
        gateway_.service<local_gateway::MarketService>().favourites().read(gateway_.sessions().demoUserId());
    for (const auto& p : list.infolist()) out.emplace_back(p.instrumentid(), p.exchangeid());
    return out;
  };
  const auto savedAs = [&](const std::string& instrument) {
    for (const auto& [i, e] : savedFavourites())
      if (i == instrument) return std::optional<std::string>(e);
    return std::optional<std::string>();
  };
  ASSERT_EQ(savedAs(id), favourite->exchangeId);

  const auto& records = gateway::cmd::INSTRUMENTINFO_LIST_REQ;
  gateway_.setFault(records.defaultSelector, records.number, kRecordsOfOtherInstruments);
  showExposed(nav_.get());
  auto* page = open(codeOf(*favourite));
  ASSERT_TRUE(page);
  QTabBar* tabs = page->contentTabs();
  press(tabs, tabs->tabRect(tabs->count() - 1).center());  // 资料
  const auto infoTabSays = [&](const QString& text) {
    for (QLabel* l : page->contentStack()->currentWidget()->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return true;
    return false;
  };
  // The records' answer has come (taken, or said to have failed) and the favourites are read.
  ASSERT_TRUE(waitUntil(
      [&] {
        return (page->controller()->instrumentInfo() || infoTabSays(QStringLiteral("数据加载失败"))) &&
               page->favoriteButton()->isEnabled();
      },
      10000));
  EXPECT_EQ(page->codeLabel()->text().toStdString(), id);
  EXPECT_EQ(page->nameLabel()->text().toStdString(), favourite->name);
  EXPECT_TRUE(page->favoriteButton()->property("favourite").toBool()) << "the contract is a favourite";
  EXPECT_TRUE(infoTabSays(QStringLiteral("数据加载失败"))) << "the records' failure is said";

  // The star takes the contract off the favourites and puts it back, as the opener named it. It
  // answers a press once its change is stored and the favourites are read again.
  const auto starAnswers = [&] { return page->favoriteButton()->isEnabled() && !isBusy(page->favoriteButton()); };
  press(page->favoriteButton());
  ASSERT_TRUE(waitUntil([&] { return !savedAs(id) && starAnswers(); }, 10000));
  press(page->favoriteButton());
  ASSERT_TRUE(waitUntil([&] { return savedAs(id).has_value() && starAnswers(); }, 10000));
  EXPECT_EQ(savedAs(id), favourite->exchangeId);
  EXPECT_FALSE(savedAs(favourite->exchangeId)) << "no favourite named after the exchange";

  // Answered properly, the page loads its records by itself.
  gateway_.clearFaults();
  EXPECT_TRUE(waitUntil(
      [&] {
        return page->controller()->instrumentInfo() && page->controller()->instrumentInfo()->instrumentid() == id &&
               !infoTabSays(QStringLiteral("数据加载失败")) && page->controller()->detail();
      },
      20000));
  EXPECT_EQ(page->nameLabel()->text().toStdString(), favourite->name);
}

// The chart's newest bar answered by another instrument's (another request's reply) is no answer:
// the 资料 tab's margin card takes no price from it and reads "--" rather than the other
// contract's close, and once the gateway answers properly it shows the contract's own close and
// the margin of a lot at it.
TEST_F(QuoteDetailPageTest, ABarOfAnotherInstrumentIsNoAnswer) {
  using Bars = decltype(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
  const auto& future = mainContract("rb");
  const auto& other = mainContract("cu");
  market().setOverride(future.instrumentId, [](local_gateway::sim::Quote& q) { q.last = 3500; });
  goproto::quant::quote::GetBatchNewestBarRsp othersBar;
  auto* bar = othersBar.add_infolist();
  bar->set_exchangeid(other.exchangeId);
  bar->set_instrumentid(other.instrumentId);
  bar->set_close(71230);
  gateway_.setFault(Bars::defaultSelector, Bars::number, answeredWith(othersBar));
  const int asked = received(Bars::number);
  showExposed(nav_.get());
  auto* page = open(codeOf(future));
  ASSERT_TRUE(page);
  QTabBar* tabs = page->contentTabs();
  press(tabs, tabs->tabRect(tabs->count() - 1).center());  // 资料
  auto* info = page->findChild<InstrumentInfo*>();
  ASSERT_TRUE(info && info->isVisible());
  const auto card = [&](int row) { return info->cardRows()[row].value.toStdString(); };
  // A price shows, or the bar was asked for twice more after the other's came.
  ASSERT_TRUE(waitUntil(
      [&] {
        return info->cardRows().size() == 4 && card(1) == "x 10" &&
               (card(0) != "--" || received(Bars::number) >= asked + 3);
      },
      20000));
  processPending();
  EXPECT_EQ(card(0), "--") << "the close of " << other.instrumentId;
  EXPECT_EQ(card(3), "= --");

  gateway_.clearFaults();
  EXPECT_TRUE(waitUntil([&] { return card(0) == "3,500" && card(3) == "= 4,200"; }, 20000))
      << card(0) << " " << card(3);
}

TEST_F(QuoteDetailPageTest, TheWheelOverTheContentTabsLeavesTheTabWithoutTheFocus) {
  requireFocusForWheel();
  auto* page = open(codeOf(mainContract("jm")));
  QTabBar* tabs = page->contentTabs();
  ASSERT_GE(tabs->count(), 2);
  const int shown = tabs->currentIndex();
  wheelOver(tabs, -120);
  processPending();
  EXPECT_EQ(tabs->currentIndex(), shown);
  nav_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(nav_.get()));
  tabs->setFocus(Qt::TabFocusReason);  // reached by the keyboard: the wheel switches
  ASSERT_TRUE(waitUntil([&] { return tabs->hasFocus(); }));
  wheelOver(tabs, -120);
  processPending();
  EXPECT_NE(tabs->currentIndex(), shown);
}

}  // namespace
}  // namespace velkan::test

namespace velkan {
void plugInQuoteDetailPages(PageGroupPlugs& app);
}

namespace velkan::test {
namespace {

TEST_F(QuoteDetailPageTest, StripOpensTheUnderlyingAndTheReturnPutsTheOptionBack) {
  const auto& option = firstCall("m");
  auto* page = open(codeOf(option));
  ASSERT_TRUE(waitUntil([&] { return page->strip() && page->strip()->isVisible(); }));
  QTest::mouseClick(page->strip(), Qt::LeftButton);
  auto* inner = qobject_cast<QuoteDetailPage*>(nav_->top());
  ASSERT_TRUE(inner && inner != page);
  // The underlying's page works on the open page's controllers.
  EXPECT_EQ(inner->controller(), page->controller());
  EXPECT_EQ(page->chart()->instrumentId(), option.underlyingId);
  ASSERT_TRUE(waitUntil([&] { return inner->codeLabel()->text().toStdString() == option.underlyingId; }));
  inner->back();
  flushDeletes();
  // Its controllers stay, and the option's page shows the option again.
  ASSERT_TRUE(Registry::isRegistered<QuoteDetailController>());
  EXPECT_EQ(nav_->top(), page);
  EXPECT_EQ(page->chart()->instrumentId(), option.instrumentId);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->underlying().has_value(); }));
  EXPECT_EQ(page->controller()->instrumentInfo()->instrumentid(), option.instrumentId);
}

TEST_F(QuoteDetailPageTest, RouteBuildsThePageOfTheNamedInstrument) {
  plugInQuoteDetailPages(PageGroupPlugs::installed());
  const auto& future = mainContract("rb");
  QVariantMap argument{{"ExchangeID", QString::fromStdString(future.exchangeId)},
                       {"InstrumentID", QString::fromStdString(future.instrumentId)},
                       {"panelIndex", 2}};
  QWidget* built = routes::build(routes::kQuoteDetail, argument);
  auto* page = qobject_cast<QuoteDetailPage*>(built);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->currentInstrument().instrumentid(), future.instrumentId);
  EXPECT_EQ(page->controller()->panelTab(), 2);
  delete built;
  EXPECT_FALSE(Registry::isRegistered<QuoteDetailController>());  // it owned its controllers
  EXPECT_EQ(routes::build(routes::kQuoteDetail, QVariantMap{}), nullptr);
  routes::clear();
}

}  // namespace
}  // namespace velkan::test
