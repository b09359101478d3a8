// The strategy editor opened on a saved strategy while every answer of the gateway cannot be
// read: meanwhile it says so in the app's words, with 重试; once the gateway answers well it
// shows the strategy's form by itself, as after a good start.
#include <QLabel>

#include "command/admin_commands.h"
#include "edit_page_fixture.h"
#include "gateway_outage.h"
#include "grpc/gateway_error.h"
#include "widgets/skeleton.h"

namespace velkan::strategy_test {
namespace {

class UnreadableAnswersEditPageTest : public EditPageFixture {
 protected:
  // The demo user's seeded strategy with this label, as the gateway keeps it.
  std::int64_t seeded(const std::string& label) {
    for (const auto& s : store().store().list(gateway_->sessions().demoUserId(), {}))
      if (s.strategylabel() == label) return s.id();
    ADD_FAILURE() << "no strategy " << label;
    return 0;
  }
};

TEST_F(UnreadableAnswersEditPageTest, TheFormComesOnceTheGatewayAnswersWell) {
  const std::int64_t id = seeded("Python趋势跟踪");
  for (const test::Outage& o : test::kUnreadableAnswers) {
    SCOPED_TRACE(o.name);
    gateway_->setFaultOnEveryCommand(o.fault);
    StrategyEditController::Req req;
    req.mutable_mainconfig()->set_id(id);
    StrategyEditPage* page = &pushPage(std::move(req));
    auto* failure = page->findChild<QWidget*>(QStringLiteral("loadError"));
    ASSERT_TRUE(failure);
    ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); }, 20000));
    EXPECT_EQ(page->controller().loadError().toStdString(), gateway::kMalformedReplyText);
    // For a while: asked again meanwhile, and answered the same.
    const std::uint32_t load = gateway::cmd::USER_STRATEGY_REQ_CMD.number;
    const int asked = sentCount(load);
    EXPECT_TRUE(waitUntil([&] { return sentCount(load) > asked; }, 20000)) << "never asked again";

    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil(
        [&] {
          return !page->controller().loading() && !failure->isVisible() && !page->skeleton()->loading() &&
                 page->form() && page->form()->isVisible();
        },
        20000))
        << page->controller().loadError().toStdString() << (page->form() ? "" : ", no form");
    EXPECT_EQ(page->controller().req().mainconfig().label(), "Python趋势跟踪");
    EXPECT_FALSE(page->controller().dirty());
    delete nav_;
    nav_ = nullptr;
  }
}

}  // namespace
}  // namespace velkan::strategy_test
