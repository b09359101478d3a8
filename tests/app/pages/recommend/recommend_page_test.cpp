// The recommendations page against the local gateway: what it asks for, who sees the AI
// sections, the cards with and without a bar, and the prediction history as the gateway sends it.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>

#include "command/invest_recommend_commands.h"
#include "command/quote_commands.h"
#include "contrast.h"
#include "controllers/app_controller.h"
#include "controllers/app_gateway_host.h"
#include "controllers/user_controller.h"
#include "framework/storage.h"
#include "gateway_outage.h"
#include "globe_view/globe_view.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/recommend_service.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/recommend/ai_general_stat_item.h"
#include "pages/recommend/globe_recommend_items.h"
#include "pages/recommend/prediction_stat.h"
#include "pages/recommend/recommend_list_item.h"
#include "pages/recommend/recommend_page.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/chart_axes.h"
#include "widgets/focus_ring.h"
#include "widgets/loading.h"
#include "widgets/skeleton.h"

namespace velkan {
namespace {

namespace cmd = gateway::cmd;
namespace ir = goproto::quant::invest_recommend;
namespace qt = goproto::quant::quote;

class RecommendPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gateway_.start());
    gateway::setGatewayHost(std::make_shared<AppGatewayHost>(gateway::EndpointSetting{gateway_.endpoint(), false}));
    AppController::setStartWidthForTests(1280);
    Registry::put(std::make_unique<AppController>());
    // A short poll, so the bars follow the list at once.
    Registry::put(std::make_unique<RecommendController>())->setPollInterval(std::chrono::milliseconds(30));
    gateway_.service<local_gateway::RecommendService>().setToday(20240301);
  }
  void TearDown() override {
    gateway::setGatewayHost(nullptr);
    gateway_.stop();
  }

  void logIn(std::int64_t userId) {
    auto* user = Registry::put(std::make_unique<UserController>());
    user->loginInfo.update([&](auto& info) {
      info.emplace();
      info->mutable_accountinfo()->set_id(userId);
      info->set_token(gateway_.sessions().issue(userId, "demo"));
    });
  }

  std::vector<goproto::quant::msg::Msg> requestsOf(std::uint32_t command) const {
    std::vector<goproto::quant::msg::Msg> out;
    for (const auto& m : gateway_.received())
      if (m.cmd() == command) out.push_back(m);
    return out;
  }

  test::Sandbox sandbox_{true};
  local_gateway::LocalGateway gateway_{{.port = 0}};
};

// The rebar contract: the bar poll never answers for it below.
bool leftOut(const std::string& instrumentId) { return instrumentId.rfind("rb", 0) == 0; }

// The bar poll answers every instrument, but those `skip` names, with a close of 101 over a
// previous settlement of 100: a change of +1.00 % in the rise colour.
void answerRisingBars(local_gateway::LocalGateway& gateway, std::function<bool(const std::string&)> skip = {}) {
  gateway.handlers().on(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, [skip](const qt::GetBatchNewestBarReq& req, auto&) {
    qt::GetBatchNewestBarRsp rsp;
    for (const auto& item : req.itemlist()) {
      if (skip && skip(item.instrumentid())) continue;
      auto* bar = rsp.add_infolist();
      bar->set_exchangeid(item.exchangeid());
      bar->set_instrumentid(item.instrumentid());
      bar->set_close(101);
      bar->set_presettlementprice(100);
    }
    return local_gateway::HandlerResult::ok(rsp);
  });
}

constexpr std::uint32_t kLatest = cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD.number;
constexpr std::uint32_t kPrediction = cmd::GET_AI_PREDICTION_STAT_REQ.number;

