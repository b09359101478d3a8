// Publishing a template from a finished deep back-test, all on the local gateway: the form from
// the result page, pictures uploaded in order, saved, submitted and approved, put on line, found
// in the market, shown wide and narrow, and copied into the strategy editor.
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include "command/admin_commands.h"
#include "command/wire.h"
#include "framework/route_names.h"
#include "grpc/grpc_request.h"
#include "local_gateway/services/simulator_service.h"
#include "local_gateway/services/template_service.h"
#include "local_gateway/services/upload_service.h"
#include "pages/quote_detail/deep_test/deep_test_result_page.h"
#include "pages/quote_detail/deep_test/result_views.h"
#include "pages/strategy/editor/strategy_edit_page.h"
#include "pages/strategy_template/detail/strategy_template_detail_page.h"
#include "pages/strategy_template/request/picture_gallery.h"
#include "pages/strategy_template/request/strategy_template_request_modal.h"
#include "pages/strategy_template/rules/strategy_template.h"
#include "template_pages_fixture.h"
#include "toggle_check.h"
#include "user_input.h"
#include "widgets/busy_button.h"
#include "widgets/form_field/edit_field.h"

namespace velkan::test {
namespace {

namespace cmd = gateway::cmd;
namespace rules = gateway::rules::strategy_template;
namespace pb = goproto::quant::strategy_product;
using strategy_template::StrategyTemplateDetailPage;
using strategy_template::StrategyTemplateRequestModal;

// Sends one request and waits for its reply on the event loop.
template <class C>
std::optional<typename C::Response> call(C command, const typename C::Request& req) {
  std::optional<typename C::Response> reply;
  bool done = false;
  gateway::grpcRequest(command, req, {.quiet = true})
      .then([&](const typename C::Response& rsp) {
        reply = rsp;
        done = true;
      })
      .fail([&](const gateway::GatewayError&) { done = true; });
  waitUntil([&] { return done; }, 10000);
  return reply;
}

class TemplatePublishTest : public TemplatePagesFixture {
 protected:
  void SetUp() override {
    TemplatePagesFixture::SetUp();
    routes::provide(routes::kStrategyTemplateRequest, &StrategyTemplateRequestModal::fromRoute);
    routes::provide(routes::kStrategyEdit, [](const QVariant& argument) -> QWidget* {
      const QByteArray bytes = argument.toByteArray();
      StrategyEditController::Req req;
      if (!req.ParseFromArray(bytes.constData(), int(bytes.size()))) return nullptr;
      return new StrategyEditPage(std::move(req));
    });
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < 3; ++i) {
      QImage image(80, 40, QImage::Format_RGB32);
      image.fill(colours[i]);
      files_ << dir_.filePath(QStringLiteral("shot%1.png").arg(i));
      ASSERT_TRUE(image.save(files_.back()));
    }
    strategy_template::setImagePicker([this](QWidget*, std::function<void(QStringList)> done) { done(files_); });
  }
  void TearDown() override {
    strategy_template::setImagePicker({});
    TemplatePagesFixture::TearDown();
  }

  // A strategy of the demo user and a deep back-test of it that has finished.
  goproto::quant::db_model::SimulatorTaskInfoV2 finishedBackTest() {
    goproto::quant::strategy::StrategyEditReq edit;
    auto* main = edit.mutable_mainconfig();
    main->set_label("双均线日内");
    main->set_userid(gateway_->sessions().demoUserId());
    main->set_instrumentid("rb2505");
    main->set_exchangeid("SHFE");
    main->set_investment(100000);
    const auto saved = call(cmd::USER_STRATEGY_EDIT_REQ_CMD, edit);
    EXPECT_TRUE(saved && saved->info().mainconfig().id() > 0);
    strategyId_ = saved ? saved->info().mainconfig().id() : 0;
    auto& tasks = gateway_->service<local_gateway::SimulatorService>().tasks();
    const auto submitted = tasks.submit({.owner = gateway_->sessions().demoUserId(),
                                         .strategyId = strategyId_,
                                         .deep = true,
                                         .exchangeId = "SHFE",
                                         .instrumentId = "rb2505",
                                         .label = "双均线 一周"});
    EXPECT_TRUE(submitted);
    tasks.advanceClock(std::chrono::hours(1));
    const auto view = tasks.view(gateway_->sessions().demoUserId(), submitted ? submitted->taskId : 0);
    EXPECT_TRUE(view && view->info.taskstatus() == local_gateway::sim::kTaskFinished);
    return view ? view->info : goproto::quant::db_model::SimulatorTaskInfoV2{};
  }

