// The strategy page offscreen: the home tab's account filter and the segments.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "contrast.h"
#include "controllers/theme_controller.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "gateway_outage.h"
#include "pages/quote_detail/page_seams.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/list/strategy_list_model.h"
#include "pages/strategy/page/strategy_page.h"
#include "pages/trade/accounts/account_type_label.h"
#include "screenshot.h"
#include "strategy_fixture.h"
#include "user_input.h"
#include "widgets/focus_ring.h"
#include "widgets/nested_navigator.h"
#include "widgets/stale_mark.h"
#include "widgets/tab_past_views.h"
#include "widgets/tap_target.h"

namespace velkan::strategy_test {
namespace {

class StrategyPageTest : public StrategyFixture {
 protected:
  // The strategy list alone on an active window that shows keyboard focus, its six strategies in.
  void showListForKeys() {
    showKeyboardFocus();
    letTabPastViews();
    QWidget* window = sandbox_.root();
    controller_ = Registry::put(std::make_unique<MyStrategyListController>(60'000));
    list_ = new MyStrategyList(false, window);
    window->resize(760, 400);
    list_->resize(window->size());
    test::showExposed(window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil([&] { return controller_->strategies().size() == 6u; }, 20000));
  }

  // A strategy list of `size` on the shown root window, on a controller polling every `pollMs`.
  MyStrategyList* showList(int pollMs, QSize size) {
    sandbox_.root()->show();
    Registry::put(std::make_unique<MyStrategyListController>(pollMs));
    auto* list = new MyStrategyList(false, sandbox_.root());
    list->resize(size);
    list->show();
    return list;
  }

  MyStrategyListController* controller_ = nullptr;
  MyStrategyList* list_ = nullptr;
};

// The middle of the check mark that the table draws in a cell.
QPoint tickOf(QTableView* view, const QModelIndex& index) {
  QStyleOptionViewItem option;
  option.initFrom(view->viewport());
  option.rect = view->visualRect(index);
  option.features = QStyleOptionViewItem::HasCheckIndicator;
  option.displayAlignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
  option.widget = view;
  return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
}

TEST_F(StrategyPageTest, TheAccountFilterWritesTheFilterWithoutAsking) {
  sandbox_.root()->show();
  auto* page = new StrategyPage(false, sandbox_.root());
  page->resize(800, 600);
  page->show();
  auto& list = *Registry::findOrNull<MyStrategyListController>();
  ASSERT_TRUE(waitUntil([&] { return !list.strategies().empty() && !list.fetching(); }, 20000));
  const int asked = sentCount(38019);
  test::press(page->filterButton());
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

// 我的 and 模板 say which of them is shown, in both themes: the chosen one is filled apart from the
// other and its text reads on the fill; a press on the other moves the mark.
TEST_F(StrategyPageTest, TheChosenSegmentShowsInBothThemes) {
  sandbox_.root()->show();
  for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
    SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
    applyThemeMode(mode);
    auto* page = new StrategyPage(false, sandbox_.root());
    page->resize(800, 600);
    page->show();
    auto* mine = page->findChild<QPushButton*>(QStringLiteral("segmentMine"));
    auto* templates = page->findChild<QPushButton*>(QStringLiteral("segmentTemplates"));
    ASSERT_TRUE(mine && templates);
    for (const auto& [chosen, other] : {std::pair{mine, templates}, std::pair{templates, mine}}) {
      SCOPED_TRACE(chosen->text().toStdString());
      if (!chosen->isChecked()) test::press(chosen);
      ASSERT_TRUE(chosen->isChecked());
      test::processPending();
      const QImage shown = chosen->grab().toImage();
      const QImage beside = other->grab().toImage();
      // Left of the text, clear of the rounded ends.
      const QColor fill = shown.pixelColor(10, shown.height() / 2);
      const QColor otherFill = beside.pixelColor(10, beside.height() / 2);
      EXPECT_GE(test::contrastRatio(fill, otherFill), 3.0)
          << fill.name().toStdString() << " beside " << otherFill.name().toStdString();
      EXPECT_GE(test::strongestContrast(shown, shown.rect().adjusted(10, 4, -10, -4), fill), 4.5) << "its text";
    }
    delete page;
    test::flushDeletes();
  }
  applyThemeMode(ThemeMode::Light);
}

// The headers of the columns that sort read on the header in both themes, the sorted one and the
// others.
TEST_F(StrategyPageTest, TheSortingHeadersReadInBothThemes) {
  sandbox_.root()->show();
  auto& c = *Registry::put(std::make_unique<MyStrategyListController>(60'000));
  for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
    SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
    applyThemeMode(mode);
    auto* list = new MyStrategyList(false, sandbox_.root());
    list->resize(1200, 400);
    list->show();
    ASSERT_TRUE(waitUntil([&] { return !c.strategies().empty(); }, 20000));
    test::processPending();
    QHeaderView* header = list->scrollingView()->horizontalHeader();
    const QImage image = header->grab().toImage();
    for (int section = StrategyListModel::Status; section <= StrategyListModel::TotalProfit; ++section) {
      const QString text = list->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
      SCOPED_TRACE(text.toStdString());
      // The texts stand at the right of their sections; the left end holds the header's own colour
      // (and the sorted one's arrow a little further in).
      const QRect rect(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
      const QColor background = image.pixelColor(rect.left() + 2, rect.center().y());
      const int textWidth = header->fontMetrics().horizontalAdvance(text);
      const QRect written(rect.right() - textWidth - 8, rect.top() + 2, textWidth + 6, rect.height() - 4);
      EXPECT_GE(test::strongestContrast(image, written, background), 4.5) << "on " << background.name().toStdString();
    }
    delete list;
    test::flushDeletes();
  }
  applyThemeMode(ThemeMode::Light);
}

// The home tab's list shares its controller with the list in a quote detail page's 策略 panel;
// when that page closes, the home tab's list goes on refreshing.
TEST_F(StrategyPageTest, TheHomeListGoesOnRefreshingAfterADetailPageWithItsStrategyPanel) {
  sandbox_.root()->show();
  quote_detail::setPanelFactory(quote_detail::Panel::strategy, [](const quote_detail::PanelOptions&, QWidget* parent) {
    return new NestedNavigator(new StrategyPage(true), std::nullopt, parent);
  });
  auto& list = *Registry::put(std::make_unique<MyStrategyListController>(100));
  auto* nav = new Navigator(sandbox_.root());
  nav->resize(1280, 800);
  nav->push(new MyStrategyList(false));
  nav->show();
  ASSERT_TRUE(waitUntil([&] { return !list.strategies().empty(); }, 20000));

  goproto::quant::admin::InstrumentCodeInfo rb;
  rb.set_exchangeid(list.strategies().front().exchangeid());
  rb.set_instrumentid(list.strategies().front().instrumentid());
  nav->push(new QuoteDetailPage(rb, {}, true, 1));
  ASSERT_TRUE(waitUntil([&] {
    auto* panelList = nav->top()->findChild<MyStrategyList*>();
    return panelList && panelList->isVisible();
  }));
  nav->pop();
  test::flushDeletes();
  ASSERT_FALSE(Registry::isRegistered<QuoteDetailController>());

  const int before = sentCount(38019);
  EXPECT_TRUE(waitUntil([&] { return sentCount(38019) >= before + 3; })) << "the home tab's list refreshes";
  quote_detail::resetSeams();
}

// The action row of the quote detail page's 策略 panel in a 1400 px window: every button lies
// whole inside the part of the row on screen, none cut off by the panel's edge or out of sight.
TEST_F(StrategyPageTest, TheActionRowOfThePanelShowsEveryButton) {
  routes::provide(routes::kStrategyEdit, [](const QVariant&) { return new QWidget; });
  quote_detail::setPanelFactory(quote_detail::Panel::strategy, [](const quote_detail::PanelOptions&, QWidget* parent) {
    return new NestedNavigator(new StrategyPage(true), std::nullopt, parent);
  });
  auto& c = *Registry::put(std::make_unique<MyStrategyListController>(100));
  auto* nav = new Navigator(sandbox_.root());
  sandbox_.root()->resize(1400, 900);
  nav->resize(1400, 900);
  test::showExposed(sandbox_.root());
  nav->show();
  goproto::quant::admin::InstrumentCodeInfo rb;
  rb.set_exchangeid("SHFE");
  rb.set_instrumentid("rb2605");
  nav->push(new QuoteDetailPage(rb, {}, true, 1));
  MyStrategyList* list = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        list = nav->top()->findChild<MyStrategyList*>();
        return list && list->isVisible() && !c.strategies().empty();
      },
      20000));
  // A strategy with a position: every button but 行情, the detail page being open.
  const auto& all = c.strategies();
  const auto held = std::find_if(all.begin(), all.end(), [](const auto& s) { return s.position() > 0; });
  ASSERT_NE(held, all.end());
  c.activate(*held);
  QWidget* bar = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (bar = list->actionBar()) && bar->isVisible(); }));
  test::processPending();
  auto* scroll = qobject_cast<QScrollArea*>(bar);
  ASSERT_NE(scroll, nullptr);
  // The rows on screen: from the fixed columns' left edge to the scrolling columns' right edge.
  QWidget* left = list->fixedView()->viewport();
  QWidget* right = list->scrollingView()->viewport();
  const QRect onScreen(left->mapToGlobal(QPoint(0, 0)),
                       right->mapToGlobal(QPoint(right->width() - 1, right->height() - 1)));
  QStringList texts;
  for (QPushButton* b : scroll->widget()->findChildren<QPushButton*>()) {
    if (!b->isVisible()) continue;
    texts << b->text();
    const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
    EXPECT_TRUE(onScreen.contains(button))
        << b->text().toStdString() << " at " << button.x() << "," << button.y() << " " << button.width() << "x"
        << button.height() << " outside " << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x"
        << onScreen.height();
    const QRect inBar(b->mapTo(scroll->viewport(), QPoint(0, 0)), b->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inBar)) << b->text().toStdString() << " clipped by its row";
  }
  EXPECT_EQ(texts, (QStringList{"全部平仓", "编辑", "测试", "深度回测", "详情", "复制", "导出"}));
  quote_detail::resetSeams();
  routes::clear();
}

