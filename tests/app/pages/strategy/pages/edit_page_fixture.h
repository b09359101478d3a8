#pragma once
// The strategy editor page on a navigator of the root window, against the local gateway, with a
// page below it to go back to.

#include <QPointer>
#include <optional>

#include "framework/page.h"
#include "pages/strategy/editor/strategy_edit_page.h"
#include "strategy_fixture.h"

namespace velkan::strategy_test {

class EditPageFixture : public StrategyFixture {
 protected:
  // Opens the editor on `req` (a new strategy without one) and waits until it has loaded.
  StrategyEditPage& openPage(std::optional<StrategyEditController::Req> req = std::nullopt) {
    pushPage(std::move(req));
    EXPECT_TRUE(waitUntil([&] { return !page_->controller().loading(); }, 20000));
    return *page_;
  }
  // Opens the editor on `req` in a new navigator, over a page the user came from, and shows it.
  StrategyEditPage& pushPage(std::optional<StrategyEditController::Req> req = std::nullopt) {
    nav_ = new Navigator(sandbox_.root());
    nav_->resize(800, 900);
    nav_->push(new QWidget);
    page_ =
        new StrategyEditPage(std::move(req), {gateway::kPythonTemplateStrategyId, gateway::kFormulaTemplateStrategyId});
    nav_->push(page_);
    sandbox_.root()->show();
    nav_->show();
    return *page_;
  }

  Navigator* nav_ = nullptr;
  QPointer<StrategyEditPage> page_;
};

}  // namespace velkan::strategy_test