  static QString fieldText(QWidget* form, const char* name) {
    auto* field = form->findChild<form::EditField*>(QString::fromLatin1(name));
    if (!field) return QStringLiteral("<none>");
    if (auto* line = qobject_cast<QLineEdit*>(field->input())) return line->text();
    if (auto* block = qobject_cast<QPlainTextEdit*>(field->input())) return block->toPlainText();
    return {};
  }
  static void type(QWidget* form, const char* name, const QString& text) {
    auto* field = form->findChild<form::EditField*>(QString::fromLatin1(name));
    ASSERT_NE(field, nullptr);
    if (auto* line = qobject_cast<QLineEdit*>(field->input())) line->setText(text);
    if (auto* block = qobject_cast<QPlainTextEdit*>(field->input())) block->setPlainText(text);
  }
  static QString auditButton(QWidget* form) {
    flushDeletes();
    auto* b = form->findChild<QPushButton*>(QStringLiteral("auditAction"));
    return b ? b->text() : QString();
  }
  static QString statusLine(QWidget* form) {
    auto* line = form->findChild<QLabel*>(QStringLiteral("auditStatusLine"));
    return line && line->isVisibleTo(form) ? line->text() : QString();
  }
  static QList<QPushButton*> chips(QWidget* form) {
    flushDeletes();
    return form->findChildren<QPushButton*>(QStringLiteral("tagChip"));
  }
  int createdToasts() const { return int(toastTitles().count(QString::fromUtf8(rules::kCreatedText))); }