// Each reply of the poll updates the rows in place: the reader keeps his place, the open action bar
// stays, and a changed figure shows.
TEST_F(StrategyPageTest, ARefreshUpdatesTheRowsInPlace) {
  auto* list = showList(100, {760, 200});
  auto& c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c.strategies().size() == 6u; }, 20000));
  // The lowest strategy without a position, its action bar open, scrolled into view.
  const auto& all = c.strategies();
  const auto flat = std::find_if(all.rbegin(), all.rend(), [](const auto& s) { return s.position() == 0; });
  ASSERT_NE(flat, all.rend());
  const auto last = *flat;
  const auto positionOf = [&](std::int64_t id) {
    for (const auto& s : c.strategies())
      if (s.id() == id) return s.position();
    return -1.0;
  };
  c.activate(last);
  list->scrollingView()->scrollToBottom();
  QWidget* bar = list->actionBar();
  ASSERT_TRUE(bar);
  auto* closeAll = bar->findChild<QPushButton*>(QStringLiteral("closeAll"));
  ASSERT_TRUE(closeAll);
  EXPECT_FALSE(closeAll->isVisible()) << "no position to close";
  const int scrolled = list->scrollingView()->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);

  ASSERT_TRUE(store().setRunState(last.id(), 1, 3));
  ASSERT_TRUE(waitUntil([&] { return positionOf(last.id()) == 3; }));
  test::processPending();
  EXPECT_EQ(list->actionBar(), bar) << "the action bar stays";
  EXPECT_EQ(list->scrollingView()->verticalScrollBar()->value(), scrolled) << "the reader keeps his place";
  auto* model = list->model();
  const int row = model->actionRow() - 1;
  ASSERT_EQ(model->strategyAt(row)->id(), last.id());
  EXPECT_EQ(model->index(row, StrategyListModel::Position).data().toString(), QStringLiteral("3"));
  EXPECT_TRUE(closeAll->isVisible()) << "a position to close now";
}

