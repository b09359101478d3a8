// The strategy screens: the 策略 tab with the demo user's strategies, the batch menu, and the
// editor of a new, a saved, an encrypted and a zero-code strategy.
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "framework/overlay.h"
#include "framework/page.h"
#include "pages/strategy/conditions/condition_forms.h"
#include "pages/strategy/conditions/strategy_condition_list.h"
#include "pages/strategy/editor/strategy_edit_page.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/page/strategy_page.h"
#include "session_demo/demo.h"
#include "widgets/expansion_tile.h"

namespace velkan::demo {
namespace {

namespace spb = goproto::quant::strategy;

bool listShown(Demo& d) {
  auto* list = d.find<MyStrategyList>();
  return list && list->isVisible() && !list->controller().strategies().empty();
}

// Opens the editor from the list as 编辑 does, waits for it to load and saves a screenshot.
void editorOf(Demo& d, const QString& name, const std::function<bool(const strategy::StrategyInfo&)>& which,
              const std::function<void(StrategyEditPage&)>& before = {}) {
  auto* list = d.find<MyStrategyList>();
  if (!list) return d.fail(QStringLiteral("the strategy list is not shown"));
  std::int64_t id = 0;
  for (const auto& s : list->controller().strategies())
    if (which(s)) id = s.id();
  if (id == 0) return d.fail(QStringLiteral("no strategy for ") + name);
  StrategyEditController::Req req;
  req.mutable_mainconfig()->set_id(id);
  QPointer<StrategyEditPage> page = new StrategyEditPage(std::move(req));
  to(list, page);
  if (!d.waitFor([&] { return !page->controller().loading(); }, 20000, "the editor did not load")) return;
  if (before) before(*page);
  d.wideAndNarrow(name);
  // Across the width limit the tab's navigator may have been rebuilt, and the page with it.
  if (page) page->back();
}

const Scene strategyTab{800, "strategy", [](Demo& d) {
                          d.homeTab(HomeTab::Strategy);
                          if (!d.waitFor([&] { return listShown(d); }, 20000, "the strategy list did not fill")) return;
                          d.wideAndNarrow("strategy");
                        }};

const Scene batchMenu{
    805, "strategy batch menu", [](Demo& d) {
      auto* list = d.find<MyStrategyList>();
      if (!list) return d.fail(QStringLiteral("the strategy list is not shown"));
      auto& c = list->controller();
      for (std::size_t i = 0; i < 2 && i < c.strategies().size(); ++i) c.toggle(c.strategies()[i]);
      c.activate(c.strategies().front());
      list->openBatchMenu();
      d.waitFor([&] { return d.window()->findChild<QMenu*>(QStringLiteral("batchMenu")) != nullptr; });
      d.shot("strategy-batch-menu");
      if (auto* menu = d.window()->findChild<QMenu*>(QStringLiteral("batchMenu"))) menu->close();
      c.selectedIds.set({});
      c.activeStrategy.set(std::nullopt);
    }};

const Scene newStrategy{810, "strategy editor new", [](Demo& d) {
                          auto* page = d.find<StrategyPage>();
                          if (!page) return d.fail(QStringLiteral("the strategy page is not shown"));
                          page->createManually();
                          QPointer<StrategyEditPage> editor;
                          if (!d.waitFor(
                                  [&] {
                                    editor = d.find<StrategyEditPage>();
                                    return editor && !editor->controller().loading();
                                  },
                                  20000, "the editor of a new strategy did not load"))
                            return;
                          d.wideAndNarrow("strategy-editor-new");
                          if (editor) editor->back();
                        }};

const Scene savedStrategy{815, "strategy editor saved", [](Demo& d) {
                            editorOf(d, "strategy-editor-saved",
                                     [](const auto& s) { return s.strategymode() == spb::Python; });
                          }};

const Scene zeroCode{
    820, "strategy editor zero code", [](Demo& d) {
      editorOf(
          d, "strategy-editor-zerocode", [](const auto& s) { return s.strategymode() == spb::ZeroCode; },
          [&d](StrategyEditPage& page) {
            // The open triggers' panel with its first trigger shown.
            auto* open = page.form()->findChild<strategy::StrategyConditionList*>();
            if (!open) return d.fail(QStringLiteral("no trigger panel"));
            if (!open->isExpanded()) open->panel()->toggle();
            d.waitFor([&] { return open->tabBar() != nullptr; }, 5000, "the trigger panel did not open");
          });
    }};

const Scene encrypted{825, "strategy editor encrypted", [](Demo& d) {
                        editorOf(d, "strategy-editor-encrypted",
                                 [](const auto& s) { return s.strategylabel().find("加密") != std::string::npos; });
                      }};

}  // namespace
}  // namespace velkan::demo
