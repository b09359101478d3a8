// The editors of a zero-code strategy's triggers on a page of their own: the four trigger lists
// with the open list's form, and the indicator page of a trigger with its parameter editors and
// signal lists.
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/page.h"
#include "pages/home/home_page.h"
#include "pages/strategy/conditions/strategy_condition_list.h"
#include "pages/strategy/indicators/indicators_edit.h"
#include "pages/strategy/indicators/indicators_field.h"
#include "pages/strategy/rules/strategy.h"
#include "session_demo/demo.h"
#include "widgets/app_bar.h"
#include "widgets/expansion_tile.h"

namespace velkan::demo {
namespace {

namespace pb = goproto::quant::strategy;
namespace rules = gateway::rules::strategy;

// The request the lists edit; it outlives their page.
pb::StrategyEditReq& demoRequest() {
  // Built on the first call only; every later call, and every later page, gets the same request
  // with whatever edits its lists made to it.
  static pb::StrategyEditReq req = [] {
    pb::StrategyEditReq r;
    r.mutable_mainconfig()->set_openbuydirection(pb::BUY_DIRECTION_LONG);
    rules::fillEmptyTriggerLists(r);
    rules::addTrigger(*r.mutable_opencondition(), pb::OPEN_TRIGGER);
    // Index 0 is read as the trigger just added, which gets a price range of 3450 to 3620, a
    // volume of 30 and hours from 09:05 to 14:55.
    pb::StrategyCondition& first = *r.mutable_opencondition(0);
    first.mutable_info()->set_pricerangestart(3450);
    first.mutable_info()->set_pricerangeend(3620);
    first.mutable_info()->set_ordervolumevalue(30);
    first.mutable_info()->set_hourrangestart("09:05");
    first.mutable_info()->set_hourrangeend("14:55");
    first.mutable_info()->set_enable(true);
    // The value from newIndicator is assigned into the slot that add_indicators appends, and
    // operator= returns that slot, so the reference names the stored indicator rather than a
    // temporary.
    pb::Indicator& macd = *first.add_indicators() = rules::newIndicator(pb::MACD);
    macd.set_label("日线 MACD");
    macd.add_period(goproto::quant::indicator::D1);
    macd.add_period(goproto::quant::indicator::H1);
    // Two MACD signals: a bullish cross, and a range one (valuetype RG) from -5 to 12.5.
    pb::SignalItem& cross = *macd.add_signallist() = rules::newSignal(pb::MACD);
    cross.set_signaltype(pb::Signal_CROSS_OVER_BULLISH);
    pb::SignalItem& range = *macd.add_signallist() = rules::newSignal(pb::MACD);
    range.set_valuetype(pb::RG);
    range.set_value1(-5);
    range.set_value2(12.5);
    // The candle indicator gets one signal, whose formula is set through mutable_signallist(0).
    pb::Indicator& candle = *first.add_indicators() = rules::newIndicator(pb::Candle);
    *candle.add_signallist() = rules::newSignal(pb::Candle);
    candle.mutable_signallist(0)->set_formula("C>REF(C,1) AND V>MA(V,5)");
    *first.add_indicators() = rules::newIndicator(pb::KDJ);
    return r;
  }();
  return req;
}

class TriggersPage : public Page {
 public:
  // One condition list per trigger kind, in a scrolled column under the app bar; the lists are
  // kept in panels_ in the order of kinds.
  TriggersPage() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(QStringLiteral("触发条件")));
    auto* scroll = new QScrollArea;
    // Resizable, so the content follows the width of the scroll area, both wide and narrow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* lists = new QVBoxLayout(content);
    pb::StrategyEditReq& req = demoRequest();
    // All four lists share the request's main config and each gets its own repeated field of the
    // static request.
    const std::pair<strategy::Triggers*, pb::ConditionType> kinds[] = {
        {req.mutable_opencondition(), pb::OPEN_TRIGGER},
        {req.mutable_closecondition(), pb::CLOSE_TRIGGER},
        {req.mutable_stoplosscondition(), pb::STOP_LOSS_TRIGGER},
        {req.mutable_takeprofitcondition(), pb::TAKE_PROFIT_TRIGGER}};
    for (const auto& [list, kind] : kinds) {
      auto* panel = new strategy::StrategyConditionList(&req.mainconfig(), list, kind);
      panels_ << panel;
      lists->addWidget(panel);
    }
    // The stretch keeps the lists at the top when they are shorter than the view.
    lists->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
  }
  // Same order as kinds, so panels_[0] is the open triggers' list.
  QList<strategy::StrategyConditionList*> panels_;
};

void showTriggers(Demo& d) {
  // Pushed from the my tab, whose page stays when the window turns narrow.
  d.homeTab(HomeTab::My);
  auto* home = d.find<HomePage>();
  // The page to push from must be found inside the my tab's current widget; without it the scene
  // gives up after 20 s.
  if (!d.waitFor([&] { return home && home->current() && home->current()->findChild<Page*>(); }, 20000,
                 QStringLiteral("the my tab did not show")))
    return;
  Page* from = home->current()->findChild<Page*>();
  auto* page = new TriggersPage;
  to(from, page);
  strategy::StrategyConditionList* open = page->panels_[0];
  // form() is checked for null in the wait, since the form may not exist yet right after the
  // toggle.
  open->panel()->toggle();
  if (!d.waitFor([&] { return open->form() != nullptr && open->form()->isVisible(); }, 10000,
                 QStringLiteral("the open triggers did not show")))
    return;
  d.wideAndNarrow("strategy-triggers");

  // The indicator page of the first trigger, from its field.
  auto* field = open->findChild<strategy::IndicatorsField*>();
  // fail returns void, so its call can stand as the return of this void function.
  if (!field) return d.fail(QStringLiteral("no indicators field"));
  field->open();
  strategy::IndicatorsEdit* edit = nullptr;
  if (!d.waitFor(
          [&] {
            edit = d.find<strategy::IndicatorsEdit>();
            return edit && edit->isVisible();
          },
          10000, QStringLiteral("the indicator page did not open")))
    return;
  // toggle on an expanded panel would close it, so the first panel is toggled only when there is
  // one and it is collapsed.
  if (!edit->panels().isEmpty() && !edit->panels()[0]->isExpanded()) edit->panels()[0]->toggle();
  d.wideAndNarrow("strategy-indicators");
  // Held by QPointer because pop may delete the page; the wait then ends on either deletion or
  // hiding.
  QPointer<strategy::IndicatorsEdit> closing = edit;
  pop(edit);
  d.waitFor([&] { return !closing || !closing->isVisible(); }, 10000, QStringLiteral("the indicator page stayed"));
  // The triggers page goes only after the indicator page above it has gone.
  pop(page);
}

// After the strategy tab's own scenes, before the recommendations (which leave their pages behind).
const Scene triggers{850, "strategy-triggers", showTriggers};

}  // namespace
}  // namespace velkan::demo
