// The template pages' loads that fail, whether the gateway cannot be reached or answers what
// cannot be read (a template of another back-test than the one asked about among it), are asked
// again without the page being opened anew; once the gateway answers each page ends as a good
// first load leaves it, and what a control acts on is read first.
#include <QLineEdit>
#include <QToolButton>

#include "command/admin_commands.h"
#include "command/simulator_commands.h"
#include "local_gateway/services/template_service.h"
#include "gateway_outage.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/strategy_template/request/strategy_template_request_modal.h"
#include "pages/strategy_template/strategy_list.h"
#include "template_pages_fixture.h"
#include "user_input.h"
#include "widgets/form_field/edit_field.h"

namespace velkan::test {
namespace {

namespace cmd = gateway::cmd;
namespace pb = goproto::quant::strategy_product;
using strategy_template::StrategyList;
using strategy_template::StrategyListController;
using strategy_template::StrategyTemplateRequestModal;
using Tags = decltype(cmd::STRATEGY_TEMPLATE_TAG_LIST_REQ_CMD);
using Templates = decltype(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ);

constexpr std::int64_t kTaskId = 880001;

class TemplateReloadTest : public TemplatePagesFixture {
 protected:
  void SetUp() override {
    TemplatePagesFixture::SetUp();
    if (HasFatalFailure()) return;
    routes::provide(routes::kStrategyTemplateRequest, &StrategyTemplateRequestModal::fromRoute);
  }