// Past the first page of the gateway's list: with 250 strategies of the user's own besides the six
// every user starts with, each one is reached, by scrolling to the end of the list and by search.
TEST_F(StrategyPageTest, EveryStrategyIsReachedHoweverManyThereAre) {
  const std::int64_t demo = gateway_->sessions().demoUserId();
  for (int k = 1; k <= 250; ++k) {
    goproto::quant::strategy::StrategyEditReq made;
    made.mutable_mainconfig()->set_label(QStringLiteral("批量策略 B%1").arg(k, 3, 10, QLatin1Char('0')).toStdString());
    ASSERT_TRUE(store().store().save(demo, made).error.empty()) << k;
  }
  auto* list = showList(60'000, {760, 400});
  auto& c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c.repliesReceived() > 0 && !c.fetching(); }, 20000));
  auto* model = list->model();
  EXPECT_EQ(model->rowCount(), 256);
  // Newest first: the oldest strategy, one of the six, ends the list, on screen once the wheel has
  // turned it there.
  QScrollBar* bar = list->scrollingView()->verticalScrollBar();
  for (int turns = 0; turns < 1000 && bar->value() < bar->maximum(); ++turns) {
    test::wheelOver(list->scrollingView()->viewport(), -360);
    test::processPending();
  }
  ASSERT_EQ(bar->value(), bar->maximum());
  const int last = model->rowCount() - 1;
  ASSERT_GE(last, 0);
  EXPECT_EQ(model->strategyAt(last)->strategylabel(), "MA金叉做多");
  const QRect lastRow = list->scrollingView()->visualRect(model->index(last, StrategyListModel::Instrument));
  EXPECT_TRUE(list->scrollingView()->viewport()->rect().intersects(lastRow))
      << "the last row is not on screen: " << lastRow.y() << " in " << list->scrollingView()->viewport()->height();
  // The first one made, typed into the search.
  QTest::keyClicks(list->searchBar(), QStringLiteral("B001"));
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->strategyAt(0)->strategylabel(), "批量策略 B001");
}

