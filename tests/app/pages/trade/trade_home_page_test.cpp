// The trade tab: which body it shows, the account tile and its figures, and where its buttons go.
#include "pages/trade/home/trade_home_page.h"

#include <cmath>
#include <limits>

#include "contrast.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "gateway_outage.h"
#include "pages/trade/accounts/account_select.h"
#include "pages/trade/accounts/account_type_switch.h"
#include "pages/trade/ctp_apply/apply_list_page.h"
#include "pages/trade/ctp_login/ctp_login_page.h"
#include "pages/trade/trade_home_controller.h"
#include "shell/page_groups.h"
#include "trade_fixture.h"
#include "user_input.h"

namespace velkan::trade_test {
namespace {

class TradeHomePageTest : public TradeFixture {
 protected:
  void start() {
    c_ = Registry::put(std::make_unique<TradeHomeController>());
    nav_ = new Navigator(sandbox_.root());
    nav_->resize(sandbox_.root()->size());
    page_ = new TradeHomePage;
    nav_->push(page_);
    nav_->show();
  }
  void answerFigures(double equity, double profit, double available, double usage) {
    gateway_->handlers().on<goproto::quant::trade_report::InvestorStatReq>(
        43, 4421, [=](const goproto::quant::trade_report::InvestorStatReq& req, const CallInfo&) {
          goproto::quant::trade_report::InvestorStatRsp rsp;
          rsp.mutable_info()->set_investorid(req.investorid());
          rsp.mutable_info()->set_currentequity(equity);
          rsp.mutable_info()->set_positionprofit(profit);
          rsp.mutable_info()->set_availableamt(available);
          rsp.mutable_info()->set_amtusagerate(usage);
          return HandlerResult::ok(rsp);
        });
  }
  // Routes are the process's: those a case provided, or plugged in with the group, go with it.
  void TearDown() override {
    routes::clear();
    TradeFixture::TearDown();
  }
  bool loaded() const { return !c_->loading(); }
  TradeHomeController* c_ = nullptr;
  Navigator* nav_ = nullptr;
  TradeHomePage* page_ = nullptr;
};

TEST_F(TradeHomePageTest, TheGroupPlugsInTheTabAndTheSessionsController) {
  PageGroupPlugs plugs;
  plugInTradePages(plugs);
  ASSERT_TRUE(plugs.tabPage(HomeTab::Trade));
  EXPECT_FALSE(plugs.tabPage(HomeTab::Quotes));
  plugs.registerSharedControllers();  // what the home controller's start does
  ASSERT_TRUE(Registry::isRegistered<TradeHomeController>());
  std::unique_ptr<QWidget> tab(plugs.tabPage(HomeTab::Trade)());
  EXPECT_NE(tab->findChild<TradeHomePage*>(), nullptr);
  EXPECT_TRUE(waitUntil([] { return !Registry::find<TradeHomeController>().loading(); }, 20000));
}

TEST_F(TradeHomePageTest, TheDashboardOfTheAccountInUse) {
  answerFigures(1234567.891, -345.5, 1000000, 0.1234);
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded() && c_->assetsInfo().has_value(); }, 10000));
  EXPECT_EQ(page_->body(), page_->dashboard());
  auto* home = page_->dashboard();
  EXPECT_EQ(home->accountTitle()->text(), "中信期货");
  EXPECT_EQ(home->accountLine()->text(), "交易账户: 88001234");
  EXPECT_EQ(home->figure("当前权益")->value()->text(), "1,234,567.891");
  EXPECT_EQ(home->figure("持仓盈亏")->value()->text(), "-345.5");
  EXPECT_EQ(home->figure("可用资金")->value()->text(), "1,000,000");
  EXPECT_EQ(home->figure("资金使用率")->value()->text(), "12.34%");
  QStringList tiles;
  for (auto* t : home->tiles()) tiles << t->title();
  EXPECT_EQ(tiles, (QStringList{"下单", "撤单", "委托", "成交"}));
  EXPECT_NE(page_->findChild<AccountTypeSwitch*>(), nullptr);
}