  // A finished back-test of the demo user's that no template was made from.
  static goproto::quant::db_model::SimulatorTaskInfoV2 backTest() {
    goproto::quant::db_model::SimulatorTaskInfoV2 task;
    task.set_id(kTaskId);
    task.set_strategylabel("双均线日内");
    task.set_tasklabel("双均线 一周");
    return task;
  }
  static QList<QPushButton*> formChips(QWidget* form) {
    flushDeletes();
    return form->findChildren<QPushButton*>(QStringLiteral("tagChip"));
  }
  static QString fieldText(QWidget* form, const char* name) {
    auto* field = form->findChild<form::EditField*>(QString::fromLatin1(name));
    auto* line = field ? qobject_cast<QLineEdit*>(field->input()) : nullptr;
    return line ? line->text() : QString();
  }
};

TEST_F(TemplateReloadTest, WhatFailedToLoadComesOnceTheGatewayAnswersAgain) {
  // A template of the demo user's made from the back-test above, whose copy on a card is older
  // than the gateway's.
  pb::StrategyTemplateInfo stored;
  stored.set_userid(gateway_->sessions().demoUserId());
  stored.set_templatename("双均线 新版");
  stored.set_simulatortaskid(kTaskId + 1);
  stored.set_id(gateway_->service<local_gateway::TemplateService>().add(stored));
  pb::StrategyTemplateInfo cardCopy = stored;
  cardCopy.set_templatename("双均线 旧版");
  // The reply about another back-test (another request's reply read as this one): its template.
  pb::StrategyTemplateInfoListRsp anotherTasks;
  auto* another = anotherTasks.add_infolist();
  another->set_id(stored.id() + 50);
  another->set_templatename("另一回测的模板");
  another->set_simulatortaskid(kTaskId + 7);

  struct Case {
    const char* what;
    std::uint32_t selector, command;
    local_gateway::Fault fault;
    std::function<QWidget*()> open;
    // The page as a good first load leaves it.
    std::function<bool(QWidget*)> whole;
    // What the page shows while the load fails.
    std::function<void(QWidget*)> whileFailing;
  };
  const auto marketChips = [](QWidget* page) {
    return static_cast<StrategyList*>(page)->tagRow()->findChildren<QPushButton*>().size();
  };
  const auto publish = [](QWidget* page) { return page->findChild<QToolButton*>(QStringLiteral("publishTemplate")); };
  const Case cases[] = {
      {"the market's tags cannot be reached", Tags::defaultSelector, Tags::number, test::kUnreachable,
       [] { return new StrategyList; }, [&](QWidget* page) { return marketChips(page) == 6; },
       [&](QWidget* page) { EXPECT_EQ(marketChips(page), 0); }},
      {"the publishing form's tags cannot be read", Tags::defaultSelector, Tags::number, test::kUnreadable,
       [] { return new StrategyTemplateRequestModal(backTest()); },
       [&](QWidget* form) { return formChips(form).size() == 6; },
       [&](QWidget* form) { EXPECT_TRUE(formChips(form).isEmpty()); }},
      {"the publishing form's template cannot be reached", Templates::defaultSelector, Templates::number,
       test::kUnreachable,
       [&] {
         strategy_template::TagList tags{{101, "趋势"}};
         return new StrategyTemplateRequestModal(cardCopy, tags);
       },
       [&](QWidget* form) { return fieldText(form, "TemplateName") == "双均线 新版"; },
       [&](QWidget* form) { EXPECT_EQ(fieldText(form, "TemplateName"), "双均线 旧版"); }},
      {"the publishing form's template is another back-test's", Templates::defaultSelector, Templates::number,
       test::answeredWith(anotherTasks),
       [&] {
         strategy_template::TagList tags{{101, "趋势"}};
         return new StrategyTemplateRequestModal(cardCopy, tags);
       },
       [&](QWidget* form) { return fieldText(form, "TemplateName") == "双均线 新版"; },
       [&](QWidget* form) { EXPECT_EQ(fieldText(form, "TemplateName"), "双均线 旧版"); }},
      {"the back-test's template check finds another back-test's", Templates::defaultSelector, Templates::number,
       test::answeredWith(anotherTasks), [] { return new DeepTestResultPage(backTest(), true); },
       [&](QWidget* page) { return publish(page) && publish(page)->isVisibleTo(page); },
       [&](QWidget* page) {
         ASSERT_NE(publish(page), nullptr);
         EXPECT_FALSE(publish(page)->isVisibleTo(page)) << "whether a template exists is not known";
       }},
      {"the back-test's template check cannot be read", Templates::defaultSelector, Templates::number,
       test::kUnreadable, [] { return new DeepTestResultPage(backTest(), true); },
       [&](QWidget* page) { return publish(page) && publish(page)->isVisibleTo(page); },
       [&](QWidget* page) {
         ASSERT_NE(publish(page), nullptr);
         EXPECT_FALSE(publish(page)->isVisibleTo(page)) << "whether a template exists is not known";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int asked = received(c.command);
    gateway_->setFault(c.selector, c.command, c.fault);
    QWidget* page = c.open();
    nav_->push(page);
    EXPECT_TRUE(waitUntil([&] { return received(c.command) >= asked + 2; }, 20000)) << "never asked again";
    c.whileFailing(page);
    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return c.whole(page); }, 20000));
    nav_->pop();
    flushDeletes();
    Registry::remove<StrategyListController>();
  }
}

// Publishing is offered once the check has answered that no template was made from the
// back-test, and a press opens the form.
TEST_F(TemplateReloadTest, PublishingIsOfferedOnlyOnceTheCheckHasAnswered) {
  gateway_->setFault(Templates::defaultSelector, Templates::number,
                     {.delay = std::chrono::milliseconds(1500), .times = 1});
  auto* page = new DeepTestResultPage(backTest(), true);
  nav_->push(page);
  auto* button = page->findChild<QToolButton*>(QStringLiteral("publishTemplate"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(waitUntil([&] { return received(Templates::number) == 1; }));
  EXPECT_FALSE(button->isVisibleTo(page)) << "shown before the check answered";
  ASSERT_TRUE(waitUntil([&] { return button->isVisibleTo(page); }, 10000));
  test::press(button);
  EXPECT_NE(topAs<StrategyTemplateRequestModal>(), nullptr);
}

}  // namespace
}  // namespace velkan::test