TEST_F(RecommendPageTest, AiSectionsOnlyForTheConfiguredAccount) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> user;
    std::optional<qint64> setting;
    bool shown;
  };
  const Case cases[] = {
      {"the default account 1", 1, std::nullopt, true},
      {"another user, default setting", 7, std::nullopt, false},
      {"the user the setting names", 7, 7, true},
      {"nobody logged in", std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    test::Sandbox::resetRegistry();
    Registry::put(std::make_unique<AppController>());
    if (c.user) logIn(*c.user);
    if (c.setting)
      storage().setValue(kAiSectionAccountIdKey, *c.setting);
    else
      storage().remove(kAiSectionAccountIdKey);
    RecommendPage page;
    page.resize(1200, 900);
    page.show();
    EXPECT_EQ(page.accuracyItems().isEmpty(), !c.shown) << c.what;
    EXPECT_EQ(page.predictionStat() != nullptr, c.shown) << c.what;
    // The globe and the cards are there for everyone.
    EXPECT_TRUE(test::waitUntil([&] { return page.cards().size() == 32; })) << c.what;
    EXPECT_EQ(page.globe()->isVisible(), true) << c.what;
  }
}

TEST_F(RecommendPageTest, AsksForTheListAveragesAndHistoryOfTheUser) {
  logIn(1);
  RecommendPage page;
  page.resize(1200, 900);
  page.show();
  // Empty while the averages are on their way, then the gateway's fractions as percent.
  const auto items = page.accuracyItems();
  ASSERT_EQ(items.size(), 5);
  ASSERT_TRUE(test::waitUntil([&] { return page.controller()->generalStat().has_value(); }));
  QStringList values;
  for (const AiGeneralStatItem* item : page.accuracyItems()) values << item->value();
  EXPECT_EQ(values, (QStringList{"62.50%", "50.00%", "58.00%", "61.20%", "70.00%"}));

  ASSERT_TRUE(test::waitUntil([&] { return requestsOf(kPrediction).size() == 2; }));
  ASSERT_EQ(requestsOf(kLatest).size(), 1u);
  ir::GetLatestRecommendListReq latest;
  ASSERT_TRUE(latest.ParseFromString(requestsOf(kLatest)[0].body()));
  EXPECT_EQ(latest.wantnum(), 32);
  EXPECT_EQ(latest.offset(), 0);
  // The page's averages name no count, the history 30 days; both for the logged-in user.
  std::multiset<int> wanted;
  for (const auto& m : requestsOf(kPrediction)) {
    ir::GetAiPredictionStatReq req;
    ASSERT_TRUE(req.ParseFromString(m.body()));
    EXPECT_EQ(req.userid(), 1);
    wanted.insert(req.wantnum());
  }
  EXPECT_EQ(wanted, (std::multiset<int>{0, 30}));

  // The 30 shuffled days drawn oldest first.
  PredictionStat* chart = page.predictionStat();
  ASSERT_TRUE(test::waitUntil([&] { return chart->entries().size() == 30; }));
  for (std::size_t i = 1; i < chart->entries().size(); ++i)
    EXPECT_LT(chart->entries()[i - 1].tradedate(), chart->entries()[i].tradedate());
  EXPECT_EQ(chart->dateAxis()->labels().size(), 30);
}

// The history's days as the gateway wrote them: one that is no calendar day (negative, 0, a 30th
// of February, seven digits) is written "--" on the axis and in the tip, never as its digits.
TEST_F(RecommendPageTest, AHistoryDayThatIsNoDayIsNotWrittenAsADate) {
  logIn(1);
  const std::vector<std::int64_t> days{-20261210, 0, 20240230, 2024015, 20240228, 20240301};
  gateway_.handlers().on(cmd::GET_AI_PREDICTION_STAT_REQ, [&](const ir::GetAiPredictionStatReq& req, auto&) {
    ir::GetAiPredictionStatRsp rsp;
    if (req.wantnum() == 0) {
      rsp.mutable_generalstat()->set_preaccuracy(0.5);
      return local_gateway::HandlerResult::ok(rsp);
    }
    for (std::int64_t day : days) {
      auto* e = rsp.add_infolist();
      e->set_tradedate(day);
      e->set_predictaccuracy(0.6);
    }
    return local_gateway::HandlerResult::ok(rsp);
  });
  RecommendPage page;
  page.resize(1200, 900);
  page.show();
  PredictionStat* chart = page.predictionStat();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return chart->entries().size() == days.size(); }));
  QStringList written = chart->dateAxis()->labels();
  for (int i = 0; i < int(days.size()); ++i)
    written << chart->tipText(QStringLiteral("准确率"), QPointF(i, 0.6)).section('\n', 0, 0);
  const QStringList real{"2024-02-28", "2024-03-01"};
  for (const QString& text : written) EXPECT_TRUE(real.contains(text) || text == "--") << text.toStdString();
  EXPECT_TRUE(written.contains("2024-03-01"));
}