// A gateway that sends nonsense: a position below 0 and a win rate outside 0..100% show as "--",
// never as figures; a loss and a negative yield, which can be true, stay figures.
TEST_F(StrategyPageTest, FiguresThatCannotBeTrueShowAsDashes) {
  using local_gateway::CallInfo;
  using local_gateway::HandlerResult;
  struct Case {
    double position, winRate;
    const char *positionText, *winRateText;
  };
  const Case cases[] = {
      {-12345.5, -12345.5, "--", "--"},
      {3, 1.5, "3", "--"},
      {2, 0.625, "2", "62.50%"},
      {2.5, 0.5, "--", "50.00%"},  // lots are whole
  };
  gateway_->handlers().on<goproto::quant::admin::GetAiStrategyInfoListReq>(
      kAdmin, 38019, [&](const goproto::quant::admin::GetAiStrategyInfoListReq&, const CallInfo&) {
        goproto::quant::admin::GetAiStrategyInfoListRsp rsp;
        std::int64_t id = 1;
        for (const Case& c : cases) {
          auto* s = rsp.add_infolist();
          s->set_id(id++);
          s->set_strategylabel("策略" + std::to_string(s->id()));
          s->set_instrumentname("螺纹钢");
          s->set_position(c.position);
          s->set_winrate(c.winRate);
          s->set_positionprofit(-420.5);
          s->set_yield(-0.25);
        }
        return HandlerResult::ok(rsp);
      });
  auto* list = showList(100, {900, 300});
  auto& c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c.strategies().size() == std::size(cases); }, 20000));
  test::processPending();
  auto* model = list->model();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
      if (model->strategyAt(r) && model->strategyAt(r)->id() == std::int64_t(i + 1)) row = r;
    ASSERT_GE(row, 0);
    const auto text = [&](int column) { return model->index(row, column).data().toString().toStdString(); };
    EXPECT_EQ(text(StrategyListModel::Position), cases[i].positionText);
    EXPECT_EQ(text(StrategyListModel::WinRate), cases[i].winRateText);
    EXPECT_EQ(text(StrategyListModel::PositionProfit), "-420.5");
    EXPECT_EQ(text(StrategyListModel::Yield), "-25.00%");
  }
}

