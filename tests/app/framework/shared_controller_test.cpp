// Controllers that several pages share, against the local gateway: they live while a page holds
// them, whichever page goes first, and their polls reach the gateway only while a page that asked
// for them can be seen.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "command/quote_commands.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "gateway_fixture.h"
#include "goproto/quant/quote/quote.pb.h"

namespace velkan {
namespace {

using test::waitUntil;
namespace quote = goproto::quant::quote;

// What a shared controller is: a field that pages fill in, and a poll of the gateway (the newest
// bar of one instrument, so that each controller's requests can be told apart).
class Ticker : public Controller {
 public:
  explicit Ticker(std::string instrument, int ms = 50) : instrument_(std::move(instrument)) {
    every(ms, [this] {
      ++runs;
      ask();
    });
  }
  void ask() {
    quote::GetBatchNewestBarReq req;
    auto* item = req.add_itemlist();
    item->set_exchangeid("SHFE");
    item->set_instrumentid(instrument_);
    gateway::grpcRequest(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, req, {.context = this, .quiet = true})
        .then([this] {
          if (answered) answered();
        });
  }
  Rx<QString> typed;
  int runs = 0;
  std::function<void()> answered;

 private:
  std::string instrument_;
};

// A second kind, for a poll that stays on screen while the one under test is hidden.
class Clock : public Ticker {
 public:
  Clock() : Ticker("clock") {}
};

class SharedControllerTest : public test::GatewayFixture {
 protected:
  SharedControllerTest() : GatewayFixture({.rootWindow = true}) {}
  void SetUp() override {
    GatewayFixture::SetUp();
    if (HasFatalFailure()) return;
    useDemoToken();
    sandbox_.root()->show();
  }
  // Polls of one controller that reached the gateway.
  int polls(const std::string& instrument) const {
    int n = 0;
    for (const auto& m : gateway_->received()) {
      if (m.cmd() != gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number) continue;
      quote::GetBatchNewestBarReq req;
      req.ParseFromString(m.body());
      n += req.itemlist_size() == 1 && req.itemlist(0).instrumentid() == instrument;
    }
    return n;
  }
  // Waits while at least `count` more polls of the clock reach the gateway.
  bool clockTicks(int count) {
    const int from = polls("clock");
    return waitUntil([&] { return polls("clock") >= from + count; }, 10000);
  }
};

TEST_F(SharedControllerTest, TheSurvivorOfTwoPagesKeepsTheControllerItsFieldsAndItsPoll) {
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "the first page goes first" : "the second page goes first");
    auto* first = new Page(sandbox_.root());
    auto* second = new Page(sandbox_.root());
    Ticker* c = first->useController(std::make_unique<Ticker>("shared"));
    ASSERT_EQ(second->useController(std::make_unique<Ticker>("shared")), c);
    first->show();
    second->show();
    c->typed.set(QStringLiteral("3 手"));
    QPointer<Ticker> alive = c;

    delete (firstGoesFirst ? first : second);
    test::flushDeletes();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(Registry::isRegistered<Ticker>());
    EXPECT_EQ(c->typed(), QStringLiteral("3 手"));
    const int before = polls("shared");
    EXPECT_TRUE(waitUntil([&] { return polls("shared") >= before + 2; })) << "the survivor goes on polling";

    delete (firstGoesFirst ? second : first);
    test::flushDeletes();
    EXPECT_TRUE(alive.isNull()) << "gone with its last page";
    EXPECT_FALSE(Registry::isRegistered<Ticker>());
  }
}

TEST_F(SharedControllerTest, APageOutOfSightSendsNoPollAndRefreshesAtOnceWhenSeenAgain) {
  // The page sits on the first tab of a view on a navigator, as a home tab's page does.
  struct Scene {
    Navigator* nav;
    QTabWidget* tabs;
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> hide;
    std::function<void(Scene&)> show;
    bool seen;  // while "hidden"
  };
  const Case cases[] = {
      {"covered by a page pushed over it", [](Scene& s) { s.nav->push(new QLabel("detail")); },
       [](Scene& s) { s.nav->pop(); }, false},
      {"on a tab in the background", [](Scene& s) { s.tabs->setCurrentIndex(1); },
       [](Scene& s) { s.tabs->setCurrentIndex(0); }, false},
      {"under a dialog", [](Scene&) { new Overlay(new QLabel("dialog"), Overlay::Placement::Center, true); },
       [](Scene&) { Overlay::open().back()->closeWith(); }, true},
  };
  // A poll that stays in sight measures the time that passes.
  auto* clockView = new Page(sandbox_.root());
  clockView->attach(Registry::put(std::make_unique<Clock>()));
  clockView->show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene{new Navigator(sandbox_.root()), new QTabWidget};
    scene.nav->resize(800, 600);
    scene.nav->push(scene.tabs);
    auto* page = new Page;
    scene.tabs->addTab(page, QStringLiteral("page"));
    scene.tabs->addTab(new QLabel("other"), QStringLiteral("other"));
    Ticker* ticker = page->useController(std::make_unique<Ticker>("page", 300));
    scene.nav->show();
    ASSERT_TRUE(waitUntil([&] { return ticker->runs >= 1; }));

    c.hide(scene);
    clockTicks(1);  // a poll already on its way lands
    const int hidden = polls("page");
    ASSERT_TRUE(clockTicks(12));  // more than two of the page's intervals
    if (c.seen) {
      EXPECT_GT(polls("page"), hidden) << "a dialog does not hide the page";
    } else {
      EXPECT_EQ(polls("page"), hidden) << "no poll while out of sight";
      EXPECT_FALSE(ticker->timersRunning());
    }

    const int runs = ticker->runs;
    c.show(scene);
    test::processPending();
    if (!c.seen) {
      EXPECT_EQ(ticker->runs, runs + 1) << "back in sight, it refreshes at once";
      EXPECT_TRUE(waitUntil([&] { return polls("page") > hidden; }));
    }
    EXPECT_TRUE(ticker->timersRunning());
    delete scene.nav;
    test::flushDeletes();
    EXPECT_FALSE(Registry::isRegistered<Ticker>());
  }
}

// A slow answer: the poll's next runs wait for it instead of piling more requests on the gateway,
// and the run whose time came meanwhile goes out as soon as it is in.
TEST_F(SharedControllerTest, APollWaitsForItsPreviousAnswer) {
  gateway_->setFault(gateway::kSelectorQuote, gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD.number,
                     {.delay = std::chrono::milliseconds(500), .times = 1});
  struct Slow : Ticker {
    Slow() : Ticker("slow", 20) {}
  };
  auto* page = new Page(sandbox_.root());
  Slow* c = page->useController(std::make_unique<Slow>());
  std::optional<int> runsAtAnswer, runsAfterAnswer, pollsAtAnswer;
  c->answered = [&] {
    if (runsAtAnswer) return;
    runsAtAnswer = c->runs;
    pollsAtAnswer = polls("slow");
    QTimer::singleShot(0, c, [&] { runsAfterAnswer = c->runs; });
  };
  page->show();
  ASSERT_TRUE(waitUntil([&] { return runsAfterAnswer.has_value(); }));
  EXPECT_EQ(*runsAtAnswer, 1) << "runs while the first answer was on its way";
  EXPECT_EQ(*pollsAtAnswer, 1) << "requests the gateway received while the first answer was on its way";
  EXPECT_EQ(*runsAfterAnswer, 2) << "the run that came due meanwhile goes at once";
  EXPECT_TRUE(waitUntil([&] { return polls("slow") >= 5; })) << "then the rhythm goes on";
  delete page;
}

}  // namespace
}  // namespace velkan