// What fails to load, whether the gateway cannot be reached or answers what cannot be read, is
// asked for again without the page being opened anew, and the page ends as a good first load
// leaves it: the cards, the averages and the history.
TEST_F(RecommendPageTest, WhatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  logIn(1);
  constexpr std::uint32_t kSelector = decltype(cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD)::defaultSelector;
  const struct {
    const char* what;
    std::uint32_t command;
    local_gateway::Fault fault;
  } cases[] = {
      {"the list cannot be reached", kLatest, test::kUnreachable},
      {"the averages and the history cannot be read", kPrediction, test::kUnreadable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Registry::remove<RecommendController>();
    Registry::put(std::make_unique<RecommendController>())->setPollInterval(std::chrono::milliseconds(30));
    const std::size_t asked = requestsOf(c.command).size();
    gateway_.setFault(kSelector, c.command, c.fault);
    RecommendPage page;
    page.resize(1200, 900);
    page.show();
    // The averages and the history share a command: both are asked again.
    const std::size_t again = c.command == kPrediction ? 4 : 2;
    EXPECT_TRUE(test::waitUntil([&] { return requestsOf(c.command).size() >= asked + again; }, 20000))
        << "never asked again";
    EXPECT_TRUE(c.command == kLatest ? page.cards().isEmpty()
                                     : !page.controller()->generalStat() && page.predictionStat()->entries().empty());
    gateway_.clearFaults();
    EXPECT_TRUE(test::waitUntil(
        [&] {
          return page.cards().size() == 32 && page.controller()->generalStat() &&
                 page.predictionStat()->entries().size() == 30;
        },
        20000))
        << page.cards().size() << " cards, " << page.predictionStat()->entries().size() << " days of history";
  }
}

// What a user sees of the page: the cards' part (all but the averages) and the averages.
struct RecommendView {
  RecommendPage& page;
  QWidget* averages() const { return page.findChild<QWidget*>(QStringLiteral("recommendAccuracy")); }
  bool inCards(QWidget* w) const { return w->isVisible() && !(averages() && averages()->isAncestorOf(w)); }
  bool cardsSay(const QString& text) const {
    for (QLabel* l : page.findChildren<QLabel*>())
      if (inCards(l) && l->text() == text) return true;
    return false;
  }
  QPushButton* retry() const {
    for (QPushButton* b : page.findChildren<QPushButton*>())
      if (inCards(b) && b->text() == QStringLiteral("重试")) return b;
    return nullptr;
  }
  bool cardsSpin() const {
    for (Loading* l : page.findChildren<Loading*>())
      if (inCards(l)) return true;
    return false;
  }
  bool showsCards() const { return !page.cards().isEmpty() && page.cards()[0]->isVisible(); }
  Skeleton* averagesLook() const { return averages() ? averages()->findChild<Skeleton*>() : nullptr; }
  bool averagesShown() const {
    const auto items = page.accuracyItems();
    return items.size() == 5 && items[0]->isVisible() && !items[0]->value().isEmpty();
  }
  bool averagesSay(const QString& text) const {
    if (!averages()) return false;
    for (QLabel* l : averages()->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == text) return true;
    return false;
  }
};

// A list or averages that could not be loaded (no answer, an answer that cannot be read, none in
// time) say so where they would stand, never that there are none, and the cards' place is never
// blank: the loading look while the answer is on its way, then "数据加载失败" with 重试. Once the
// gateway answers, what failed comes by itself.
TEST_F(RecommendPageTest, WhatCouldNotBeLoadedSaysSoUntilItComes) {
  logIn(1);
  test::ShortDeadline deadline(gateway_, std::chrono::milliseconds(700));
  const QString failed = QStringLiteral("数据加载失败");
  const QString none = QStringLiteral("暂无数据");
  constexpr std::uint32_t kSelector = decltype(cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD)::defaultSelector;
  const struct {
    const char* what;
    std::uint32_t command;
  } parts[] = {{"the list", kLatest}, {"the averages", kPrediction}};
  for (const auto& part : parts) {
    for (const auto& outage : test::kOutages) {
      SCOPED_TRACE(std::string(part.what) + " " + outage.name);
      Registry::remove<RecommendController>();
      Registry::put(std::make_unique<RecommendController>())->setPollInterval(std::chrono::milliseconds(30));
      gateway_.setFault(kSelector, part.command, outage.fault);
      RecommendPage page;
      page.resize(1200, 900);
      page.show();
      const RecommendView view{page};
      // On its way: the loading look in both places.
      EXPECT_TRUE(view.cardsSpin()) << "no spinner where the cards will be";
      ASSERT_NE(view.averagesLook(), nullptr) << "the averages have no loading look";
      EXPECT_TRUE(view.averagesLook()->loading());

      bool sawNone = false, sawBlank = false;
      const auto watched = [&](const std::function<bool()>& done) {
        return test::waitUntil(
            [&] {
              sawNone = sawNone || view.cardsSay(none) || view.averagesSay(none);
              sawBlank = sawBlank || !(view.cardsSpin() || view.showsCards() || view.cardsSay(failed));
              return done();
            },
            20000);
      };
      if (part.command == kLatest) {
        EXPECT_TRUE(watched([&] { return view.cardsSay(failed) && view.retry(); }))
            << "the cards' place does not say it";
        EXPECT_TRUE(page.cards().isEmpty());
        EXPECT_FALSE(view.averagesSay(failed));
      } else {
        EXPECT_TRUE(watched([&] { return view.averagesSay(failed) && view.showsCards(); }))
            << "the averages do not say it";
        EXPECT_FALSE(view.cardsSay(failed));
      }
      gateway_.clearFaults();
      EXPECT_TRUE(watched([&] {
        return page.cards().size() == 32 && view.showsCards() && page.controller()->generalStat() &&
               !view.cardsSay(failed) && !view.averagesSay(failed) && view.averagesShown();
      })) << "what failed did not come";
      EXPECT_FALSE(sawNone) << "said 暂无数据";
      EXPECT_FALSE(sawBlank) << "the cards' place stood blank";
    }
  }
}

// 重试 asks for a list that could not be loaded at once, with the spinner while it is on its way;
// here the gateway refused it, so nothing else would ask again.
TEST_F(RecommendPageTest, RetryLoadsTheListAtOnce) {
  logIn(7);
  constexpr std::uint32_t kSelector = decltype(cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD)::defaultSelector;
  gateway_.setFault(kSelector, kLatest, {.innerError = "推荐服务维护中"});
  QWidget* window = sandbox_.root();
  window->resize(1300, 900);
  auto* page = new RecommendPage(window);
  page->resize(window->size());
  test::showExposed(window);
  const RecommendView view{*page};
  ASSERT_TRUE(test::waitUntil([&] { return view.retry() != nullptr; })) << "no 重试 where the cards would be";
  EXPECT_TRUE(view.cardsSay(QStringLiteral("数据加载失败")));

  // The gateway answers again, slowly: the spinner at once, then the cards.
  gateway_.setFault(kSelector, kLatest, {.delay = std::chrono::milliseconds(1500)});
  const std::size_t asked = requestsOf(kLatest).size();
  ASSERT_TRUE(test::scrollIntoView(view.retry()));
  test::press(view.retry());
  EXPECT_TRUE(view.cardsSpin()) << "重试 shows no load under way";
  EXPECT_FALSE(view.cardsSay(QStringLiteral("数据加载失败")));
  EXPECT_TRUE(test::waitUntil([&] { return page->cards().size() == 32 && view.showsCards(); }, 20000));
  EXPECT_EQ(requestsOf(kLatest).size(), asked + 1);
  EXPECT_EQ(view.retry(), nullptr);
}

TEST_F(RecommendPageTest, HistoryWithASevenDigitDateAndAMissingValue) {
  logIn(1);
  auto& service = gateway_.service<local_gateway::RecommendService>();
  service.setSevenDigitDate(true);
  service.setNanValue(true);
  PredictionStat chart;
  chart.resize(3000, PredictionStat::kHeight);
  chart.show();
  ASSERT_TRUE(test::waitUntil([&] { return chart.entries().size() == 30; }));
  // The short date sorts first and, being no day, reads "--".
  EXPECT_EQ(chart.dateAxis()->labels().front(), "--");
  EXPECT_EQ(chart.seriesOf("准确率").size(), 2);
  EXPECT_EQ(chart.seriesOf("查准率").size(), 1);
}

TEST_F(RecommendPageTest, CardsAndChipsFollowTheListAndTheBars) {
  logIn(7);
  // The quote service leaves out one instrument: its cards never show a change.
  answerRisingBars(gateway_, leftOut);
  RecommendPage page;
  page.resize(1300, 900);
  page.show();
  ASSERT_TRUE(test::waitUntil([&] { return page.cards().size() == 32; }));
  ASSERT_TRUE(test::waitUntil([&] { return page.controller()->bars.size() >= 2; }));
  ASSERT_TRUE(test::waitUntil([&] {
    for (RecommendListItem* card : page.cards())
      if (!leftOut(card->info().instrumentid()) && card->changeLabel()->isHidden()) return false;
    return true;
  }));
  int withoutBar = 0;
  for (RecommendListItem* card : page.cards()) {
    if (leftOut(card->info().instrumentid())) {
      ++withoutBar;
      EXPECT_TRUE(card->changeLabel()->isHidden());
    } else {
      EXPECT_EQ(card->changeLabel()->text(), "+1.00%");
    }
  }
  EXPECT_GT(withoutBar, 0);

  // The simulated scores 3:1, 99:1 and 0:0 come first.
  const auto cards = page.cards();
  EXPECT_EQ(cards[0]->shares(), (recommend::CardShares{75, 25}));
  EXPECT_EQ(recommend::barWeights(cards[1]->shares()), (recommend::BarWeights{99, 2}));
  EXPECT_EQ(cards[2]->shares(), (recommend::CardShares{50, 50}));

  // One chip per recommendation, each with its picture; the same Close again paints none anew.
  ASSERT_TRUE(test::waitUntil([&] { return page.chips()->renderCount() >= 32 && !page.chips()->renderPending(); }));
  EXPECT_EQ(page.chips()->children().size(), 32);
  const int renders = page.chips()->renderCount();
  const std::size_t polls = requestsOf(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number).size();
  ASSERT_TRUE(
      test::waitUntil([&] { return requestsOf(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number).size() >= polls + 3; }));
  test::waitUntil([&] { return !page.chips()->renderPending(); });
  EXPECT_EQ(page.chips()->renderCount(), renders);
}

// After a login the list arrives a moment after the page shows: its prices follow it at once,
// not a whole poll interval later.
TEST_F(RecommendPageTest, PricesFollowTheListAtOnce) {
  logIn(7);
  Registry::find<RecommendController>().setPollInterval(std::chrono::minutes(10));
  RecommendPage page;
  page.resize(1300, 900);
  page.show();
  ASSERT_TRUE(test::waitUntil([&] { return page.cards().size() == 32; }));
  EXPECT_TRUE(test::waitUntil([&] {
    for (RecommendListItem* card : page.cards())
      if (card->changeLabel()->isHidden()) return false;
    return true;
  })) << "the cards still show no price";
}

TEST_F(RecommendPageTest, CardsAndChipsOpenTheirInstrument) {
  logIn(7);
  struct Opened {
    std::string exchangeId, instrumentId, name;
    std::size_t options;
    int panel;
  };
  std::vector<Opened> opened;
  const auto previous =
      setOpenQuoteDetailHandler([&](QWidget*, const auto& instrument, const auto& options, int panel) {
        opened.push_back(
            {instrument.exchangeid(), instrument.instrumentid(), instrument.instrumentname(), options.size(), panel});
      });
  RecommendPage page;
  page.resize(1300, 900);
  page.show();
  ASSERT_TRUE(test::waitUntil([&] { return page.cards().size() == 32 && page.chips()->renderCount() >= 32; }));
  const auto& third = page.cards()[2]->info();
  QTest::mouseClick(page.cards()[2], Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].exchangeId, third.exchangeid());
  EXPECT_EQ(opened[0].instrumentId, third.instrumentid());
  EXPECT_EQ(opened[0].name, third.instrumentname());
  EXPECT_EQ(opened[0].options, 0u);
  EXPECT_EQ(opened[0].panel, 0);

  // A chip in front of the globe opens its recommendation's instrument.
  GlobeView* globe = page.globe();
  globe->setClock([] { return std::chrono::nanoseconds(0); });  // held still
  ASSERT_TRUE(test::waitUntil([&] { return globe->points().size() == 32; }));
  int front = -1;
  for (int i = 0; i < 32 && front < 0; ++i)
    if (globe->itemAt(globe->itemRect(i).center()) == i) front = i;
  ASSERT_GE(front, 0);
  const QPoint at = globe->itemRect(front).center().toPoint();
  const int tapped = globe->itemAt(at);
  QTest::mouseClick(globe, Qt::LeftButton, {}, at);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].instrumentId, page.controller()->items()[std::size_t(tapped)].info().instrumentid());
  setOpenQuoteDetailHandler(previous);
}

