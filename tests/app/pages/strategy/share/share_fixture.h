#pragma once
// The share dialogs against the local gateway: a strategy of the demo user to share, a root
// navigator with the strategy page on a navigator of its own, the editor's route recorded
// instead of built, and file dialogs that answer with paths of the test's choosing.

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "command/admin_commands.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "local_gateway/services/share_service.h"
#include "pages/strategy/page/strategy_page.h"
#include "pages/strategy/share/export_modal.h"
#include "pages/strategy/share/file_chooser.h"
#include "pages/strategy/share/import_modal.h"
#include "pages/strategy/share/share_type_switch.h"
#include "strategy_fixture.h"
#include "user_input.h"
#include "widgets/nested_navigator.h"

namespace velkan::strategy_test {

namespace spb = goproto::quant::strategy;
inline constexpr std::uint32_t kShareCmd = 390021;
inline constexpr std::uint32_t kImportCmd = 390023;

class ShareFixture : public StrategyFixture {
 protected:
  void SetUp() override {
    StrategyFixture::SetUp();
    if (HasFatalFailure()) return;
    sandbox_.root()->resize(1280, 800);
    rootNav_ = new Navigator(sandbox_.root());
    rootNav_->resize(sandbox_.root()->size());
    pageNav_ = new NestedNavigator(page_ = new StrategyPage(false));
    rootNav_->push(pageNav_);
    sandbox_.root()->show();
    routes::provide(routes::kStrategyEdit, [this](const QVariant& argument) -> QWidget* {
      spb::StrategyEditReq req;
      const QByteArray bytes = argument.toByteArray();
      req.ParseFromArray(bytes.constData(), int(bytes.size()));
      opened_.push_back(req);
      return new QLabel(QStringLiteral("editor"));
    });
    share::setSaveChooser([this](QWidget*, const QString& name, share::PathChosen done) {
      proposedName_ = name;
      if (!savePath_.isEmpty()) done(savePath_);
    });
    share::setOpenChooser([this](QWidget*, share::PathChosen done) {
      if (!openPath_.isEmpty()) done(openPath_);
    });
    goproto::quant::admin::GetAiStrategyInfoListReq req;
    std::optional<goproto::quant::admin::GetAiStrategyInfoListRsp> rsp;
    gateway::grpcRequest(gateway::cmd::GET_AI_STRATEGY_LIST_REQ_CMD, req).then([&](const auto& r) { rsp = r; });
    ASSERT_TRUE(waitUntil([&] { return rsp.has_value(); }, 20000));
    ASSERT_GT(rsp->infolist_size(), 0);
    strategy_ = rsp->infolist(0);
  }
  void TearDown() override {
    // The strategy list stops its controller's timer when it goes: before the registry empties.
    delete rootNav_;
    share::setSaveChooser({});
    share::setOpenChooser({});
    routes::clear();
    StrategyFixture::TearDown();
  }

  local_gateway::ShareService& shares() { return gateway_->service<local_gateway::ShareService>(); }

  template <class Modal>
  static Modal* openModal() {
    if (!waitUntil([] { return !Overlay::open().isEmpty() && Overlay::open().last()->findChild<Modal*>(); }))
      return nullptr;
    return Overlay::open().last()->findChild<Modal*>();
  }
  template <class W = QPushButton>
  static W* child(QWidget* parent, const char* name) {
    return parent->findChild<W*>(QString::fromLatin1(name));
  }

  // Shares the strategy with the export dialog; the dialog in its step 1, or nullptr.
  ExportModal* exported(int shareType, const QString& password = {}) {
    showExportDialog(strategy_);
    auto* modal = openModal<ExportModal>();
    if (!modal) return nullptr;
    modal->findChild<share::ShareTypeSwitch*>()->choose(shareType);
    if (!password.isEmpty()) typeInto(modal->findChild<QWidget*>(QStringLiteral("passwordRow")), password);
    test::press(child(modal, "generateButton"));
    return waitUntil([&] { return modal->step() == 1; }, 10000) ? modal : nullptr;
  }

  // The import dialog as the create dialog's 导入 opens it.
  ImportModal* importDialog() {
    page_->create();
    if (!waitUntil([] { return !Overlay::open().isEmpty(); })) return nullptr;
    auto* entry = Overlay::open().last()->findChild<QPushButton*>(QStringLiteral("importStrategy"));
    if (!entry) return nullptr;
    test::press(entry);
    return openModal<ImportModal>();
  }

  static void typeInto(QWidget* area, const QString& text) {
    auto* line = area->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->clear();
    QTest::keyClicks(line, text);
  }

  StrategyPage* page_ = nullptr;
  Navigator* rootNav_ = nullptr;
  NestedNavigator* pageNav_ = nullptr;
  goproto::quant::db_model::AiStrategyInfo strategy_;
  std::vector<spb::StrategyEditReq> opened_;
  QString proposedName_, savePath_, openPath_;
};

}  // namespace velkan::strategy_test