// Polls that fail after a good load leave the figures of the last reply on screen: they are drawn
// as old (hint colour, and the mark over the list says so) until a poll brings the list again,
// whether the gateway cannot be reached or answers what cannot be read.
TEST_F(StrategyPageTest, FiguresOfAFailedPollAreMarkedOldUntilTheNextGoodOne) {
  auto* list = showList(100, {900, 300});
  auto& c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c.strategies().size() == 6u; }, 20000));
  auto* model = list->model();
  const QColor hint = list->palette().color(QPalette::PlaceholderText);
  const int columns[] = {StrategyListModel::PositionProfit, StrategyListModel::TotalProfit};
  // Every row's figures drawn as old, or none (a figure of 0 is in the hint colour anyway).
  const auto drawnOld = [&](bool old) {
    int figures = 0;
    for (int row = 0; row < model->rowCount(); ++row)
      for (int column : columns) {
        const QModelIndex cell = model->index(row, column);
        if (!old && cell.data().toString() == QStringLiteral("0")) continue;
        ++figures;
        if ((cell.data(Qt::ForegroundRole).value<QColor>() == hint) != old) return false;
      }
    return figures > 0;
  };
  const auto mark = [&] { return list->findChild<StaleMark*>(); };
  ASSERT_NE(mark(), nullptr);
  test::processPending();
  EXPECT_FALSE(mark()->isVisible());
  EXPECT_TRUE(drawnOld(false));
  for (const test::Outage& outage : test::kNoAnswers) {
    SCOPED_TRACE(outage.name);
    const int replies = c.repliesReceived();
    gateway_->setFault(kAdmin, 38019, outage.fault);
    ASSERT_TRUE(waitUntil([&] { return c.repliesReceived() > replies + 1; }, 20000));
    test::processPending();
    EXPECT_EQ(c.strategies().size(), 6u) << "the last reply stays";
    EXPECT_TRUE(mark()->isVisible());
    EXPECT_EQ(mark()->text(), QStringLiteral("策略数据未更新"));
    EXPECT_TRUE(drawnOld(true));
    test::saveScreenshot(list, QStringLiteral("strategy-list-old-figures"));
    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return !mark()->isVisible(); }, 20000));
    EXPECT_TRUE(drawnOld(false)) << "a good poll: the figures are new";
  }
}

// The mark that says the list is old moves no row: a click aimed at a row just before the mark
// comes, or just before it goes, lands on that row.
TEST_F(StrategyPageTest, AClickAimedAtARowLandsThereWhileTheOldMarkComesAndGoes) {
  auto* list = showList(100, {900, 400});
  auto& c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c.strategies().size() == 6u; }, 20000));
  test::processPending();
  auto* mark = list->findChild<StaleMark*>();
  ASSERT_NE(mark, nullptr);
  QTableView* view = list->scrollingView();
  struct Case {
    const char* name;
    bool old;  // what the mark says once the next poll has answered
    int row;
  };
  const Case cases[] = {{"the mark comes", true, 2}, {"the mark goes", false, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(mark->isVisible(), k.old);
    const QModelIndex cell = list->model()->index(k.row, StrategyListModel::Instrument);
    const std::int64_t aimedAt = list->model()->strategyAt(k.row)->id();
    const QPoint aim = view->viewport()->mapTo(list, view->visualRect(cell).center());
    if (k.old)
      gateway_->setFault(kAdmin, 38019, test::kUnreachable);
    else
      gateway_->clearFaults();
    ASSERT_TRUE(waitUntil([&] { return mark->isVisible() == k.old; }, 20000));
    test::processPending();
    test::press(list, aim);
    ASSERT_TRUE(c.activeStrategy().has_value()) << "the click landed on no row";
    EXPECT_EQ(c.activeStrategy()->id(), aimedAt) << "the click landed on " << c.activeStrategy()->strategylabel();
    c.activate(*c.activeStrategy());  // its action bar closed again
    test::processPending();
  }
}

// Each click on a row's tick turns it over once, the quick ones of a double or triple click
// included, as a check box does.
TEST_F(StrategyPageTest, EveryClickOnARowsTickTurnsItOverOnce) {
  auto* list = showList(60'000, {760, 400});
  auto& c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c.strategies().size() == 6u; }, 20000));
  test::processPending();
  const std::int64_t id = list->model()->strategyAt(0)->id();
  const auto ticked = [&] { return std::count(c.selectedIds().begin(), c.selectedIds().end(), id) == 1; };
  QTableView* view = list->fixedView();
  for (int clicks : {1, 2, 3, 2, 1}) {
    SCOPED_TRACE(::testing::Message() << clicks << " quick clicks");
    const bool before = ticked();
    int flips = 0;
    QObject counting;
    QObject::connect(c.selectedIds.notifier(), &Notifier::changed, &counting, [&] { ++flips; });
    test::clicksAt(view->viewport(), clicks, tickOf(view, list->model()->index(0, StrategyListModel::Tick)));
    test::processPending();
    EXPECT_EQ(flips, clicks);
    EXPECT_EQ(ticked(), before != (clicks % 2 == 1));
    EXPECT_EQ(list->model()->index(0, StrategyListModel::Tick).data(Qt::CheckStateRole).toInt(),
              ticked() ? Qt::Checked : Qt::Unchecked);
  }
}