// A gateway that sends nonsense: each figure of the account that cannot be true shows as "--",
// and every figure stays within the page.
TEST_F(TradeHomePageTest, FiguresThatCannotBeTrueShowAsDashes) {
  answerFigures(std::numeric_limits<double>::infinity(), std::nan(""), 1e308, -std::numeric_limits<double>::infinity());
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded() && c_->assetsInfo().has_value(); }, 10000));
  auto* home = page_->dashboard();
  for (const char* name : {"当前权益", "持仓盈亏", "可用资金", "资金使用率"}) {
    QLabel* value = home->figure(name)->value();
    EXPECT_EQ(value->text().toStdString(), "--") << name;
    EXPECT_TRUE(page_->rect().contains(QRect(value->mapTo(page_, QPoint(0, 0)), value->size()))) << name;
  }
}

// 资金使用率 is margin over equity: never below 0, and above 100% when the margin exceeds the
// equity. One below 0 that the gateway sends shows as "--".
TEST_F(TradeHomePageTest, AUsageRateBelowZeroShowsAsDashes) {
  for (const auto& [rate, text] : {std::pair{-0.3512, "--"}, std::pair{0.0, "0.00%"}, std::pair{1.5, "150.00%"}}) {
    SCOPED_TRACE(rate);
    answerFigures(100000, 0, 50000, rate);
    start();
    ASSERT_TRUE(waitUntil([&] { return loaded() && c_->assetsInfo().has_value(); }, 10000));
    EXPECT_EQ(page_->dashboard()->figure("资金使用率")->value()->text().toStdString(), text);
    delete nav_;
    Registry::removeInstance(c_);
  }
}

// A refresh of the figures that fails, stalls past its deadline or answers nonsense leaves the
// last figures on screen marked as old: greyed, with "资金未更新" over them. The next refresh that
// succeeds shows them as current again.
TEST_F(TradeHomePageTest, TheLastFiguresStayMarkedAsOldWhileTheRefreshesFail) {
  answerFigures(1234567.891, -345.5, 1000000, 0.1234);
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded() && c_->assetsInfo().has_value(); }, 10000));
  test::ShortDeadline deadline(*gateway_, std::chrono::milliseconds(700));
  test::showExposed(page_);
  auto* home = page_->dashboard();
  auto* mark = home->findChild<QLabel*>(QStringLiteral("staleMark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible());
  QLabel* equity = home->figure("当前权益")->value();
  const QColor own = equity->palette().color(QPalette::WindowText);
  ASSERT_TRUE(test::paintsIn(equity, own));
  const auto refresh = [&] {
    ASSERT_TRUE(waitUntil([&] { return !c_->assetsRequestInFlight(); }, 10000));
    c_->fetchAssetsInfo();
    ASSERT_TRUE(waitUntil([&] { return !c_->assetsRequestInFlight(); }, 10000));
    test::processPending();
  };
  for (const auto& outage : test::kOutages) {
    SCOPED_TRACE(outage.name);
    gateway_->setFault(43, 4421, outage.fault);
    refresh();
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->text(), QStringLiteral("资金未更新"));
    EXPECT_EQ(equity->text(), QStringLiteral("1,234,567.891")) << "the last figures stay";
    EXPECT_FALSE(test::paintsIn(equity, own)) << "greyed";

    gateway_->clearFaults();
    refresh();
    EXPECT_FALSE(mark->isVisible());
    EXPECT_TRUE(test::paintsIn(equity, own));
  }
}

TEST_F(TradeHomePageTest, RealModeWithoutARealAccountOffersToAddOne) {
  answerAccounts({account("S10001", 1, "模拟账户")});
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  EXPECT_EQ(page_->body(), page_->noAccount());
  EXPECT_EQ(page_->haveAccountButton()->text(), "已有账户");
  EXPECT_EQ(page_->openAccountButton()->text(), "立即开户");
  test::press(page_->haveAccountButton());
  EXPECT_NE(qobject_cast<CTPLoginPage*>(nav_->top()), nullptr);
  nav_->pop();
  test::press(page_->openAccountButton());
  EXPECT_NE(qobject_cast<ApplyListPage*>(nav_->top()), nullptr);
}

TEST_F(TradeHomePageTest, SimulatedModeAlwaysShowsTheDashboard) {
  answerAccounts({account("88001234", 2)});
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  EXPECT_EQ(page_->dashboard()->accountTitle()->text(), "模拟账号") << "a real account without a label";
  c_->setTradeMode(1);
  EXPECT_EQ(page_->body(), page_->dashboard());
  EXPECT_EQ(page_->dashboard()->accountTitle()->text(), "模拟账号");
  EXPECT_EQ(page_->dashboard()->accountLine()->text(), "交易账户: --");
  for (const char* label : {"当前权益", "持仓盈亏", "可用资金", "资金使用率"})
    EXPECT_FALSE(page_->dashboard()->figure(QString::fromUtf8(label))->value()->isVisibleTo(page_)) << label;
}

