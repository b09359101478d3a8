// The template market: the debounced search with a hand-fired timer, the tag filter carrying
// the tag switched on longest, placeholder cards until the first page and the second page at
// the end, and the failures of the tag list and of a page.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pages/strategy_template/strategy_list.h"
#include "pages/strategy_template/strategy_template_item.h"
#include "tap_ways.h"
#include "template_fixture.h"
#include "toggle_check.h"
#include "user_input.h"
#include "widgets/focus_ring.h"

namespace velkan::strategy_template::testing {
namespace {

// A single shot that fires only when the test says so.
class HandTimer final : public SingleShot {
 public:
  void start(int ms, std::function<void()> fire) override {
    ms_ = ms;
    fire_ = std::move(fire);
  }
  void stop() override { fire_ = {}; }
  // What 500 quiet milliseconds do.
  void fire() {
    if (auto f = std::exchange(fire_, {})) f();
  }
  int ms() const { return ms_; }

 private:
  std::function<void()> fire_;
  int ms_ = 0;
};

class MarketTest : public TemplateFixture {
 protected:
  // On the navigator, or (`alone`) as a window's child that a test deletes.
  void open(bool alone = false) {
    auto timer = std::make_unique<HandTimer>();
    timer_ = timer.get();
    list_ = new StrategyList(std::move(timer));
    if (!alone) return nav_->push(list_);
    list_->setParent(sandbox_.root());
    list_->resize(1100, 800);
    list_->show();
  }
  bool settled() {
    return waitUntil([&] { return list_->controller()->loaded() && !list_->controller()->loading(); }, 20000);
  }
  std::vector<std::string> labelsSince(std::size_t first) const {
    std::vector<std::string> out;
    const auto all = listRequests();
    for (std::size_t i = first; i < all.size(); ++i) out.push_back(all[i].label());
    return out;
  }
  QPushButton* chip(std::int64_t id) const {
    return list_->tagRow()->findChild<QPushButton*>(QStringLiteral("tagChip%1").arg(id));
  }

  HandTimer* timer_ = nullptr;
  StrategyList* list_ = nullptr;
};

TEST_F(MarketTest, SearchReloadsOnceATextHasStoodAndDiffersFromTheLastSearch) {
  // Steps: "t:<text>" types the whole box, "fire" lets 500 ms pass, "clear" presses the clear
  // button. The labels of the list requests after the first page follow.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"a text stands", {"t:ab", "fire"}, {"ab"}},
      {"only the last text of a burst", {"t:a", "t:ab", "fire"}, {"ab"}},
      {"back to the last search within 500 ms", {"t:ab", "fire", "t:abc", "t:ab", "fire"}, {"ab"}},
      {"a new text after a pause", {"t:ab", "fire", "t:abc", "fire"}, {"ab", "abc"}},
      {"clear reloads at once, the same text again reloads",
       {"t:ab", "fire", "clear", "t:ab", "fire"},
       {"ab", "", "ab"}},
      {"clear stops a pending search", {"t:ab", "clear", "fire"}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(/*alone*/ true);
    ASSERT_TRUE(settled());
    const std::size_t before = listRequests().size();
    for (const std::string& step : c.steps) {
      if (step == "fire") {
        timer_->fire();
      } else if (step == "clear") {
        list_->clearSearch();
      } else {
        list_->searchBox()->setText(QString::fromStdString(step.substr(2)));
        EXPECT_EQ(timer_->ms(), SearchDebounce::kQuietMs);
      }
      ASSERT_TRUE(settled());
    }
    EXPECT_EQ(labelsSince(before), c.labels);
    EXPECT_EQ(list_->lastSearch().toStdString(), c.labels.back());
    delete list_;
    Registry::remove<StrategyListController>();
  }
}

TEST_F(MarketTest, RequestsCarryTheTagSwitchedOnLongest) {
  constexpr std::int64_t A = 101, B = 102;
  struct Case {
    std::vector<std::int64_t> toggles;
    std::int64_t tagSent;  // 0: none
  };
  const Case cases[] = {
      {{A, B}, A}, {{A, B, A}, B}, {{A, B, A, A}, B}, {{B, A}, B}, {{A, A}, 0},
  };
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(waitUntil([&] { return chip(A) && chip(B); }, 20000));
  for (const Case& c : cases) {
    const auto on = list_->controller()->selectedTagIds();
    for (std::int64_t id : on) test::press(chip(id));  // all off again
    for (std::int64_t id : c.toggles) {
      QPushButton* button = chip(id);
      ASSERT_TRUE(button);
      test::press(button);
      ASSERT_TRUE(settled());
    }
    ASSERT_FALSE(listRequests().empty());
    EXPECT_EQ(listRequests().back().tagid(), c.tagSent) << ::testing::PrintToString(c.toggles);
    for (const auto& [id, name] : list_->controller()->tagMap()) {
      const auto& sel = list_->controller()->selectedTagIds();
      ASSERT_TRUE(chip(id));
      EXPECT_EQ(chip(id)->isChecked(), std::find(sel.begin(), sel.end(), id) != sel.end());
    }
  }
  // The chips follow the server's order.
  QStringList names;
  for (auto* b : list_->tagRow()->findChildren<QPushButton*>())
    if (!b->isHidden()) names << b->text();
  EXPECT_EQ(names, (QStringList{"趋势", "震荡", "套利", "日内", "期权", "低回撤"}));
}

// A filter chip switches in place like a check box: a press or Space toggles it once, and each
// press of a double click toggles it, so a double click leaves it as it was.
TEST_F(MarketTest, AFilterChipTogglesOncePerPress) {
  constexpr std::int64_t A = 101;
  open();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(waitUntil([&] { return chip(A) != nullptr; }, 20000));
  const auto on = [&] {
    const auto& sel = list_->controller()->selectedTagIds();
    return std::find(sel.begin(), sel.end(), A) != sel.end();
  };
  test::expectOneFlipPerPress([&] { return chip(A); }, on, [&] {
    ASSERT_TRUE(settled());
    EXPECT_EQ(listRequests().back().tagid(), on() ? A : 0) << "the list is filtered as the chips show";
  });
}

TEST_F(MarketTest, PlaceholdersUntilTheFirstPageThenTheSecondPageAtTheEnd) {
  // The first page comes late, so that the placeholders can be looked at.
  gateway_->setFault(kAdmin, kListCmd, Fault{.delay = std::chrono::milliseconds(2000), .times = 1});
  open();
  auto* grid = list_->grid();
  ASSERT_TRUE(waitUntil([&] { return grid->cellWidget(0) != nullptr; }, 5000));
  ASSERT_FALSE(list_->controller()->loaded());
  EXPECT_EQ(grid->cellCount(), 20);
  auto* first = grid->cellWidget(0)->findChild<StrategyTemplateItem*>();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isPlaceholder());
  first->open();
  EXPECT_TRUE(detailArguments_.empty()) << "a placeholder takes no taps";