// Whether any pixel of the picture is exactly this colour (text strokes are).
bool pictureHas(const QPixmap& picture, const QColor& color) {
  const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == color.rgba()) return true;
  return false;
}

// A bar poll that fails (no answer, an answer that cannot be read, one past the deadline) leaves
// the last changes on the cards and on the globe's chips, marked as old as the favourites and the
// option board mark theirs: greyed, with "行情未更新" by the cards. The next poll that succeeds
// shows them as current again.
TEST_F(RecommendPageTest, TheLastChangesStayMarkedAsOldWhileThePollsFail) {
  logIn(7);
  test::ShortDeadline deadline(gateway_, std::chrono::milliseconds(700));
  answerRisingBars(gateway_);
  RecommendPage page;
  page.resize(1300, 900);
  page.show();
  ASSERT_TRUE(test::waitUntil([&] {
    return page.cards().size() == 32 && !page.cards()[0]->changeLabel()->isHidden() &&
           page.chips()->renderCount() >= 32 && !page.chips()->renderPending();
  }));
  auto* mark = page.findChild<QLabel*>(QStringLiteral("staleMark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible());
  RecommendListItem* card = page.cards()[0];
  const auto chipsRise = [&] {
    for (const GlobeChild& chip : page.chips()->children())
      if (pictureHas(chip.picture, kRiseColor)) return true;
    return false;
  };
  ASSERT_TRUE(test::paintsIn(card->changeLabel(), kRiseColor));
  ASSERT_TRUE(chipsRise());

  using Batch = decltype(cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD);
  for (const auto& outage : test::kOutages) {
    SCOPED_TRACE(outage.name);
    gateway_.setFault(Batch::defaultSelector, Batch::number, outage.fault);
    EXPECT_TRUE(test::waitUntil([&] { return mark->isVisible(); }, 10000));
    EXPECT_EQ(mark->text(), QStringLiteral("行情未更新"));
    EXPECT_EQ(card->changeLabel()->text(), QStringLiteral("+1.00%")) << "the last change stays";
    EXPECT_FALSE(test::paintsIn(card->changeLabel(), kRiseColor)) << "the card's change is greyed";
    EXPECT_TRUE(test::waitUntil([&] { return !page.chips()->renderPending() && !chipsRise(); }))
        << "the chips' changes are greyed";

    gateway_.clearFaults();
    EXPECT_TRUE(test::waitUntil([&] { return !mark->isVisible(); }, 10000));
    EXPECT_TRUE(test::paintsIn(card->changeLabel(), kRiseColor));
    EXPECT_TRUE(test::waitUntil([&] { return !page.chips()->renderPending() && chipsRise(); }));
  }
}

// From the keyboard as with the hand: Tab reaches a card, which shows the keyboard's ring, and
// Return, Enter or Space opens its instrument; Tab reaches the globe, which stands still with its
// front item marked, the arrows move the mark among the items in front, and Return or Enter opens
// the marked one.
TEST_F(RecommendPageTest, CardsAndGlobeItemsOpenFromTheKeyboard) {
  logIn(7);
  showKeyboardFocus();
  std::vector<std::string> opened;
  const auto previous = setOpenQuoteDetailHandler(
      [&](QWidget*, const auto& instrument, const auto&, int) { opened.push_back(instrument.instrumentid()); });
  QWidget* window = sandbox_.root();
  window->resize(1300, 900);
  auto* page = new RecommendPage(window);
  page->resize(window->size());
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  ASSERT_TRUE(test::waitUntil([&] { return page->cards().size() == 32 && page->chips()->renderCount() >= 32; }));
  GlobeView* globe = page->globe();
  ASSERT_TRUE(test::waitUntil([&] { return globe->points().size() == 32; }));

  const auto items = page->controller()->items();
  RecommendListItem* card = page->cards()[1];
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(test::tabTo(card));
    EXPECT_NE(focusRingOf(card), nullptr) << "the card shows that it has the focus";
    opened.clear();
    test::keyToFocus(key);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], card->info().instrumentid());
  }

  ASSERT_TRUE(test::tabTo(globe));
  EXPECT_FALSE(globe->isTurning()) << "the globe stands still under the keyboard";
  const int front = globe->keyboardItem();
  ASSERT_GE(front, 0);
  EXPECT_EQ(globe->itemAt(globe->itemRect(front).center()), front) << "the marked item is one in front";
  test::keyToFocus(Qt::Key_Right);
  const int next = globe->keyboardItem();
  EXPECT_NE(next, front);
  EXPECT_EQ(globe->itemAt(globe->itemRect(next).center()), next);
  test::keyToFocus(Qt::Key_Left);
  EXPECT_EQ(globe->keyboardItem(), front);
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    opened.clear();
    test::keyToFocus(key);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], items[std::size_t(front)].info().instrumentid());
  }
  // Tab goes on past the globe, which turns again.
  test::keyToFocus(Qt::Key_Tab);
  EXPECT_FALSE(globe->hasFocus());
  EXPECT_TRUE(globe->isTurning());
  setOpenQuoteDetailHandler(previous);
}