// The list from the keyboard: Tab comes from the search to the header's tick and goes on past it,
// Shift+Tab comes back to it and on to the search, and Space on it ticks every strategy as a
// click does, after which 批量操作 is a stop too.
TEST_F(StrategyPageTest, TabMovesOnFromTheHeadersTick) {
  ASSERT_NO_FATAL_FAILURE(showListForKeys());
  auto& c = *controller_;
  auto* list = list_;
  const auto focused = [] { return QApplication::focusWidget(); };
  const auto name = [&] { return focused() ? focused()->metaObject()->className() : "nothing"; };
  QCheckBox* tick = list->headerTick();
  ASSERT_TRUE(test::tabTo(list->searchBar()));
  test::keyToFocus(Qt::Key_Tab);
  ASSERT_EQ(focused(), tick) << "the focus is on " << name();
  test::keyToFocus(Qt::Key_Tab);
  EXPECT_NE(focused(), tick) << "Tab stays on the tick";
  ASSERT_TRUE(test::tabTo(tick));
  test::keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), list->searchBar()) << "Shift+Tab from the tick goes to " << name();

  ASSERT_TRUE(test::tabTo(tick));
  test::keyToFocus(Qt::Key_Space);
  EXPECT_TRUE(waitUntil([&] { return c.selectedIds().size() == 6u && tick->isChecked(); }));
  ASSERT_TRUE(list->batchButton()->isVisible());
  EXPECT_TRUE(test::tabTo(list->batchButton())) << "批量操作 by Tab";
  ASSERT_TRUE(test::tabTo(tick));
  test::keyToFocus(Qt::Key_Space);
  EXPECT_TRUE(waitUntil([&] { return c.selectedIds().empty() && !tick->isChecked(); }));
}

// The rows from the keyboard, one stop after the header's tick: Down goes to the next strategy,
// Space turns its tick over as a click on the tick does, Enter chooses it as a click on the row
// does, and Tab goes on to the buttons of its action bar.
TEST_F(StrategyPageTest, ARowIsTickedAndChosenFromTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(showListForKeys());
  auto& c = *controller_;
  auto* list = list_;
  const auto focused = [] { return QApplication::focusWidget(); };
  ASSERT_TRUE(test::tabTo(list->headerTick()));
  test::keyToFocus(Qt::Key_Tab);
  ASSERT_EQ(focused(), list->fixedView()) << "the rows come after the header's tick";
  test::keyToFocus(Qt::Key_Down);
  const std::int64_t second = list->model()->strategyAt(1)->id();
  test::keyToFocus(Qt::Key_Space);
  EXPECT_EQ(c.selectedIds(), std::vector<std::int64_t>{second}) << "Space ticks the row with the focus";
  test::keyToFocus(Qt::Key_Space);
  EXPECT_TRUE(c.selectedIds().empty()) << "and again takes the tick away";
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return c.activeStrategy() && c.activeStrategy()->id() == second && list->actionBar(); }))
      << "Enter chooses the row";
  QPushButton* quickTest = nullptr;
  for (auto* b : list->actionBar()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("测试")) quickTest = b;
  ASSERT_NE(quickTest, nullptr);
  EXPECT_TRUE(test::tabTo(quickTest, 12)) << "the action bar's buttons follow";
}