  QTemporaryDir dir_;
  QStringList files_;
  std::int64_t strategyId_ = 0;
};

TEST_F(TemplatePublishTest, FromBackTestToMarketDetailAndCopy) {
  const auto task = finishedBackTest();
  ASSERT_GT(task.id(), 0);
  ASSERT_EQ(task.strategylabel(), "双均线日内");

  // The result page checks for a template of its task and offers publishing while there is none.
  auto* result = new DeepTestResultPage(task, true);
  nav_->push(result);
  ASSERT_TRUE(waitUntil([&] { return received(390007) == 1; }));
  EXPECT_EQ(lastRequest<pb::StrategyTemplateInfoListReq>(390007).simulatortaskid(), task.id());
  auto* publish = result->findChild<QToolButton*>(QStringLiteral("publishTemplate"));
  ASSERT_NE(publish, nullptr);
  EXPECT_EQ(publish->toolTip(), QStringLiteral("申请发布到策略模板"));
  ASSERT_TRUE(waitUntil([&] { return publish->isVisibleTo(result); })) << "offered once the check has answered";
  test::press(publish);
  auto* form = topAs<StrategyTemplateRequestModal>();
  ASSERT_NE(form, nullptr);

  // A new template: the strategy's label, nothing else chosen, only 保存.
  EXPECT_EQ(fieldText(form, "TemplateName"), QStringLiteral("双均线日内"));
  EXPECT_EQ(fieldText(form, "Description"), QString());
  ASSERT_TRUE(waitUntil([&] { return chips(form).size() == 6; }));
  for (auto* chip : chips(form)) EXPECT_FALSE(chip->isChecked());
  EXPECT_EQ(auditButton(form), QString());
  EXPECT_EQ(statusLine(form), QString());
  EXPECT_TRUE(form->gallery()->findChildren<strategy_template::ImageItem*>().isEmpty());

  // Three pictures, uploaded in the order picked; two tags in the order switched on.
  test::press(form->gallery()->picker());
  ASSERT_TRUE(waitUntil([&] { return form->editReq().info().imglist_size() == 3 && !form->gallery()->uploading(); }));
  auto& uploads = gateway_->service<local_gateway::UploadService>();
  for (int i = 0; i < 3; ++i) {
    QFile f(files_[i]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploads.content(form->editReq().info().imglist(i)), f.readAll().toStdString()) << i;
  }
  const auto tagIds = form->tagOptions();
  test::press(chips(form)[2]);
  test::press(chips(form)[0]);
  EXPECT_EQ(std::vector<std::int64_t>(form->editReq().info().templatetagidlist().begin(),
                                      form->editReq().info().templatetagidlist().end()),
            (std::vector<std::int64_t>{tagIds[2].id(), tagIds[0].id()}));
  type(form, "Description", QStringLiteral("均线金叉开仓，死叉平仓。"));

  // 保存 creates it for the user, with the toast; 申请发布 is offered.
  test::press(named(form, "saveTemplate"));
  ASSERT_TRUE(waitUntil([&] { return form->editReq().info().id() > 0; }));
  const std::int64_t id = form->editReq().info().id();
  EXPECT_EQ(lastRequest<pb::StrategyTemplateInfoEditReq>(390009).userid(), gateway_->sessions().demoUserId());
  EXPECT_EQ(createdToasts(), 1);
  EXPECT_EQ(auditButton(form), QStringLiteral("申请发布"));
  auto& templates = gateway_->service<local_gateway::TemplateService>();
  ASSERT_TRUE(templates.find(id));
  EXPECT_EQ(templates.find(id)->imglist_size(), 3);
  EXPECT_EQ(templates.find(id)->simulatortaskid(), task.id());
  EXPECT_EQ(templates.find(id)->strategyid(), strategyId_);

  // Saving again changes the template and shows no second toast.
  type(form, "Description", QStringLiteral("均线金叉开仓，死叉平仓；日内了结。"));
  test::press(named(form, "saveTemplate"));
  ASSERT_TRUE(waitUntil([&] { return templates.find(id)->description() == "均线金叉开仓，死叉平仓；日内了结。"; }));
  // The answer has rebuilt the buttons (the held 保存 goes with its row).
  ASSERT_TRUE(waitUntil([&] {
    flushDeletes();
    auto* save = named(form, "saveTemplate");
    return save && save->isEnabled() && !isBusy(save);
  }));
  EXPECT_EQ(createdToasts(), 1);
  EXPECT_EQ(lastRequest<pb::StrategyTemplateInfoEditReq>(390009).userid(), 0);

  // Submitted: the form reloads and offers withdrawing, saying it waits.
  test::press(named(form, "auditAction"));
  ASSERT_TRUE(waitUntil([&] { return auditButton(form) == QStringLiteral("撤销申请"); }));
  EXPECT_EQ(statusLine(form), QStringLiteral("审核中，请耐心等待。"));
  EXPECT_EQ(lastRequest<pb::StrategyTemplateAuditEditReq>(390027).info().userid(), gateway_->sessions().demoUserId());

  // The reviewer approves; on line, it is in the market.
  ASSERT_TRUE(templates.review(id, true));
  form->fetchStrategyTemplate();
  ASSERT_TRUE(waitUntil([&] { return form->editReq().info().auditstatus() == rules::kAuditApproved; }));
  EXPECT_EQ(auditButton(form), QString());
  EXPECT_EQ(statusLine(form), QString());
  ASSERT_TRUE(
      call(cmd::STRATEGY_TEMPLATE_STATUS_UPDATE_REQ_CMD, rules::releaseRequest(id, rules::ReleaseAction::Online)));
  const auto market = call(cmd::GET_STRATEGY_TEMPLATE_INFO_LIST_REQ, rules::marketListRequest("双均线", {}, 1, 20));
  ASSERT_TRUE(market);
  const auto listed = std::find_if(market->infolist().begin(), market->infolist().end(),
                                   [id](const pb::StrategyTemplateInfo& t) { return t.id() == id; });
  ASSERT_NE(listed, market->infolist().end());

  // The detail page, wide: the back-test beside the information; then narrow.
  nav_->pop();
  nav_->pop();
  flushDeletes();
  auto* detail = new StrategyTemplateDetailPage(*listed, false);
  nav_->push(detail);
  processPending();
  ASSERT_TRUE(detail->wideBody());
  auto* embedded = detail->testResult()->resultPage();
  ASSERT_TRUE(waitUntil([&] { return embedded->result() && embedded->result()->taskstatus() == 2; }, 10000));
  EXPECT_EQ(detail->findChild<strategy_template::ProductImageList*>()->count(), 3);
  place(700);
  ASSERT_FALSE(detail->wideBody());
  auto* tabs = detail->findChild<ResultTabs*>(QStringLiteral("detailTabs"));
  ASSERT_NE(tabs, nullptr);
  emit tabs->chosen(1);
  ASSERT_NE(detail->testResult(), nullptr);

  // 复制 opens the editor on a copy of the template's strategy; saving there makes a new one.
  test::press(named(detail, "bottomCopy"));
  auto* editor = topAs<StrategyEditPage>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !editor->controller().loading(); }, 10000));
  EXPECT_EQ(editor->controller().req().mainconfig().copyfromid(), strategyId_);
  EXPECT_TRUE(editor->controller().req().mainconfig().label().starts_with("双均线日内"));
  EXPECT_EQ(editor->controller().req().mainconfig().id(), 0);
  EXPECT_TRUE(host_->toasts.empty());
}