TEST_F(RecommendPageTest, TheBarPollEndsWithThePage) {
  logIn(7);
  auto& controller = Registry::find<RecommendController>();
  controller.setPollInterval(std::chrono::milliseconds(1));
  const std::uint32_t bars = cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number;
  // Round trips of a list request sent past the controller (whose list brings its bars): while
  // they travel, a live 1 ms poll would send bars.
  auto roundTrips = [&](int count) {
    for (int i = 0; i < count; ++i) {
      bool answered = false;
      gateway::grpcRequest(cmd::GET_LATEST_RECOMMEND_LIST_REQ_CMD, ir::GetLatestRecommendListReq{}, {.quiet = true})
          .finally([&] { answered = true; });
      ASSERT_TRUE(test::waitUntil([&] { return answered; }));
    }
  };
  auto page = std::make_unique<RecommendPage>();
  page->show();
  ASSERT_TRUE(test::waitUntil([&] { return requestsOf(bars).size() >= 3; }));
  page.reset();
  roundTrips(2);  // polls already on their way land
  const std::size_t polled = requestsOf(bars).size();
  roundTrips(5);
  EXPECT_EQ(requestsOf(bars).size(), polled);
  // The controller stays for the next page, which polls again.
  RecommendPage next;
  next.show();
  EXPECT_TRUE(test::waitUntil([&] { return requestsOf(bars).size() > polled; }));
}

}  // namespace
}  // namespace velkan