// The arrows go through an open action bar as through a row: Down from the chosen row brings the
// focus, marked, to the bar's first action, which Return presses; Up goes back to the chosen row
// and Down on to the row under the bar, and Up from there comes to the bar again. The table's
// current row is never the bar's band, which shows no row and takes no key.
TEST_F(StrategyPageTest, TheArrowsGoThroughAnOpenActionBar) {
  ASSERT_NO_FATAL_FAILURE(showListForKeys());
  pressButtonsWithEnter();  // as in the app's window
  auto& c = *controller_;
  auto* list = list_;
  QTableView* rows = list->fixedView();
  const auto focused = [] { return QApplication::focusWidget(); };
  const auto name = [&] { return focused() ? focused()->metaObject()->className() : "nothing"; };
  ASSERT_TRUE(test::tabTo(rows));
  test::keyToFocus(Qt::Key_Down);
  const std::int64_t chosen = list->model()->strategyAt(1)->id();
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return c.activeStrategy() && c.activeStrategy()->id() == chosen && list->actionBar(); }));
  ASSERT_EQ(list->model()->actionRow(), 2);
  QPushButton* first = nullptr;
  for (auto* b : list->actionBar()->findChildren<QPushButton*>())
    if (!first && b->isVisibleTo(list->actionBar())) first = b;
  ASSERT_NE(first, nullptr);
  const auto onRow = [&](int row) { return focused() == rows && rows->currentIndex().row() == row; };

  test::keyToFocus(Qt::Key_Down);
  EXPECT_EQ(focused(), first) << "Down from the chosen row goes to " << name() << ", row "
                              << rows->currentIndex().row();
  EXPECT_NE(focusRingOf(first), nullptr) << "the action shows no focus";
  QSignalSpy pressed(first, &QAbstractButton::clicked);
  test::keyToFocus(Qt::Key_Return);
  EXPECT_EQ(pressed.count(), 1) << "Return on the action";
  for (Overlay* o : Overlay::open()) o->closeWith();
  ASSERT_TRUE(waitUntil([&] { return Overlay::open().isEmpty() && focused() == first; }));

  test::keyToFocus(Qt::Key_Up);
  EXPECT_TRUE(onRow(1)) << "Up from the bar goes to " << name() << ", row " << rows->currentIndex().row();
  test::keyToFocus(Qt::Key_Down);
  ASSERT_EQ(focused(), first);
  test::keyToFocus(Qt::Key_Down);
  EXPECT_TRUE(onRow(3)) << "Down from the bar goes to " << name() << ", row " << rows->currentIndex().row();
  test::keyToFocus(Qt::Key_Up);
  EXPECT_EQ(focused(), first) << "Up from the row under the bar goes to " << name();
  EXPECT_TRUE(c.activeStrategy() && c.activeStrategy()->id() == chosen) << "the bar stays open";

  // The last strategy chosen, its bar the table's last band: Ctrl+End from the top comes to the
  // strategy, not to the band.
  test::keyToFocus(Qt::Key_Down);
  ASSERT_TRUE(onRow(3));
  test::keyToFocus(Qt::Key_End, Qt::ControlModifier);
  const std::int64_t last = list->model()->strategyAt(rows->currentIndex().row())->id();
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return c.activeStrategy() && c.activeStrategy()->id() == last && list->actionBar(); }));
  ASSERT_EQ(list->model()->actionRow(), list->model()->rowCount() - 1);
  test::keyToFocus(Qt::Key_Home, Qt::ControlModifier);
  test::keyToFocus(Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(onRow(list->model()->actionRow() - 1))
      << "Ctrl+End goes to " << name() << ", row " << rows->currentIndex().row();
}

// A stopped strategy is run with the keyboard alone: its row ticked with Space, 批量操作 opened
// with Space, 运行 chosen in its menu with the arrows and Enter, and the question answered with
// Tab and Space; the gateway then holds it running.
TEST_F(StrategyPageTest, AStrategyIsRunFromTheKeyboardAlone) {
  ASSERT_NO_FATAL_FAILURE(showListForKeys());
  auto& c = *controller_;
  auto* list = list_;
  int row = 0;
  while (list->model()->strategyAt(row) && list->model()->strategyAt(row)->tradingstatus() == 1) ++row;
  ASSERT_NE(list->model()->strategyAt(row), nullptr) << "a stopped strategy";
  const std::int64_t id = list->model()->strategyAt(row)->id();
  const std::int64_t demo = gateway_->sessions().demoUserId();
  const auto status = [&] {
    for (const auto& s : store().store().list(demo, {}))
      if (s.id() == id) return s.tradingstatus();
    return -1;
  };
  ASSERT_NE(status(), 1);

  ASSERT_TRUE(test::tabTo(list->fixedView()));
  for (int i = 0; i < row; ++i) test::keyToFocus(Qt::Key_Down);
  test::keyToFocus(Qt::Key_Space);
  ASSERT_EQ(c.selectedIds(), std::vector<std::int64_t>{id});
  ASSERT_TRUE(test::tabTo(list->batchButton()));
  test::keyToFocus(Qt::Key_Space);
  QMenu* menu = nullptr;
  ASSERT_TRUE(
      waitUntil([&] { return (menu = list->findChild<QMenu*>(QStringLiteral("batchMenu"))) && menu->isVisible(); }));
  const QList<QAction*> entries = menu->actions();
  for (int i = 0;
       i < entries.size() && (!menu->activeAction() || menu->activeAction()->text() != QStringLiteral("运行")); ++i)
    test::keyToFocus(Qt::Key_Down);
  ASSERT_TRUE(menu->activeAction() && menu->activeAction()->text() == QStringLiteral("运行"));
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  auto* ok = Overlay::open().last()->findChild<QPushButton*>(QStringLiteral("okButton"));
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(test::tabTo(ok));
  test::keyToFocus(Qt::Key_Space);
  EXPECT_TRUE(waitUntil([&] { return status() == 1; }, 10000)) << "the gateway holds it running";
}