// A tag chip of the form switches in place like a check box: a press or Space toggles it once,
// and each press of a double click toggles it, so a double click leaves it as it was.
TEST_F(TemplatePublishTest, ATagChipTogglesOncePerPress) {
  auto* form = new StrategyTemplateRequestModal(finishedBackTest());
  nav_->push(form);
  ASSERT_TRUE(waitUntil([&] { return chips(form).size() == 6; }));
  const std::int64_t id = form->tagOptions()[1].id();
  const auto chosen = [&] {
    const auto& tags = form->editReq().info().templatetagidlist();
    return std::find(tags.begin(), tags.end(), id) != tags.end();
  };
  test::expectOneFlipPerPress([&] { return chips(form).value(1); }, chosen, [] { processPending(); });
}

// The form on one of the user's templates: the tags offered come from the list, the server's
// copy replaces the card's, and 申请发布 sends what was saved, not what was typed since.
TEST_F(TemplatePublishTest, QuickPressesSaveOneTemplateAndApplyOnce) {
  const auto task = finishedBackTest();
  ASSERT_GT(task.id(), 0);
  // The gateway holds its answers: the second click of each double click comes while the first
  // request is out.
  for (std::uint32_t cmd : {390009u, 390027u})
    gateway_->setFault(gateway::kSelectorAdmin, cmd, local_gateway::Fault{.delay = std::chrono::milliseconds(300)});
  auto* form = new StrategyTemplateRequestModal(task);
  nav_->push(form);
  ASSERT_TRUE(waitUntil([&] { return chips(form).size() == 6; }));  // the form is complete
  auto* save = named(form, "saveTemplate");
  test::doubleClickAt(save);
  EXPECT_TRUE(isBusy(save)) << "it takes no press while the save is out";
  ASSERT_TRUE(waitUntil([&] { return form->editReq().info().id() > 0; }, 10000));
  processPending();
  EXPECT_EQ(received(390009), 1);
  EXPECT_EQ(createdToasts(), 1) << "one template made";

  ASSERT_EQ(auditButton(form), QStringLiteral("申请发布"));
  test::doubleClickAt(named(form, "auditAction"));
  ASSERT_TRUE(waitUntil([&] { return auditButton(form) == QStringLiteral("撤销申请"); }, 10000));
  processPending();
  EXPECT_EQ(received(390027), 1);

  // Answered between the first two presses: the opposite action stands where the first was
  // pressed, and neither the second press nor a third (a plain press again) may take it: 申请发布
  // must not be withdrawn, 撤销申请 must not apply again.
  gateway_->clearFaults();
  const struct {
    const char* pressed;
    const char* opposite;
  } flips[] = {{"申请发布", "撤销申请"}, {"撤销申请", "申请发布"}};
  for (const int presses : {2, 3}) {
    for (const auto& f : flips) {
      SCOPED_TRACE(::testing::Message() << presses << " presses on " << f.pressed);
      if (auditButton(form) != QString::fromUtf8(f.pressed)) {
        test::press(named(form, "auditAction"));
        ASSERT_TRUE(waitUntil([&] { return auditButton(form) == QString::fromUtf8(f.pressed); }, 10000));
      }
      const int requests = received(390027);
      int oppositeClicks = 0;
      QObject counting;  // ends the count with this round
      test::clicksAt(named(form, "auditAction"), presses, {}, [&] {
        ASSERT_TRUE(waitUntil([&] { return auditButton(form) == QString::fromUtf8(f.opposite); }, 10000) &&
                    test::scrollIntoView(named(form, "auditAction")));
        QObject::connect(named(form, "auditAction"), &QPushButton::clicked, &counting, [&] { ++oppositeClicks; });
      });
      EXPECT_EQ(oppositeClicks, 0) << f.opposite << " took a later press";
      processPending();
      EXPECT_EQ(received(390027), requests + 1);
      EXPECT_EQ(auditButton(form), QString::fromUtf8(f.opposite));
    }
  }
}