  ASSERT_TRUE(settled());
  EXPECT_EQ(list_->controller()->itemCount(), 20);
  grid->scrollToEnd();
  ASSERT_TRUE(waitUntil([&] { return list_->controller()->noMore() && !list_->controller()->loading(); }, 20000));
  EXPECT_EQ(list_->controller()->itemCount(), local_gateway::TemplateService::kSeededOnline);
  EXPECT_EQ(grid->cellCount(), local_gateway::TemplateService::kSeededOnline);
  const auto sent = listRequests();
  ASSERT_EQ(sent.size(), 2u);
  for (int page = 0; page < 2; ++page) {
    EXPECT_EQ(sent[page].offset(), 20 * page);
    EXPECT_EQ(sent[page].wantnum(), 20);
    EXPECT_EQ(sent[page].status(), 1);
    EXPECT_EQ(sent[page].tagid(), 0);
    EXPECT_EQ(sent[page].userid(), 0);
  }

  // A market card has no owner row and opens the detail page as not the user's.
  auto* card = qobject_cast<StrategyTemplateItem*>(grid->cellWidget(grid->builtCells().back()));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("templateActions")));
  card->open();
  ASSERT_EQ(detailArguments_.size(), 1u);
  spb::StrategyTemplateInfo shown;
  ASSERT_TRUE(shown.ParseFromString(detailArguments_[0].value("info").toByteArray().toStdString()));
  EXPECT_EQ(shown.id(), card->info()->id());
  EXPECT_FALSE(detailArguments_[0].value("isMine").toBool());
}

// A card opens its template's detail for the keyboard as for the hand: Tab comes to it and shows
// it, Return or Space opens the detail once, as a click does.
TEST_F(MarketTest, ACardOpensItsDetailFromTheKeyboardToo) {
  showKeyboardFocus();
  open();
  ASSERT_TRUE(settled());
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  auto* grid = list_->grid();
  for (const auto& way : test::kTapWays) {
    SCOPED_TRACE(way.how);
    StrategyTemplateItem* card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
      return (card = qobject_cast<StrategyTemplateItem*>(grid->cellWidget(0))) && card->isVisible();
    }));
    list_->searchBox()->setFocus(Qt::OtherFocusReason);
    detailArguments_.clear();
    ASSERT_TRUE(way.tap(card, {}));
    ASSERT_EQ(detailArguments_.size(), 1u);
    spb::StrategyTemplateInfo shown;
    ASSERT_TRUE(shown.ParseFromString(detailArguments_[0].value("info").toByteArray().toStdString()));
    EXPECT_EQ(shown.id(), card->info()->id());
    nav_->pop();
  }
}

TEST_F(MarketTest, FailuresOfTheTagsAndOfAPage) {
  gateway_->setFault(kAdmin, 390017, Fault{.innerError = std::string("标签服务不可用"), .times = 1});
  open();
  ASSERT_TRUE(settled());
  EXPECT_EQ(list_->controller()->itemCount(), 20) << "the grid loads without the tags";
  EXPECT_TRUE(waitUntil([&] { return errorShown("标签服务不可用"); }, 5000));
  EXPECT_TRUE(list_->controller()->tagMap().empty());
  EXPECT_TRUE(list_->tagRow()->findChildren<QPushButton*>().isEmpty());

  gateway_->setFault(kAdmin, kListCmd, Fault{.innerError = std::string("查询失败"), .times = 1});
  list_->searchBox()->setText(QStringLiteral("均线"));
  timer_->fire();
  ASSERT_TRUE(settled());
  EXPECT_TRUE(waitUntil([&] { return errorShown("查询失败"); }, 5000));
  EXPECT_TRUE(list_->controller()->noMore());
}

}  // namespace
}  // namespace velkan::strategy_template::testing
