// The strategy editor page offscreen against the local gateway: which rows a form shows for
// its values, a typed field written into the request, and the question before leaving with
// unsaved changes (back action and window close).
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTest>

#include "edit_page_fixture.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/create_order/instrument_select.h"
#include "pages/strategy/editor/editor_seams.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "widgets/skeleton.h"

namespace velkan::strategy_test {
namespace {

namespace spb = goproto::quant::strategy;

using EditPageTest = EditPageFixture;

TEST_F(EditPageTest, TheRowsFollowTheFormsValues) {
  auto& page = openPage();
  auto& c = page.controller();
  EXPECT_EQ(page.titleLabel()->text(), QStringLiteral("创建策略"));
  EXPECT_FALSE(page.skeleton()->loading());
  EXPECT_FALSE(page.testButton()->isVisible());
  struct Case {
    const char* what;
    std::function<void(spb::Strategy&, goproto::quant::db_model::InstrumentInfo&)> set;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  const Case cases[] = {
      {"零代码",
       [](auto&, auto&) {},
       {"direction", "conditions1", "conditions4", "agreement"},
       {"code", "codeHeader", "encrypted"}},
      {"Python",
       [](auto& s, auto&) { s.set_strategymode(spb::Python); },
       {"code", "codeHeader"},
       {"direction", "conditions1"}},
      {"加密",
       [](auto& s, auto&) {
         s.set_strategymode(spb::Python);
         s.set_isencrypted(true);
       },
       {"encrypted"},
       {"code", "conditions1", "direction"}},
      {"开仓自动撤单",
       [](auto& s, auto&) { s.set_openorderautocancel(true); },
       {"openAutoCancelTime"},
       {"closeAutoCancelTime"}},
      {"拆单", [](auto& s, auto&) { s.set_isalgoorder(true); }, {"algoName"}, {}},
      {"期货换月",
       [](auto& s, auto& i) {
         i.set_productclass("1");
         s.set_monthswitch(true);
       },
       {"monthSwitch", "contractType"},
       {"optionValueType", "optionPos"}},
      {"期权换月",
       [](auto& s, auto& i) {
         i.set_productclass("2");
         s.set_monthswitch(true);
         s.set_optionvaluetype(spb::RangeMoney);
       },
       {"optionValueType", "optionRange", "optionPos", "optionMonth", "optionSwitchTime"},
       {"contractType"}},
      {"其他品种",
       [](auto& s, auto& i) {
         i.set_productclass("3");
         s.set_monthswitch(true);
       },
       {},
       {"monthSwitch", "contractType", "optionPos"}},
  };
  const auto before = c.req();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.req().CopyFrom(before);
    goproto::quant::db_model::InstrumentInfo info;
    k.set(*c.req().mutable_mainconfig(), info);
    c.instrumentInfo.set(info);
    c.changed();
    for (const char* row : k.shown) EXPECT_TRUE(page.rowShown(row)) << row;
    for (const char* row : k.hidden) EXPECT_FALSE(page.rowShown(row)) << row;
  }
}

TEST_F(EditPageTest, TheInstrumentChooserNamesTheInstrumentOnceItsInformationComes) {
  // The chooser the app uses, as the strategy group installs it.
  strategy::setInstrumentSelectFactory(
      [](const strategy::InstrumentCode& shown, std::function<void(const strategy::InstrumentCode&)> onChanged) {
        return new InstrumentSelect(shown, std::move(onChanged), QStringLiteral("合约"));
      });
  auto& list = *Registry::put(std::make_unique<MyStrategyListController>(60'000));
  list.fetch();
  ASSERT_TRUE(waitUntil([&] { return !list.strategies().empty(); }, 20000));
  const auto& saved = list.strategies().front();
  struct Case {
    const char* what;
    std::function<std::optional<StrategyEditController::Req>()> opened;
    std::string instrument;
  };
  const Case cases[] = {
      {"a saved strategy",
       [&] {
         StrategyEditController::Req r;
         r.mutable_mainconfig()->set_id(saved.id());
         return std::make_optional(r);
       },
       saved.instrumentid()},
      {"a new strategy on the open chart",
       [&] {
         auto* chart = Registry::put(std::make_unique<CandlestickChartController>());
         chart->init(saved.instrumentid(), saved.exchangeid());
         return std::optional<StrategyEditController::Req>();
       },
       saved.instrumentid()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto& page = openPage(k.opened());
    auto& c = page.controller();
    ASSERT_EQ(c.req().mainconfig().instrumentid(), k.instrument);
    ASSERT_TRUE(waitUntil([&] { return c.instrumentInfo().instrumentid() == k.instrument; }, 20000));
    const std::string name = c.instrumentInfo().instrumentname();
    ASSERT_FALSE(name.empty());
    ASSERT_TRUE(waitUntil([&] {
      auto* field = page.form()->findChild<QLineEdit*>(QStringLiteral("instrumentField"));
      return field && field->text().toStdString() == name;
    }));
    EXPECT_TRUE(page.rowShown(QStringLiteral("instrument")));
    delete nav_;
  }
  strategy::setInstrumentSelectFactory({});
}

TEST_F(EditPageTest, TypedTextGoesIntoTheRequest) {
  auto& page = openPage();
  auto* label = page.form()->findChild<QWidget*>(QStringLiteral("label"))->findChild<QLineEdit*>();
  ASSERT_TRUE(label);
  QTest::keyClicks(label, QStringLiteral("Trend A"));
  EXPECT_EQ(page.controller().req().mainconfig().label(), "Trend A");
  EXPECT_TRUE(page.controller().dirty());
}

TEST_F(EditPageTest, LeavingWithUnsavedChangesAsks) {
  auto& page = openPage();
  // Unchanged: back closes at once.
  page.back();
  ASSERT_TRUE(waitUntil([&] { return page_.isNull() || nav_->depth() == 1; }));
  EXPECT_TRUE(Overlay::open().isEmpty());

  auto& again = openPage();
  // An edit inside a trigger counts as a change too.
  again.controller().req().mutable_opencondition(0)->mutable_info()->set_openratio(50);
  again.back();
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  EXPECT_EQ(nav_->depth(), 2);
  ASSERT_TRUE(answer(false));
  EXPECT_EQ(nav_->depth(), 2) << "取消 keeps the page";
  ASSERT_TRUE(waitUntil([&] { return !again.asking(); }));

  // Closing the window asks the same question and stays open on 取消.
  QCloseEvent close;
  QApplication::sendEvent(again.window(), &close);
  EXPECT_FALSE(close.isAccepted());
  ASSERT_TRUE(answer(false));
  ASSERT_TRUE(waitUntil([&] { return !again.asking(); }));

  again.back();
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([&] { return nav_->depth() == 1; }));
}

}  // namespace
}  // namespace velkan::strategy_test