TEST_F(TemplatePublishTest, EditingASavedTemplateSubmitsWhatWasSaved) {
  auto& templates = gateway_->service<local_gateway::TemplateService>();
  auto stored = templates.find(templates.demoDraftId());
  ASSERT_TRUE(stored);
  pb::StrategyTemplateInfo card = *stored;
  card.set_templatename("卡片上的旧名字");
  const QVariantMap argument{{QStringLiteral("templateInfo"), QByteArray::fromStdString(card.SerializeAsString())},
                             {QStringLiteral("tagMap"), QVariantList{QVariantList{qint64(9), QStringLiteral("九")},
                                                                     QVariantList{qint64(3), QStringLiteral("三")}}}};
  auto* form = qobject_cast<StrategyTemplateRequestModal*>(StrategyTemplateRequestModal::fromRoute(argument));
  ASSERT_NE(form, nullptr);
  nav_->push(form);
  ASSERT_EQ(form->tagOptions().size(), 2u);
  EXPECT_EQ(form->tagOptions()[0].tagname(), "九");  // the list's order, not by ID
  EXPECT_EQ(received(390017), 0);
  ASSERT_TRUE(waitUntil([&] { return form->editReq().info().templatename() == stored->templatename(); }));
  EXPECT_EQ(fieldText(form, "TemplateName"), QString::fromStdString(stored->templatename()));
  EXPECT_EQ(auditButton(form), QStringLiteral("申请发布"));

  type(form, "TemplateName", QStringLiteral("没保存的名字"));
  test::press(named(form, "auditAction"));
  ASSERT_TRUE(waitUntil([&] { return auditButton(form) == QStringLiteral("撤销申请"); }));
  EXPECT_EQ(templates.find(stored->id())->templatename(), stored->templatename());
  EXPECT_EQ(fieldText(form, "TemplateName"), QString::fromStdString(stored->templatename()));
  EXPECT_EQ(received(390009), 0);

  EXPECT_EQ(StrategyTemplateRequestModal::fromRoute(QVariantMap{}), nullptr);
}

}  // namespace
}  // namespace velkan::test