// A double click on a button that asks first: the question opens at the first click, and the
// second press, on the barrier that now covers the button, does not close it again.
TEST_F(StrategyPageTest, ADoubleClickOnAnActionThatAsksLeavesTheQuestionOpen) {
  auto* list = showList(60'000, {760, 200});  // the action bar above the dialog's panel: the barrier covers it
  auto& c = list->controller();
  ASSERT_TRUE(waitUntil([&] { return c.strategies().size() == 6u; }, 20000));
  c.activate(c.strategies().front());
  test::processPending();
  ASSERT_TRUE(list->actionBar());
  for (const char* text : {"测试", "深度回测"}) {
    SCOPED_TRACE(text);
    QPushButton* action = nullptr;
    for (auto* b : list->actionBar()->findChildren<QPushButton*>())
      if (b->text() == QString::fromUtf8(text)) action = b;
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(test::scrollIntoView(action));
    test::doubleClickAt(action);
    test::processPending();
    EXPECT_EQ(Overlay::open().size(), 1);
    for (Overlay* o : Overlay::open()) o->closeWith();
    test::processPending();
  }
}

// 创建策略 from the keyboard: whichever way its dialog closes, the focus comes back to the create
// button, marked as the keyboard left it: Escape, or 手动创建 and back from the editor it opens.
TEST_F(StrategyPageTest, TheFocusComesBackToTheCreateButton) {
  showKeyboardFocus();
  routes::provide(routes::kStrategyEdit, [](const QVariant&) {
    auto* editor = new Page;
    auto* back = new QPushButton(QStringLiteral("返回"), editor);
    back->setObjectName(QStringLiteral("editorBack"));
    QObject::connect(back, &QPushButton::clicked, editor, [editor] { pop(editor); });
    return editor;
  });
  QWidget* window = sandbox_.root();
  window->resize(1280, 800);
  auto* nav = new Navigator(window);
  nav->resize(window->size());
  auto* page = new StrategyPage(false);
  nav->push(page);
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ASSERT_TRUE(waitUntil([&] { return page->createButton() && page->createButton()->isVisible(); }));
  QWidget* create = page->createButton();
  struct Way {
    const char* how;
    std::function<void()> close;
  };
  const Way ways[] = {
      {"Escape", [] { test::keyToFocus(Qt::Key_Escape); }},
      {"手动创建, then back from the editor",
       [&] {
         auto* manual = Overlay::open().last()->findChild<QPushButton*>(QStringLiteral("createManually"));
         ASSERT_TRUE(manual && test::tabTo(manual));
         test::keyToFocus(Qt::Key_Space);
         QPushButton* back = nullptr;
         ASSERT_TRUE(waitUntil([&] {
           back = nav->top() ? nav->top()->findChild<QPushButton*>(QStringLiteral("editorBack")) : nullptr;
           return back && back->isVisible();
         }));
         ASSERT_TRUE(test::tabTo(back));
         test::keyToFocus(Qt::Key_Space);
         ASSERT_TRUE(waitUntil([&] { return nav->top() == page; }));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    ASSERT_TRUE(test::tabTo(create));
    test::keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
    way.close();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(waitUntil([&] { return Overlay::open().isEmpty() && QApplication::focusWidget() == create; }))
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_NE(focusRingOf(create), nullptr) << "and shows";
  }
  routes::clear();
}

}  // namespace
}  // namespace velkan::strategy_test
