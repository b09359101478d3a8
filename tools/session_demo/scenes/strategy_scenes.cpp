// The strategy screens: the 策略 tab with the demo user's strategies, the batch menu, the editor
// of a new, a saved, an encrypted and a zero-code strategy, and a switch of the editor before and
// after a press.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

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
#include "widgets/form_field/switch.h"
#include "widgets/form_field/switch_list_tile_field.h"

namespace velkan::demo {
namespace {

namespace spb = goproto::quant::strategy;

bool listShown(Demo& d) {
  auto* list = d.find<MyStrategyList>();
  return list && list->isVisible() && !list->controller().strategies().empty();
}

// Opens the editor from the list as 编辑 does and waits for it to load; null when it did not.
QPointer<StrategyEditPage> openEditor(Demo& d, const QString& name,
                                      const std::function<bool(const strategy::StrategyInfo&)>& which) {
  auto* list = d.find<MyStrategyList>();
  if (!list) {
    d.fail(QStringLiteral("the strategy list is not shown"));
    return nullptr;
  }
  std::int64_t id = 0;
  for (const auto& s : list->controller().strategies())
    if (which(s)) id = s.id();
  if (id == 0) {
    d.fail(QStringLiteral("no strategy for ") + name);
    return nullptr;
  }
  StrategyEditController::Req req;
  req.mutable_mainconfig()->set_id(id);
  QPointer<StrategyEditPage> page = new StrategyEditPage(std::move(req));
  to(list, page);
  if (!d.waitFor([&] { return !page->controller().loading(); }, 20000, "the editor did not load")) return nullptr;
  return page;
}

// Opens the editor from the list as 编辑 does, waits for it to load and saves a screenshot.
void editorOf(Demo& d, const QString& name, const std::function<bool(const strategy::StrategyInfo&)>& which,
              const std::function<void(StrategyEditPage&)>& before = {}) {
  QPointer<StrategyEditPage> page = openEditor(d, name, which);
  if (!page) return;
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

// A press as a hand gives it: at the widget's point on the screen through its window, with the
// event loop (and so the painting) between the press and the release, far from any earlier press.
void pressAsAHand(QWidget* w) {
  QWindow* window = w->window()->windowHandle();
  const QPoint at = window->mapFromGlobal(w->mapToGlobal(w->rect().center()));
  QTest::lastMouseTimestamp += 2 * QGuiApplication::styleHints()->mouseDoubleClickInterval();
  QTest::mousePress(window, Qt::LeftButton, {}, at);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QTest::mouseRelease(window, Qt::LeftButton, {}, at);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// 开仓自动撤单 of a saved strategy before and after a press: on, and its 开仓自动撤单时间 row
// below it. Pressed again, the strategy is as it was and the editor closes without asking.
void editorSwitch(Demo& d) {
  QPointer<StrategyEditPage> page =
      openEditor(d, QStringLiteral("a switch"), [](const auto& s) { return s.strategymode() == spb::ZeroCode; });
  if (!page) return;
  // The steps; whatever step fails, the editor closes after them, so that the scenes after this
  // one find the strategy list.
  [&] {
    auto* shown = page->form()->findChild<QWidget*>(QStringLiteral("openAutoCancel"));
    auto* row = qobject_cast<form::SwitchListTileField*>(shown);
    if (!row && shown) row = shown->findChild<form::SwitchListTileField*>();
    if (!row) return d.fail(QStringLiteral("no 开仓自动撤单 row"));
    Switch* toggle = row->toggle();
    // Scrolled into view, with room below for the row the switch opens, once the form has its size.
    // Asked again before each press: a late layout of the form (seen on a loaded machine) can put the
    // view back at the top after the first look.
    const auto inView = [&] {
      return d.waitFor(
          [&] {
            for (QWidget* p = toggle->parentWidget(); p; p = p->parentWidget())
              if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(toggle, 0, 160);
            QCoreApplication::processEvents();
            const QRect room = toggle->rect().adjusted(0, 0, 0, 120);
            QWidget* window = toggle->window();
            // Its visible part, not its place alone: before the form is laid out the place of a
            // row far down may still lie in the window, out of the scrolled view.
            return toggle->visibleRegion().boundingRect() == toggle->rect() &&
                   window->rect().contains(QRect(toggle->mapTo(window, room.topLeft()), room.size()));
          },
          10000, QStringLiteral("开仓自动撤单 did not come into view"));
    };
    if (!inView()) return;
    const bool was = page->controller().req().mainconfig().openorderautocancel();
    d.shot("strategy-editor-switch-before");
    if (!inView()) return;
    pressAsAHand(toggle);
    if (!d.waitFor([&] { return page && page->controller().req().mainconfig().openorderautocancel() != was; }, 5000,
                   QStringLiteral("the press did not turn 开仓自动撤单")))
      return;
    d.shot("strategy-editor-switch-after");
    if (!page || !inView()) return;
    pressAsAHand(toggle);
    d.waitFor([&] { return page && page->controller().req().mainconfig().openorderautocancel() == was; }, 5000,
              QStringLiteral("the second press did not turn 开仓自动撤单 back"));
  }();
  if (page) page->back();
  d.waitFor([&] { return !page || !page->isVisible(); }, 10000, QStringLiteral("the editor stayed"));
}

const Scene switchScene{822, "strategy editor switch", editorSwitch};

const Scene encrypted{825, "strategy editor encrypted", [](Demo& d) {
                        editorOf(d, "strategy-editor-encrypted",
                                 [](const auto& s) { return s.strategylabel().find("加密") != std::string::npos; });
                      }};

}  // namespace
}  // namespace velkan::demo