TEST_F(TradeHomePageTest, AFailedFirstLoadKeepsTheProgress) {
  gateway_->setFault(39, 38009, Fault{.innerError = "账户服务维护中"});
  start();
  ASSERT_TRUE(waitUntil([&] { return received(39, 38009) >= 1 && !host_->toasts.empty(); }, 10000));
  EXPECT_EQ(page_->body(), page_->progress());
  c_->setTradeMode(1);
  EXPECT_EQ(page_->body(), page_->dashboard());
}

TEST_F(TradeHomePageTest, EachOpeningAsksForTheAccounts) {
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  const int before = received(39, 38009);
  nav_->push(new TradeHomePage);
  EXPECT_TRUE(waitUntil([&] { return received(39, 38009) == before + 1; }, 10000));
}

TEST_F(TradeHomePageTest, TheAccountTileOpensThePicker) {
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  page_->dashboard()->chooseAccount();
  ASSERT_EQ(Overlay::open().size(), 1);
  auto* picker = Overlay::open().back()->findChild<AccountSelect*>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->findChild<AccountTypeSwitch*>(), nullptr) << "the tile's picker has no switch";
}

// The tiles open order entry on their tab and the links their pages, once the groups that own
// those pages provide them; until then the tiles are hidden. The transfer link is for real accounts.
TEST_F(TradeHomePageTest, TilesAndLinksOpenTheirNamedRoutes) {
  PageGroupPlugs plugs;  // as the shell plugs the group in at start
  plugInTradePages(plugs);
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded() && page_->dashboard(); }, 10000));
  for (auto* t : page_->dashboard()->tiles()) EXPECT_FALSE(t->isVisibleTo(page_)) << t->title().toStdString();
  // The account reports are of this group and provide their routes from the start.
  for (auto* l : page_->dashboard()->links()) EXPECT_TRUE(l->isVisibleTo(page_)) << l->title().toStdString();

  QList<QVariant> opened;
  auto provide = [&](const char* name) {
    routes::provide(name, [&opened, name = QString::fromLatin1(name)](const QVariant& argument) {
      opened << QVariant(name + ":" + argument.toString());
      return new QLabel(name);
    });
  };
  for (const char* name : {routes::kCreateOrder, routes::kAccountStat, routes::kBill, routes::kTransfer}) provide(name);
  page_ = new TradeHomePage;  // a page built with the routes in place
  nav_->push(page_);
  ASSERT_TRUE(waitUntil([&] { return page_->dashboard() != nullptr; }, 10000));
  for (auto* t : page_->dashboard()->tiles()) {
    EXPECT_TRUE(t->isVisibleTo(page_));
    t->tap();
  }
  for (auto* l : page_->dashboard()->links()) {
    EXPECT_TRUE(l->isVisibleTo(page_)) << l->title().toStdString();
    l->tap();
  }
  EXPECT_EQ(opened, (QList<QVariant>{"create-order:0", "create-order:1", "create-order:2", "create-order:3",
                                     "account-stat:", "bill:", "transfer:"}));
  // Back on the trade tab, where the switch is.
  while (nav_->top() != page_) ASSERT_TRUE(nav_->pop());
  test::press(page_->modeSwitch()->segment(1));
  for (auto* l : page_->dashboard()->links())
    EXPECT_EQ(l->isVisibleTo(page_), l->title() != "银期转账") << l->title().toStdString();
  routes::clear();
}

TEST_F(TradeHomePageTest, TheSwitchFollowsTheMode) {
  start();
  ASSERT_TRUE(waitUntil([&] { return loaded(); }, 10000));
  auto* modes = page_->modeSwitch();
  EXPECT_TRUE(modes->segment(2)->isChecked());
  test::press(modes->segment(1));
  EXPECT_EQ(c_->tradeMode(), 1);
  EXPECT_EQ(page_->dashboard()->accountLine()->text(), "交易账户: S10001");
}

}  // namespace
}  // namespace velkan::trade_test
