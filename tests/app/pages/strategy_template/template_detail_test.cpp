// The template detail page: the carousel on a clock the test moves, the body wide and narrow
// with 复制 where it belongs, the share link, the embedded back-test and the picture viewer.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "framework/route_names.h"
#include "framework/storage.h"
#include "local_gateway/http_responder.h"
#include "local_gateway/services/simulator_service.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/quote_detail/deep_test/result_views.h"
#include "pages/strategy_template/detail/image_carousel.h"
#include "pages/strategy_template/detail/image_view_page.h"
#include "pages/strategy_template/detail/strategy_template_detail_page.h"
#include "pages/strategy_template/detail/template_tag_map.h"
#include "pages/strategy_template/strategy_template_item.h"
#include "pages/strategy_template/template_list_controller.h"
#include "tap_ways.h"
#include "template_pages_fixture.h"
#include "user_input.h"
#include "widgets/focus_ring.h"

namespace velkan {
void plugInStrategyTemplatePages(PageGroupPlugs& app);
}

namespace velkan::test {
namespace {

using strategy_template::ImageViewPage;
using strategy_template::ProductImageList;
using strategy_template::StrategyTemplateDetailPage;
using strategy_template::TemplateInfo;

// Addresses the picture loader refuses without a download: the slides show their placeholder.
google::protobuf::RepeatedPtrField<std::string> pictures(int n) {
  google::protobuf::RepeatedPtrField<std::string> list;
  for (int i = 0; i < n; ++i) *list.Add() = "file:///tmp/cover-" + std::to_string(i) + ".png";
  return list;
}

class TemplateDetailTest : public TemplatePagesFixture {
 protected:
  // A carousel of `n` pictures on its own page, shown, with the manual clock.
  ProductImageList* carousel(int n) {
    auto* page = new Page;
    clock_ = new ManualClock;
    auto* list = new ProductImageList(pictures(n), std::unique_ptr<strategy_template::CarouselClock>(clock_), page);
    list->setGeometry(0, 0, 400, 200);
    nav_->push(page);
    processPending();
    return list;
  }
  StrategyTemplateDetailPage* openDetail(TemplateInfo info, bool isMine) {
    auto* page = new StrategyTemplateDetailPage(std::move(info), isMine);
    nav_->push(page);
    processPending();
    flushDeletes();
    return page;
  }
  ManualClock* clock_ = nullptr;
};

TEST_F(TemplateDetailTest, CarouselMovesEveryFiveSecondsAndWraps) {
  ProductImageList* list = carousel(3);
  ASSERT_TRUE(clock_->running());
  EXPECT_TRUE(list->dotsShown());
  std::vector<int> shown{list->current()};
  for (int step = 0; step < 3; ++step) {
    clock_->advance(4999);
    EXPECT_EQ(list->current(), shown.back()) << "moved before 5 s";
    clock_->advance(1);
    shown.push_back(list->current());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(TemplateDetailTest, OnePictureHasNoDotsAndStays) {
  ProductImageList* list = carousel(1);
  EXPECT_FALSE(list->dotsShown());
  clock_->advance(15000);
  EXPECT_EQ(list->current(), 0);
  EXPECT_FALSE(clock_->running());
}

TEST_F(TemplateDetailTest, CarouselStandsStillWhileCovered) {
  ProductImageList* list = carousel(3);
  clock_->advance(5000);
  ASSERT_EQ(list->current(), 1);
  nav_->push(new Page);
  processPending();
  EXPECT_FALSE(clock_->running());
  clock_->advance(20000);
  EXPECT_EQ(list->current(), 1);
  nav_->pop();
  processPending();
  ASSERT_TRUE(clock_->running());
  clock_->advance(5000);
  EXPECT_EQ(list->current(), 2);
}

TEST_F(TemplateDetailTest, ShareLinkIsTheSiteAndTheTemplatesId) {
  TemplateInfo info;
  info.set_id(123);
  const struct {
    QString site;  // empty: not set
    QString link;
  } cases[] = {
      {{}, QStringLiteral("https://www.velkan.example/app-share.html?id=123")},
      {QStringLiteral("https://share.example/"), QStringLiteral("https://share.example/app-share.html?id=123")},
      {QStringLiteral("https://share.example/m"), QStringLiteral("https://share.example/m/app-share.html?id=123")},
  };
  for (const auto& c : cases) {
    if (c.site.isEmpty())
      storage().remove(QLatin1String(strategy_template::kShareSiteKey));
    else
      storage().setValue(QLatin1String(strategy_template::kShareSiteKey), c.site);
    EXPECT_EQ(strategy_template::shareLink(info), c.link) << c.site.toStdString();
  }

  storage().remove(QLatin1String(strategy_template::kShareSiteKey));
  auto* page = openDetail(info, true);
  test::press(named<QToolButton>(page, "shareTemplate"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://www.velkan.example/app-share.html?id=123"));
  EXPECT_TRUE(toastTitles().contains(QStringLiteral("分享链接已复制")));
}

// Where 复制 sits: in the app bar on a wide window, in the bottom bar otherwise, nowhere for
// the user's own template; the body is wide only above 768.
TEST_F(TemplateDetailTest, BodyAndCopyFollowTheWidths) {
  const struct {
    int window, page;
    bool isMine;
    bool wideBody, barCopy, bottomBar, bottomCopy;
  } cases[] = {
      {1280, 1280, false, true, true, false, false}, {1280, 700, false, false, true, false, false},
      {1000, 769, false, true, false, false, false}, {1000, 768, false, false, false, true, true},
      {700, 700, true, false, false, true, false},   {1280, 1280, true, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window << "/" << c.page << (c.isMine ? " mine" : ""));
    TemplateInfo info;
    info.set_id(5);
    info.set_templatename("均线突破");
    info.set_simulatortaskid(77);
    place(c.window, c.page);
    auto* page = openDetail(info, c.isMine);
    EXPECT_EQ(page->wideBody(), c.wideBody);
    EXPECT_EQ(named(page, "appBarCopy")->isVisibleTo(page), c.barCopy);
    auto* bottom = named<QFrame>(page, "bottomBar");
    EXPECT_EQ(bottom && bottom->isVisibleTo(page), c.bottomBar);
    EXPECT_EQ(named(page, "bottomCopy") != nullptr && c.bottomBar, c.bottomCopy);
    EXPECT_NE(named<QToolButton>(page, "shareTemplate"), nullptr);
    nav_->pop();
    flushDeletes();
  }
}

// Crossing 768 builds the other body; resizing on one side of it keeps what is there.
TEST_F(TemplateDetailTest, ResizeSwitchesBodyAtTheLimit) {
  TemplateInfo info;
  info.set_simulatortaskid(77);
  auto* page = openDetail(info, false);
  ASSERT_TRUE(page->wideBody());
  strategy_template::TestResult* before = page->testResult();
  ASSERT_NE(before, nullptr);
  place(1280, 1000);
  EXPECT_EQ(page->testResult(), before);
  place(1280, 600);
  EXPECT_FALSE(page->wideBody());
  EXPECT_NE(named<QWidget>(page, "narrowBody"), nullptr);
}

// The window crossing both limits and back (1024 for the window, 768 for the page's body) keeps
// what the user chose, the tab and the back-test's segment, and the back-test as loaded: its
// files are asked for once.
TEST_F(TemplateDetailTest, ChoicesAndTheLoadedBackTestSurviveResizing) {
  auto& tasks = gateway_->service<local_gateway::SimulatorService>().tasks();
  const auto task = tasks.submit({.owner = gateway_->sessions().demoUserId(),
                                  .strategyId = 1,
                                  .deep = true,
                                  .exchangeId = "SHFE",
                                  .instrumentId = "rb2605",
                                  .label = "模板回测",
                                  .finishedAlready = true,
                                  .readableByAll = true});
  ASSERT_TRUE(task);
  ASSERT_TRUE(tasks.view(gateway_->sessions().demoUserId(), task->taskId));  // its files are written
  const auto files = tasks.filePaths(task->taskId);
  ASSERT_FALSE(files.empty());
  const auto fileRequests = [&] {
    int n = 0;
    for (const auto& path : files) n += gateway_->http().requests(path);
    return n;
  };
  const auto choose = [](ResultTabs* tabs, const QString& label) {
    for (auto* b : tabs->findChildren<QAbstractButton*>())
      if (b->text() == label) return test::press(b);
    ADD_FAILURE() << "no tab " << label.toStdString();
  };
  TemplateInfo info;
  info.set_id(5);
  info.set_templatename("均线突破");
  info.set_simulatortaskid(task->taskId);
  for (const int openedAt : {700, 1280}) {
    SCOPED_TRACE(openedAt);
    place(openedAt);
    const int asked = fileRequests();
    auto* page = openDetail(info, false);
    test::showExposed(sandbox_.root());
    // The narrow body shows the back-test once 回测数据 is chosen there.
    bool tabChosen = !page->wideBody();
    if (tabChosen) choose(named<ResultTabs>(page, "detailTabs"), QStringLiteral("回测数据"));
    ASSERT_TRUE(waitUntil([&] { return page->testResult() && page->testResult()->isVisible(); }));
    choose(page->testResult()->tabs(), QStringLiteral("做单明细"));
    ASSERT_EQ(page->testResult()->tabIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return !page->testResult()->resultPage()->loading(); }, 10000));
    ASSERT_EQ(fileRequests(), asked + int(files.size()));

    for (const int width : {openedAt == 700 ? 1280 : 700, openedAt}) {
      SCOPED_TRACE(width);
      place(width);
      EXPECT_EQ(page->wideBody(), width > StrategyTemplateDetailPage::kWideBody);
      if (!page->wideBody() && tabChosen) {
        EXPECT_EQ(named<ResultTabs>(page, "detailTabs")->current(), 1) << "回测数据 stays";
      } else if (!page->wideBody()) {
        choose(named<ResultTabs>(page, "detailTabs"), QStringLiteral("回测数据"));
        tabChosen = true;
      }
      strategy_template::TestResult* result = page->testResult();
      ASSERT_TRUE(result && result->isVisible());
      EXPECT_EQ(result->tabIndex(), 1);
      EXPECT_EQ(result->resultPage()->tab(), 1) << "做单明细 stays";
      // A back-test built anew would load its files again before it is done.
      ASSERT_TRUE(waitUntil([&] { return !result->resultPage()->loading(); }, 10000));
      EXPECT_EQ(fileRequests(), asked + int(files.size()));
    }
    nav_->pop();
    flushDeletes();
  }
}

TEST_F(TemplateDetailTest, PicturesOnlyWhenThereAreSome) {
  for (int n : {0, 2}) {
    TemplateInfo info;
    *info.mutable_imglist() = pictures(n);
    info.add_templatetagidlist(1);
    auto* page = openDetail(info, false);
    auto* list = page->findChild<ProductImageList*>();
    EXPECT_EQ(list != nullptr, n > 0) << n;
    if (list) EXPECT_EQ(list->count(), n);
    // The tags follow the pictures, or begin the page.
    EXPECT_NE(page->findChild<strategy_template::InfoWidget*>(), nullptr);
    nav_->pop();
    flushDeletes();
  }
}

// The embedded result has three segments, no log tab, and follows the one chosen.
TEST_F(TemplateDetailTest, TestResultEmbedsTheResultBodyOnly) {
  TemplateInfo info;
  info.set_simulatortaskid(4242);
  auto* page = openDetail(info, false);
  strategy_template::TestResult* result = page->testResult();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->tabs()->count(), 3);
  DeepTestResultPage* embedded = result->resultPage();
  EXPECT_FALSE(embedded->fullPage());
  EXPECT_EQ(embedded->info().id(), 4242);
  EXPECT_EQ(embedded->findChild<QWidget*>(QStringLiteral("resultTabs")), nullptr);
  EXPECT_EQ(embedded->findChild<QWidget*>(QStringLiteral("publishTemplate")), nullptr);
  EXPECT_EQ(embedded->tab(), 0);
  emit result->tabs()->chosen(1);
  EXPECT_EQ(result->tabIndex(), 1);
  EXPECT_EQ(embedded->tab(), 1);
  EXPECT_EQ(result->tabs()->current(), 1);
}

// Opened by its route as the cards open it: the tags named from the registered market list (an
// ID it lacks shown as the number), and no 复制 on the user's own template.
TEST_F(TemplateDetailTest, RouteAndTagNamesFromTheMarketList) {
  PageGroupPlugs plugs;
  plugInStrategyTemplatePages(plugs);
  auto* market = Registry::put(std::make_unique<strategy_template::StrategyListController>());
  ASSERT_TRUE(waitUntil([market] { return !market->tagNames().empty(); }));
  const auto [firstId, firstName] = *market->tagNames().begin();
  TemplateInfo info;
  info.set_templatename("路由打开");
  info.add_templatetagidlist(firstId);
  info.add_templatetagidlist(987654);
  QWidget* built =
      routes::build(routes::kStrategyTemplateDetail,
                    QVariantMap{{QStringLiteral("info"), QByteArray::fromStdString(info.SerializeAsString())},
                                {QStringLiteral("isMine"), true}});
  auto* page = qobject_cast<StrategyTemplateDetailPage*>(built);
  ASSERT_NE(page, nullptr);
  nav_->push(page);
  processPending();
  EXPECT_TRUE(page->isMine());
  EXPECT_FALSE(named(page, "appBarCopy")->isVisibleTo(page));
  QStringList chips;
  for (QLabel* chip : page->findChildren<QLabel*>(QStringLiteral("tagChip"))) chips << chip->text();
  EXPECT_EQ(chips, (QStringList{QString::fromStdString(firstName), QStringLiteral("987654")}));
  EXPECT_EQ(routes::build(routes::kStrategyTemplateDetail, QVariantMap{}), nullptr);
  strategy_template::setTagMapSource({});
}

// The tag list answers after the cards and a template's page were built (the page of templates
// came first): their chips show the numbers until then and the names once they come, whichever
// list loaded them.
TEST_F(TemplateDetailTest, TagChipsTakeTheNamesWhenTheTagListAnswersLate) {
  PageGroupPlugs plugs;
  plugInStrategyTemplatePages(plugs);
  TemplateInfo info;
  info.set_id(7);
  info.set_templatename("标签晚到");
  info.add_templatetagidlist(101);
  info.add_templatetagidlist(104);
  const auto chipsOf = [](QWidget* view, const char* chipName) {
    QStringList texts;
    for (QLabel* chip : view->findChildren<QLabel*>(QLatin1String(chipName))) texts << chip->text();
    return texts;
  };
  const struct {
    const char* list;
    std::function<strategy_template::TemplateListController*()> registerList;
    std::function<void()> removeList;
  } lists[] = {
      {"market", [] { return Registry::put(std::make_unique<strategy_template::StrategyListController>()); },
       [] { Registry::remove<strategy_template::StrategyListController>(); }},
      {"mine", [] { return Registry::put(std::make_unique<strategy_template::MyStrategyTemplateListController>()); },
       [] { Registry::remove<strategy_template::MyStrategyTemplateListController>(); }},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.list);
    // Registering sends the tag request. Its answer comes through the event loop, which does not
    // run before both views are built and looked at.
    strategy_template::TemplateListController* list = l.registerList();
    auto* card = new strategy_template::StrategyTemplateItem(&info, /*isMine*/ false, list, home_);
    auto* page = qobject_cast<StrategyTemplateDetailPage*>(
        routes::build(routes::kStrategyTemplateDetail,
                      QVariantMap{{QStringLiteral("info"), QByteArray::fromStdString(info.SerializeAsString())}}));
    ASSERT_NE(page, nullptr);
    nav_->push(page);  // shown at once, and built for its size
    ASSERT_TRUE(list->tagMap().empty());
    EXPECT_EQ(chipsOf(card, "templateTag"), (QStringList{"101", "104"}));
    EXPECT_EQ(chipsOf(page, "tagChip"), (QStringList{"101", "104"}));

    ASSERT_TRUE(waitUntil([list] { return !list->tagMap().empty(); }));
    const QStringList names{list->tagName(101), list->tagName(104)};
    ASSERT_NE(names, (QStringList{"101", "104"})) << "the gateway names both tags";
    EXPECT_EQ(chipsOf(card, "templateTag"), names);
    EXPECT_EQ(chipsOf(page, "tagChip"), names);
    nav_->pop();
    delete card;
    l.removeList();
    processPending();
  }
  strategy_template::setTagMapSource({});
}

// A tap closes the viewer; a short drag springs back, a long one closes it.
TEST_F(TemplateDetailTest, ImageViewerClosesOnTapOrLongDrag) {
  const struct {
    QPoint by;
    bool closes;
  } cases[] = {{{0, 0}, true}, {{0, 30}, false}, {{0, 300}, true}, {{-280, 0}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.by.x() << "," << c.by.y());
    auto* viewer = new ImageViewPage(QStringLiteral("file:///tmp/none.png"));
    nav_->push(viewer);
    processPending();
    const int depth = nav_->depth();
    const QPointF from(400, 400);
    QMouseEvent press(QEvent::MouseButtonPress, from, from, viewer->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewer, &press);
    const QPointF to = from + c.by;
    if (!c.by.isNull()) {
      QMouseEvent move(QEvent::MouseMove, to, to, viewer->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(viewer, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, to, viewer->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewer, &release);
    if (c.closes) {
      EXPECT_EQ(nav_->depth(), depth - 1);
      continue;
    }
    EXPECT_TRUE(viewer->springingBack());
    EXPECT_TRUE(waitUntil([viewer] { return !viewer->springingBack(); }, 3000));
    EXPECT_EQ(viewer->shift(), QPointF());
    nav_->pop();
  }
  flushDeletes();
}

// The carousel and the viewer it opens, for the keyboard as for the hand: Tab comes to the
// carousel and shows it, Return or Space opens the picture on show, once, as a click does; on the
// viewer, which has the focus then, Return or Space closes it as a tap does; either way the focus
// is on the carousel again.
TEST_F(TemplateDetailTest, TheCarouselAndItsViewerWorkFromTheKeyboardToo) {
  showKeyboardFocus();
  ProductImageList* list = carousel(3);
  auto* before = new QLineEdit(list->parentWidget());
  before->move(0, 220);
  test::showExposed(sandbox_.root());
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  clock_->advance(ProductImageList::kIntervalMs);
  ASSERT_EQ(list->current(), 1);
  const int depth = nav_->depth();
  for (const auto& open : test::kTapWays) {
    for (const auto& close : test::kTapWays) {
      SCOPED_TRACE(testing::Message() << open.how << " opens, " << close.how << " closes");
      before->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(open.tap(list, {}));
      ASSERT_EQ(nav_->depth(), depth + 1) << "one viewer";
      auto* viewer = qobject_cast<ImageViewPage*>(nav_->top());
      ASSERT_NE(viewer, nullptr);
      EXPECT_EQ(viewer->address(), "file:///tmp/cover-1.png");
      ASSERT_TRUE(waitUntil([&] { return viewer->isVisible(); }));
      ASSERT_TRUE(close.tap(viewer, {}));
      EXPECT_TRUE(waitUntil([&] { return nav_->depth() == depth; })) << "the viewer stays";
      test::processPending();
      EXPECT_EQ(nav_->depth(), depth) << "closed once";
      EXPECT_EQ(QApplication::focusWidget(), list) << "the focus is not back on the carousel";
      flushDeletes();
    }
  }
}

TEST_F(TemplateDetailTest, WheelZoomsWithinLimits) {
  auto* viewer = new ImageViewPage(QStringLiteral("file:///tmp/none.png"));
  nav_->push(viewer);
  viewer->zoom(100, {10, 10});
  EXPECT_EQ(viewer->scale(), ImageViewPage::kMaxScale);
  viewer->zoom(0.001, {10, 10});
  EXPECT_EQ(viewer->scale(), 1.0);
  EXPECT_EQ(viewer->shift(), QPointF());
}

}  // namespace
}  // namespace velkan::test
