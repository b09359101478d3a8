// The strategy editor page offscreen against the local gateway: which rows a form shows for
// its values, a typed field written into the request, the question before leaving with
// unsaved changes (back action and window close), the wheel over the form, loaded values saved
// as loaded, a refused negative investment, one save per press in the conflict dialog, and the
// editor kept across a change of layout.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "command/admin_commands.h"
#include "edit_page_fixture.h"
#include "gateway_outage.h"
#include "gateway_requests.h"
#include "held_replies.h"
#include "local_gateway/services/market_service.h"
#include "local_gateway/sim/market.h"
#include "local_gateway/sim/messages.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/create_order/instrument_select.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/strategy/code_editor/code_editor.h"
#include "pages/strategy/conditions/strategy_condition_list.h"
#include "pages/strategy/editor/editor_seams.h"
#include "pages/strategy/indicators/indicators_edit.h"
#include "pages/strategy/indicators/indicators_field.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/page/strategy_page.h"
#include "pages/strategy/rules/strategy.h"
#include "pages/trade/accounts/account_type_label.h"
#include "pixel_font.h"
#include "screenshot.h"
#include "sim_instruments.h"
#include "user_input.h"
#include "widgets/busy_button.h"
#include "widgets/expansion_tile.h"
#include "widgets/focus_ring.h"
#include "widgets/form_field/number_field.h"
#include "widgets/form_field/switch.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/nested_navigator.h"
#include "widgets/skeleton.h"
#include "widgets/tap_target.h"
#include "widgets/wheel_focus.h"

namespace velkan::strategy_test {
namespace {

namespace spb = goproto::quant::strategy;

constexpr std::uint32_t kPageSave = gateway::cmd::USER_STRATEGY_EDIT_REQ_CMD.number;

class EditPageTest : public EditPageFixture {
 protected:
  // Types `instrumentId` into the instrument field, as the trader does, and confirms it.
  static void typeInstrument(StrategyEditPage& page, const std::string& instrumentId) {
    auto* code = page.form()->findChild<QLineEdit*>(QStringLiteral("instrumentCode"));
    ASSERT_TRUE(code);
    ASSERT_TRUE(test::scrollIntoView(code));
    test::press(code);
    QTest::keyClicks(code, QString::fromStdString(instrumentId));
    QTest::keyClick(code, Qt::Key_Return);
  }
  // The saved strategy with `id`, once its fields have shown their values.
  StrategyEditPage& openSaved(std::int64_t id) {
    StrategyEditController::Req req;
    req.mutable_mainconfig()->set_id(id);
    auto& page = openPage(std::move(req));
    test::processPending();  // the fields' first frame
    return page;
  }
  // The demo user's seeded strategy with this label.
  std::int64_t seeded(const char* label) {
    auto& list = *Registry::put(std::make_unique<MyStrategyListController>(60'000));
    if (list.strategies().empty()) list.fetch();
    EXPECT_TRUE(waitUntil([&] { return !list.strategies().empty(); }, 20000));
    for (const auto& s : list.strategies())
      if (s.strategylabel() == label) return s.id();
    ADD_FAILURE() << "no strategy " << label;
    return 0;
  }
  QScrollArea* scroller(StrategyEditPage& page) {
    for (QWidget* w = page.form(); w; w = w->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
  }
  form::NumberFieldState* numberRow(StrategyEditPage& page, const char* row) {
    auto* shown = page.form()->findChild<QWidget*>(QString::fromLatin1(row));
    if (auto* field = qobject_cast<form::NumberFieldState*>(shown)) return field;
    return shown ? shown->findChild<form::NumberFieldState*>() : nullptr;
  }
  // Saves with 保存 and waits for the end of the save.
  void save(StrategyEditPage& page) {
    test::press(page.saveButton());
    ASSERT_TRUE(waitUntil([&] { return !page.controller().saving(); }, 20000));
  }
};

// Inputs whose value the wheel could change: drop-downs, tab bars and number fields.
bool wheelTarget(QWidget* w) {
  return qobject_cast<QComboBox*>(w) || qobject_cast<QTabBar*>(w) ||
         (qobject_cast<QLineEdit*>(w) && qobject_cast<form::NumberFieldState*>(w->parentWidget()));
}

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

// The account line is order entry's: its badge shows whole, before the first save (the account
// chosen from a list) and after it (the strategy's own account, fixed).
TEST_F(EditPageTest, TheAccountLineShowsItsBadgeWhole) {
  strategy::setAccountLineFactory([](const std::optional<strategy::Account>& fixed, bool selectable,
                                     std::function<void(const std::optional<strategy::Account>&)> onChanged) {
    return new create_order::InvestorInfo(
        {.account = fixed, .selectable = selectable, .onChanged = std::move(onChanged)});
  });
  const struct {
    const char* name;
    const char* label;  // nullptr: a new strategy
  } cases[] = {{"new", nullptr}, {"saved", "Python趋势跟踪"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& page = c.label ? openSaved(seeded(c.label)) : openPage();
    AccountTypeLabel* badge = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (badge = page.form()->findChild<AccountTypeLabel*>()) && badge->isVisible(); }));
    test::processPending();
    EXPECT_EQ(badge->visibleRegion().boundingRect(), badge->rect()) << "cut off by its line";
    EXPECT_TRUE(badge->contentsRect().contains(
        badge->fontMetrics().boundingRect(badge->contentsRect(), Qt::AlignCenter, badge->text())));
    delete nav_;
  }
  strategy::setAccountLineFactory({});
}

// The title is larger than the page's text, its size set in the unit the app's font is given in
// (pixels, as the app starts): no font warning while the page is built.
TEST_F(EditPageTest, TheTitleIsLargerWithoutFontWarnings) {
  test::PixelFont font(14);
  auto& page = openPage();
  EXPECT_TRUE(font.warnings().isEmpty()) << font.warnings().join(QStringLiteral("; ")).toStdString();
  const QFont title = page.titleLabel()->font();
  const QFont text = page.font();
  EXPECT_EQ(title.pixelSize(), qRound(text.pixelSize() * 1.2)) << "the app's font is given in pixels";
  EXPECT_TRUE(title.bold());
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
    const auto field = [&] { return page.form()->findChild<QLineEdit*>(QStringLiteral("instrumentField")); };
    ASSERT_TRUE(waitUntil([&] { return field() && field()->text().toStdString() == name; }));
    EXPECT_TRUE(page.rowShown(QStringLiteral("instrument")));

    // The chooser built anew for the information (here the same again) stands where it stood in
    // the order of Tab, and keeps the focus a trader had brought to it.
    sandbox_.root()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
    ASSERT_TRUE(test::tabTo(field()));
    test::keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    QPointer<QWidget> before = QApplication::focusWidget();
    ASSERT_TRUE(before);
    test::keyToFocus(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), field());
    c.instrumentInfo.set(goproto::quant::db_model::InstrumentInfo(c.instrumentInfo()));
    test::processPending();
    EXPECT_EQ(QApplication::focusWidget(), field()) << "the focus left the chooser";
    test::keyToFocus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page.form()->findChild<QWidget*>(QStringLiteral("instrumentSearch")));
    test::keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    test::keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before.data()) << "Shift+Tab from the chooser goes elsewhere";
    delete nav_;
  }
  strategy::setInstrumentSelectFactory({});
}

// The plain chooser that stands in until order entry's is installed takes the record of the code
// typed and no other: records that name other instruments (another request's reply) choose
// nothing and the trader is told the answer could not be read; Return again, once the gateway
// answers properly, chooses the instrument typed on its own exchange.
TEST_F(EditPageTest, TheStandInChooserTakesOnlyTheRecordOfTheCodeTyped) {
  const auto* typed = gateway_->service<local_gateway::MarketService>().market().mainContract("rb");
  ASSERT_TRUE(typed);
  auto& page = openPage();
  auto& c = page.controller();
  const std::string before = c.req().mainconfig().instrumentid();
  ASSERT_NE(before, typed->instrumentId);
  auto* code = page.form()->findChild<QLineEdit*>(QStringLiteral("instrumentCode"));
  ASSERT_TRUE(code);
  const auto& records = gateway::cmd::INSTRUMENTINFO_LIST_REQ;
  auto otherInstruments = test::kRecordsOfOtherInstruments;
  otherInstruments.times = 1;
  gateway_->setFault(records.defaultSelector, records.number, otherInstruments);
  ASSERT_TRUE(test::scrollIntoView(code));
  test::press(code);
  QTest::keyClicks(code, QString::fromStdString(typed->instrumentId));
  QTest::keyClick(code, Qt::Key_Return);
  const auto told = [&] {
    return std::count(host_->toasts.begin(), host_->toasts.end(), std::string(gateway::kMalformedReplyText)) > 0;
  };
  EXPECT_TRUE(waitUntil(told, 10000)) << "the failure was not said";
  test::processPending();
  EXPECT_EQ(c.req().mainconfig().instrumentid(), before);

  QTest::keyClick(code, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return c.req().mainconfig().instrumentid() == typed->instrumentId; }, 10000))
      << c.req().mainconfig().instrumentid();
  EXPECT_EQ(c.req().mainconfig().exchangeid(), typed->exchangeId);
}

// The hint of the contracts a strategy could open rests on the ticks of the instrument typed and of
// its underlying, and on no other instrument's: while those ticks are answered by another month's
// (another request's reply) the hint is not shown, rather than a count from the other month's
// price; once the gateway answers properly it shows, from the instrument's own ticks.
TEST_F(EditPageTest, TheContractHintRestsOnlyOnTheTicksOfTheInstrumentTyped) {
  const auto& market = gateway_->service<local_gateway::MarketService>().market();
  using Instrument = local_gateway::sim::Instrument;
  const Instrument* future = market.mainContract("rb");
  ASSERT_TRUE(future);
  // A soybean meal call of the last expiry, nearest the money: its value is the model's.
  const Instrument* option = nullptr;
  for (const auto& i : market.instruments()) {
    if (i.productId != "m_o" || !i.isCall() || !i.underlying) continue;
    const auto away = [&](const Instrument& o) { return std::abs(o.strikePrice - market.quote(*o.underlying).last); };
    if (!option || i.expireDate > option->expireDate || (i.expireDate == option->expireDate && away(i) < away(*option)))
      option = &i;
  }
  ASSERT_TRUE(option);
  using Ticks = decltype(gateway::cmd::TICKS_LAST_REQ_CMD);
  const auto ticksAsked = [&](const std::string& id) {
    return test::receivedCount<goproto::quant::quote::TicksLastReq>(
        *gateway_, Ticks::number, [&](const auto& req) { return req.instrumentid() == id; });
  };
  struct Case {
    const char* what;
    const Instrument* typed;
    const Instrument* answeredByAnother;  // whose ticks
    int asks;                             // how often the editor asks them at once
  };
  const Case cases[] = {
      {"a futures contract's own ticks", future, future, 2},  // its last tick, and for its margin
      {"an option's underlying's ticks", option, option->underlying, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Instrument* other = test::anotherMonth(market, *k.answeredByAnother);
    ASSERT_TRUE(other);
    goproto::quant::quote::TicksLastRsp answered;
    *answered.add_data() = local_gateway::sim::tick(market.quote(*other));
    gateway_->setFault(Ticks::defaultSelector, Ticks::number,
                       test::ticksAnsweredWith(k.answeredByAnother->instrumentId, answered));
    const int asked = ticksAsked(k.answeredByAnother->instrumentId);
    auto& page = openPage();
    auto& c = page.controller();
    c.req().mutable_mainconfig()->set_investment(100000);
    c.req().mutable_mainconfig()->set_openratio(30);
    ASSERT_NO_FATAL_FAILURE(typeInstrument(page, k.typed->instrumentId));
    const auto hint = [&] { return page.form()->findChild<QLabel*>(QStringLiteral("marginHint")); };
    // A count shows, or the ticks were asked again after the other month's came.
    ASSERT_TRUE(waitUntil(
        [&] {
          return c.instrumentInfo().instrumentid() == k.typed->instrumentId &&
                 (page.rowShown(QStringLiteral("marginHint")) ||
                  ticksAsked(k.answeredByAnother->instrumentId) > asked + k.asks);
        },
        20000));
    test::processPending();
    EXPECT_FALSE(page.rowShown(QStringLiteral("marginHint")))
        << hint()->text().toStdString() << ", from the price of " << other->instrumentId;

    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil([&] { return page.rowShown(QStringLiteral("marginHint")); }, 20000));
    ASSERT_TRUE(c.lastTick());
    EXPECT_EQ(c.lastTick()->instrumentid(), k.typed->instrumentId);
    if (k.typed->underlying) {
      ASSERT_TRUE(c.underlyingTick);
      EXPECT_EQ(c.underlyingTick->instrumentid(), k.typed->underlyingId);
    }
    delete nav_;
    nav_ = nullptr;
  }
}

// The hint of the contracts a strategy could open rests on the account's margin rate of the
// instrument typed: while the rate is answered by another request's reply (the rate of another
// instrument, or of another account) that rate is not taken and no count is given at it; once the
// gateway answers properly the hint gives the count at the account's own rate.
TEST_F(EditPageTest, TheContractHintRestsOnlyOnTheAccountsRateOfTheInstrumentTyped) {
  const auto& market = gateway_->service<local_gateway::MarketService>().market();
  const local_gateway::sim::Instrument* future = market.mainContract("rb");
  const local_gateway::sim::Instrument* other = market.mainContract("cu");
  ASSERT_TRUE(future && other);
  using Rate = decltype(gateway::cmd::GET_INVESTOR_MARGIN_RATE_REQ_CMD);
  // The reply to another request: a rate of half the price.
  const auto rateOf = [](const std::string& investor, const local_gateway::sim::Instrument& instrument) {
    goproto::quant::admin::GetInvestorMarginRateRsp rsp;
    rsp.mutable_info()->set_investorid(investor);
    rsp.mutable_info()->set_exchangeid(instrument.exchangeId);
    rsp.mutable_info()->set_instrumentid(instrument.instrumentId);
    rsp.mutable_info()->set_longmarginratiobymoney(0.5);
    rsp.mutable_info()->set_shortmarginratiobymoney(0.5);
    return rsp;
  };
  struct Case {
    const char* what;
    bool otherInstrument;  // else another account's rate of the instrument typed
  };
  for (const Case& k : {Case{"another instrument's rate", true}, Case{"another account's rate", false}}) {
    SCOPED_TRACE(k.what);
    auto& page = openPage();
    auto& c = page.controller();
    const std::string investor = c.investorId();
    ASSERT_FALSE(investor.empty());
    const auto answered = k.otherInstrument ? rateOf(investor, *other) : rateOf(investor + "9", *future);
    gateway_->setFault(Rate::defaultSelector, Rate::number, test::answeredWith(answered));
    const int asked = sentCount(Rate::number);
    c.req().mutable_mainconfig()->set_investment(100000);
    c.req().mutable_mainconfig()->set_openratio(30);
    ASSERT_NO_FATAL_FAILURE(typeInstrument(page, future->instrumentId));
    const auto hint = [&] { return page.form()->findChild<QLabel*>(QStringLiteral("marginHint")); };
    // The hint at a margin ratio of `ratio`, of the instrument's last price.
    const auto hintAt = [&](double ratio) {
      const double margin = c.lastTick()->lastprice() * c.instrumentInfo().volumemultiple() * ratio;
      return QStringLiteral("根据当前行情最多可开仓约 %1 手").arg(std::int64_t(30000 / margin)).toStdString();
    };
    // The rate is taken, or asked again after the other's came.
    ASSERT_TRUE(waitUntil(
        [&] {
          return c.instrumentInfo().instrumentid() == future->instrumentId && c.lastTick() &&
                 (c.marginRate().longmarginratiobymoney() > 0 || sentCount(Rate::number) > asked + 1);
        },
        20000));
    test::processPending();
    EXPECT_EQ(c.marginRate().longmarginratiobymoney(), 0)
        << "the rate of " << c.marginRate().investorid() << " on " << c.marginRate().instrumentid() << " taken";
    // Without the account's rate the hint rests on the last price alone, as before any rate came.
    if (page.rowShown(QStringLiteral("marginHint"))) {
      EXPECT_NE(hint()->text().toStdString(), hintAt(0.5));
    }

    gateway_->clearFaults();
    EXPECT_TRUE(waitUntil(
        [&] {
          return c.marginRate().instrumentid() == future->instrumentId && c.marginRate().investorid() == investor;
        },
        20000));
    test::processPending();
    ASSERT_TRUE(page.rowShown(QStringLiteral("marginHint")));
    EXPECT_NE(c.marginRate().longmarginratiobymoney(), 0.5);
    EXPECT_EQ(hint()->text().toStdString(), hintAt(c.marginRate().longmarginratiobymoney()));
    delete nav_;
    nav_ = nullptr;
  }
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

// The window narrowed below the width limit and widened again around an open editor: the editor
// is never closed behind the user's back, and what was typed is still there, in either layout.
TEST_F(EditPageTest, ANarrowAndWideRoundTripKeepsTheEditorAndItsEdit) {
  auto* column = new QVBoxLayout(sandbox_.root());
  column->setContentsMargins(0, 0, 0, 0);
  auto* window = new Navigator;
  column->addWidget(window);
  auto* home = new Page;
  auto* homeColumn = new QVBoxLayout(home);
  homeColumn->setContentsMargins(0, 0, 0, 0);
  auto* tab = new StrategyPage(false);
  auto* area = new RootNestedNavigator(tab);
  homeColumn->addWidget(area);
  window->push(home);
  sandbox_.root()->resize(1280, 800);
  sandbox_.root()->show();
  test::processPending();
  ASSERT_TRUE(area->nested());

  page_ = new StrategyEditPage(std::nullopt, {gateway::kPythonTemplateStrategyId, gateway::kFormulaTemplateStrategyId});
  to(tab, page_);  // what the list's 编辑 does on a wide window
  ASSERT_TRUE(waitUntil([&] { return !page_->controller().loading(); }, 20000));
  auto* label = page_->form()->findChild<QWidget*>(QStringLiteral("label"))->findChild<QLineEdit*>();
  ASSERT_TRUE(label);
  QTest::keyClicks(label, QStringLiteral("Trend A"));

  sandbox_.root()->resize(800, 800);
  test::processPending();
  ASSERT_FALSE(page_.isNull()) << "narrowing keeps the editor";
  EXPECT_EQ(window->top(), page_.data()) << "over the whole window";
  EXPECT_TRUE(Overlay::open().isEmpty()) << "nothing asked, nothing closed";
  test::saveScreenshot(sandbox_.root(), QStringLiteral("strategy-editor-narrow"));

  sandbox_.root()->resize(1280, 800);
  test::processPending();
  ASSERT_FALSE(page_.isNull());
  ASSERT_TRUE(area->nested());
  EXPECT_EQ(area->nested()->navigator()->top(), page_.data()) << "next to the rail again";
  EXPECT_EQ(window->top(), home);
  EXPECT_TRUE(page_->isVisible());
  EXPECT_EQ(label->text(), QStringLiteral("Trend A"));
  EXPECT_EQ(page_->controller().req().mainconfig().label(), "Trend A");
  EXPECT_TRUE(page_->controller().dirty());
  test::saveScreenshot(sandbox_.root(), QStringLiteral("strategy-editor-after-narrow-wide"));

  // Leaving still asks about the unsaved change.
  page_->back();
  ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }));
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(waitUntil([&] { return area->nested()->navigator()->depth() == 1; }));
}

TEST_F(EditPageTest, TheWheelScrollsOverEveryFieldAndChangesNoValue) {
  // A saved script strategy (one notch over 模式 used to swap in another script) and a saved
  // zero-code one with its trigger forms, on an option so that the month-switch fields show.
  requireFocusForWheel();
  for (const char* label : {"Python趋势跟踪", "MA金叉做多"}) {
    SCOPED_TRACE(label);
    auto& page = openSaved(seeded(label));
    auto& c = page.controller();
    ASSERT_TRUE(waitUntil([&] { return !c.instrumentInfo().productclass().empty(); }, 10000));
    goproto::quant::db_model::InstrumentInfo option;
    option.set_productclass("2");
    c.instrumentInfo.set(option);
    c.req().mutable_mainconfig()->set_monthswitch(true);
    c.req().mutable_mainconfig()->set_optionvaluetype(spb::RangeMoney);
    c.req().mutable_mainconfig()->set_openorderautocancel(true);
    c.changed();
    test::processPending();
    for (ExpansionTile* tile : page.form()->findChildren<ExpansionTile*>())  // the trigger forms open
      if (tile->isVisible() && !tile->isExpanded()) tile->toggle();
    ASSERT_TRUE(waitUntil([&] {
      for (auto* opening : page.form()->findChildren<QVariantAnimation*>())
        if (opening->state() == QAbstractAnimation::Running) return false;
      return true;
    }));
    const std::string before = c.req().SerializeAsString();
    const auto mode = c.req().mainconfig().strategymode();
    QScrollArea* area = scroller(page);
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    const QString name = mode == spb::Python ? QStringLiteral("python") : QStringLiteral("zero-code");
    // The whole form a window at a time, for looking at it before and after.
    const auto screenshots = [&](const QString& when) {
      int n = 0;
      for (int y = 0;; y = std::min(y + area->viewport()->height(), bar->maximum())) {
        bar->setValue(y);
        test::processPending();
        test::saveScreenshot(&page,
                             QStringLiteral("strategy-editor-%1-%2-%3").arg(name, when).arg(++n, 2, 10, QChar('0')));
        if (y == bar->maximum()) break;
      }
    };
    screenshots(QStringLiteral("before"));
    bar->setValue(0);
    // Down the page: one notch over each input as it comes into view; a stretch without inputs
    // (the code editor) is passed by the scroll bar.
    QSet<QWidget*> turned;
    for (int guard = 0; guard < 400; ++guard) {
      const int at = bar->value();
      for (QWidget* w : page.form()->findChildren<QWidget*>()) {
        if (turned.contains(w) || !w->isVisible() || !wheelTarget(w)) continue;
        const QPoint centre = w->mapTo(area->viewport(), w->rect().center());
        if (!area->viewport()->rect().contains(centre)) continue;
        turned.insert(w);
        test::wheelOver(area->viewport(), -120, centre);
        test::processPending();
        break;
      }
      if (bar->value() == at) {
        if (at == bar->maximum()) break;
        bar->setValue(at + area->viewport()->height() / 3);
      }
    }
    EXPECT_EQ(bar->value(), bar->maximum()) << "scrolled to the bottom";
    EXPECT_GE(turned.size(), mode == spb::Python ? 10 : 20) << "inputs passed under the wheel";
    EXPECT_EQ(c.req().mainconfig().strategymode(), mode);
    EXPECT_TRUE(c.req().SerializeAsString() == before) << "no value changed";
    screenshots(QStringLiteral("after-wheel"));
    pop(&page);
    test::processPending();
  }
}

TEST_F(EditPageTest, ALoadedValueIsSavedAsItWasLoaded) {
  const auto id = seeded("Python趋势跟踪");
  {
    auto& page = openSaved(id);
    auto* investment = numberRow(page, "investment");
    ASSERT_NE(investment, nullptr);
    investment->text()->setText("1234.5678912");  // more decimals than a form shows by default
    save(page);
    ASSERT_TRUE(toastShown("保存成功"));
    pop(&page);
    test::processPending();
  }
  auto& page = openSaved(id);
  EXPECT_EQ(numberRow(page, "investment")->focusNode()->text(), "1234.5678912");
  EXPECT_EQ(page.controller().req().mainconfig().investment(), 1234.5678912);
  EXPECT_FALSE(page.controller().dirty()) << "only looked at: nothing changed";
  const int saves = sentCount(kPageSave);
  save(page);
  ASSERT_EQ(sentCount(kPageSave), saves + 1);
  EXPECT_EQ(sent<spb::StrategyEditReq>(kPageSave).back().mainconfig().investment(), 1234.5678912);
}

// A saved strategy opened while the gateway cannot be reached, or answers what cannot be read,
// loads by itself once the gateway answers again, as 重试 would; until then 保存 sends nothing,
// and after it the strategy is saved as it was stored, never as the defaults.
TEST_F(EditPageTest, AStrategyOpenedDuringAnOutageLoadsOnceTheGatewayAnswersAgain) {
  const std::uint32_t load = gateway::cmd::USER_STRATEGY_REQ_CMD.number;
  const auto id = seeded("Python趋势跟踪");
  for (const test::Outage& c : test::kNoAnswers) {
    SCOPED_TRACE(c.name);
    const int asked = sentCount(load);
    gateway_->setFault(kAdmin, load, c.fault);
    nav_ = new Navigator(sandbox_.root());
    nav_->resize(800, 900);
    nav_->push(new QWidget);
    StrategyEditController::Req req;
    req.mutable_mainconfig()->set_id(id);
    auto* page =
        new StrategyEditPage(std::move(req), {gateway::kPythonTemplateStrategyId, gateway::kFormulaTemplateStrategyId});
    nav_->push(page);
    sandbox_.root()->show();
    nav_->show();
    EXPECT_TRUE(waitUntil([&] { return sentCount(load) >= asked + 2; }, 20000)) << "never asked again";
    EXPECT_TRUE(page->controller().loading());
    const int saves = sentCount(kPageSave);
    test::press(page->saveButton());
    test::processPending();
    EXPECT_EQ(sentCount(kPageSave), saves) << "nothing is saved over a strategy that was not read";

    gateway_->clearFaults();
    ASSERT_TRUE(
        waitUntil([&] { return !page->controller().loading() && page->controller().loadError().isEmpty(); }, 20000));
    EXPECT_EQ(page->controller().req().mainconfig().label(), "Python趋势跟踪");
    EXPECT_FALSE(page->controller().dirty());
    test::processPending();
    save(*page);
    ASSERT_EQ(sentCount(kPageSave), saves + 1);
    EXPECT_EQ(sent<spb::StrategyEditReq>(kPageSave).back().mainconfig().label(), "Python趋势跟踪");
    delete nav_;
    nav_ = nullptr;
  }
}

TEST_F(EditPageTest, ANegativeInvestmentIsRefused) {
  auto& page = openSaved(seeded("Python趋势跟踪"));
  numberRow(page, "investment")->text()->setText("-5");
  const int saves = sentCount(kPageSave);
  test::press(page.saveButton());
  test::processPending();
  EXPECT_TRUE(toastShown("投资额不能小于0"));
  EXPECT_EQ(sentCount(kPageSave), saves);
}

// What a save says stands in the window's top right corner, where 保存 is on a window as wide as
// the editor: the button stays free to press again at once, after a save that went through and
// after one that the form refused.
TEST_F(EditPageTest, TheSavesToastLeavesSaveFree) {
  struct Case {
    const char* name;
    const char* investment;
    const char* toast;
  } cases[] = {
      {"saved", "1000", "保存成功"},
      {"refused", "-5", "投资额不能小于0"},
  };
  auto& page = openSaved(seeded("Python趋势跟踪"));
  nav_->resize(sandbox_.root()->size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    numberRow(page, "investment")->text()->setText(QString::fromUtf8(c.investment));
    int presses = 0;
    QObject counting;
    QObject::connect(page.saveButton(), &QPushButton::clicked, &counting, [&] { ++presses; });
    test::press(page.saveButton());
    ASSERT_TRUE(waitUntil([&] { return toastShown(c.toast) && !page.controller().saving(); }, 20000));
    test::press(page.saveButton());
    EXPECT_EQ(presses, 2) << "the second press did not reach 保存";
    ASSERT_TRUE(waitUntil([&] { return !page.controller().saving(); }, 20000));
    for (Toast* t : openToasts()) t->dismiss();
  }
}

// 保存 pressed from the keyboard keeps the focus while the save is out: a second Return saves
// nothing more, and the answer, a refusal here, leaves the focus on 保存 for another try.
TEST_F(EditPageTest, SaveKeepsTheFocusWhileTheSaveIsOut) {
  showKeyboardFocus();
  pressButtonsWithEnter();
  auto& page = openSaved(seeded("Python趋势跟踪"));
  sandbox_.root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sandbox_.root()));
  test::HeldReplies held(*gateway_, kAdmin, kPageSave, [](const local_gateway::CallInfo&) {
    return local_gateway::HandlerResult::error("保存失败");
  });
  const int saves = sentCount(kPageSave);
  const auto focused = [] { return QApplication::focusWidget(); };
  const auto name = [&] { return focused() ? focused()->metaObject()->className() : "nothing"; };
  page.testButton()->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(test::tabTo(page.saveButton()));
  test::keyToFocus(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return held.waiting() == 1; }, 10000));
  test::processPending();
  EXPECT_EQ(focused(), page.saveButton()) << "the focus is on " << name();
  EXPECT_NE(focusRingOf(page.saveButton()), nullptr);
  test::keyToFocus(Qt::Key_Return);
  test::processPending();
  EXPECT_EQ(sentCount(kPageSave), saves + 1);
  EXPECT_EQ(nav_->top(), &page) << "the page stays";
  held.release();
  ASSERT_TRUE(waitUntil([&] { return !page.controller().saving(); }, 10000));
  EXPECT_EQ(focused(), page.saveButton()) << "the answer leaves the focus where it was, not on " << name();
}

TEST_F(EditPageTest, ADoubleClickInTheConflictDialogSavesOnce) {
  const auto id = seeded("MA金叉做多");
  auto& page = openSaved(id);
  ASSERT_TRUE(store().bumpVersion(id));  // saved elsewhere meanwhile
  page.controller().req().mutable_mainconfig()->set_label("本地修改");
  // The gateway holds each save's answer: the second click comes while the first is out.
  gateway_->setFault(kAdmin, kPageSave, Fault{.delay = std::chrono::milliseconds(300)});
  const int saves = sentCount(kPageSave);
  test::press(page.saveButton());
  ASSERT_TRUE(waitUntil(
      [] {
        return !Overlay::open().isEmpty() &&
               Overlay::open().last()->findChild<QWidget*>(QStringLiteral("conflictDialog"));
      },
      10000));
  Overlay* dialog = Overlay::open().last();
  auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("createCopy"));
  test::doubleClickAt(copy);
  for (const char* other : {"createCopy", "loadNewest", "overwrite"})
    EXPECT_TRUE(isBusy(dialog->findChild<QPushButton*>(QString::fromLatin1(other)))) << other;
  ASSERT_TRUE(waitUntil([&] { return !page.controller().saving(); }, 10000));
  test::processPending();
  EXPECT_EQ(sentCount(kPageSave), saves + 2) << "the save that met the conflict, and one copy";
  EXPECT_EQ(page.controller().req().mainconfig().label(), "本地修改_副本");
}

// Every switch of the editor, its trigger lists and their indicators, toggled as a user does,
// by the mouse and by Space, reaches the saved strategy.
TEST_F(EditPageTest, EverySwitchIsSavedAsToggled) {
  auto& page = openSaved(seeded("MA金叉做多"));
  sandbox_.root()->resize(nav_->size());  // the whole editor on the window, where a pointer reaches
  auto& c = page.controller();
  ASSERT_TRUE(waitUntil([&] { return !c.instrumentInfo().productclass().empty(); }, 10000));
  ASSERT_TRUE(page.rowShown(QStringLiteral("monthSwitch"))) << "a futures contract offers 自动换月";
  // The margin estimate and the account's funds have come: their lines no longer move the form.
  ASSERT_TRUE(waitUntil([&] { return c.maxContracts().has_value() && c.fixedAccountStat().has_value(); }, 20000));
  for (ExpansionTile* tile : page.form()->findChildren<ExpansionTile*>())  // the trigger forms open
    if (tile->isVisible() && !tile->isExpanded()) tile->toggle();
  test::processPending();
  const auto inRow = [&](const char* row) {
    auto* shown = page.form()->findChild<QWidget*>(QString::fromLatin1(row));
    auto* field = qobject_cast<form::SwitchListTileField*>(shown);
    if (!field && shown) field = shown->findChild<form::SwitchListTileField*>();
    return field ? field->toggle() : nullptr;
  };
  // A switch of the trigger list of `kind` (its row is named after the kind's number).
  const auto inList = [&](spb::ConditionType kind, const char* name) -> Switch* {
    auto* row = page.form()->findChild<QWidget*>(QStringLiteral("conditions%1").arg(int(kind)));
    auto* field = row ? row->findChild<form::SwitchListTileField*>(QString::fromLatin1(name)) : nullptr;
    return field ? field->toggle() : nullptr;
  };
  using Req = spb::StrategyEditReq;
  struct Case {
    const char* what;
    std::function<Switch*()> find;
    std::function<bool(const Req&)> saved;
  };
  const Case cases[] = {
      {"开仓自动撤单", [&] { return inRow("openAutoCancel"); },
       [](const Req& r) { return r.mainconfig().openorderautocancel(); }},
      {"平仓自动撤单", [&] { return inRow("closeAutoCancel"); },
       [](const Req& r) { return r.mainconfig().closeorderautocancel(); }},
      {"自动换月", [&] { return inRow("monthSwitch"); }, [](const Req& r) { return r.mainconfig().monthswitch(); }},
      {"拆单", [&] { return inRow("algoOrder"); }, [](const Req& r) { return r.mainconfig().isalgoorder(); }},
      // Two lists, as the rule lets only one of a trigger's two be on.
      {"仅通知", [&] { return inList(spb::OPEN_TRIGGER, "reminderSwitch"); },
       [](const Req& r) { return r.opencondition(0).info().reminder(); }},
      {"启用", [&] { return inList(spb::CLOSE_TRIGGER, "enableSwitch"); },
       [](const Req& r) { return r.closecondition(0).info().enable(); }},
  };
  // The indicators' 排除 is on the page that the trigger's indicator field opens.
  const auto exclude = [&](const std::function<void(QWidget*)>& toggle) {
    auto* row = page.form()->findChild<QWidget*>(QStringLiteral("conditions%1").arg(int(spb::OPEN_TRIGGER)));
    auto* field = row ? row->findChild<strategy::IndicatorsField*>() : nullptr;
    ASSERT_NE(field, nullptr);
    field->open();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<strategy::IndicatorsEdit*>(nav_->top()); }));
    auto* edit = qobject_cast<strategy::IndicatorsEdit*>(nav_->top());
    test::processPending();
    ASSERT_FALSE(edit->panels().isEmpty());
    if (!edit->panels()[0]->isExpanded()) edit->panels()[0]->toggle();
    ASSERT_TRUE(waitUntil([&] { return !edit->panels()[0]->findChildren<form::SwitchListTileField*>().isEmpty(); }));
    test::processPending();
    Switch* sw = nullptr;
    for (auto* f : edit->panels()[0]->findChildren<form::SwitchListTileField*>())
      if (f->tag() == spb::Indicator::kExcludeFieldNumber) sw = f->toggle();
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(test::scrollIntoView(sw));
    toggle(sw);
    pop(edit);
    ASSERT_TRUE(waitUntil([&] { return nav_->top() == page_.data(); }));
    test::processPending();
  };
  for (const auto& how : test::kToggleWays) {
    SCOPED_TRACE(how.how);
    const Req before = c.req();
    for (const Case& k : cases) {
      Switch* sw = k.find();
      ASSERT_NE(sw, nullptr) << k.what;
      ASSERT_TRUE(test::scrollIntoView(sw)) << k.what;
      how.toggle(sw);
    }
    ASSERT_NO_FATAL_FAILURE(exclude(how.toggle));
    const int saves = sentCount(kPageSave);
    save(page);
    ASSERT_EQ(sentCount(kPageSave), saves + 1);
    const Req saved = sent<Req>(kPageSave).back();
    for (const Case& k : cases) EXPECT_EQ(k.saved(saved), !k.saved(before)) << k.what;
    EXPECT_EQ(saved.opencondition(0).indicators(0).exclude(), !before.opencondition(0).indicators(0).exclude())
        << "排除";
  }
}

// The editor's buttons that ask first, pressed twice or three times quickly: 测试 asks once the
// save has answered, 保存 on a new strategy asks for the agreement at once; the later presses land
// on the barrier of the question and leave it open.
TEST_F(EditPageTest, QuickPressesOnAButtonThatAsksLeaveTheQuestionOpen) {
  struct Case {
    const char* what;
    std::function<StrategyEditPage&()> open;
    std::function<QPushButton*(StrategyEditPage&)> button;
  };
  const Case cases[] = {
      {"测试 on a saved strategy", [&]() -> StrategyEditPage& { return openSaved(seeded("MA金叉做多")); },
       [](StrategyEditPage& p) { return p.testButton(); }},
      {"保存 on a new strategy (a copy) before the agreement",
       [&]() -> StrategyEditPage& { return openPage(gateway::rules::strategy::copyRequest(seeded("MA金叉做多"))); },
       [](StrategyEditPage& p) { return p.saveButton(); }},
  };
  for (const int presses : {2, 3}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(::testing::Message() << presses << " presses on " << k.what);
      auto& page = k.open();
      sandbox_.root()->resize(nav_->size());
      QPushButton* button = k.button(page);
      ASSERT_TRUE(test::scrollIntoView(button));
      test::clicksAt(button, presses, {},
                     [] { ASSERT_TRUE(waitUntil([] { return !Overlay::open().isEmpty(); }, 20000)); });
      test::processPending();
      EXPECT_EQ(Overlay::open().size(), 1);
      for (Overlay* o : Overlay::open()) o->closeWith();
      ASSERT_TRUE(waitUntil([&] { return !page.controller().saving(); }, 20000));
      delete nav_;
      test::flushDeletes();
    }
  }
}

// Keys that move the caret of a long script out of the part of the code editor that the form
// shows (Ctrl+End with the editor's lower part below the page's edge) bring it into view, and
// what is typed there is typed in sight.
TEST_F(EditPageTest, TheFormFollowsTheCaretOfTheCodeEditor) {
  auto& page = openSaved(seeded("Python趋势跟踪"));
  nav_->resize(900, 640);  // the page within its window
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sandbox_.root()));
  std::string script;
  for (int i = 0; i < 2000; ++i) script += "x" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  page.controller().req().mutable_mainconfig()->set_scriptcode(script);
  page.controller().changed();
  auto* code = page.form()->findChild<CodeEditor*>();
  ASSERT_NE(code, nullptr);
  QsciScintilla* field = code->field();
  ASSERT_EQ(field->lines(), 2001);
  QScrollArea* area = scroller(page);
  ASSERT_NE(area, nullptr);
  // The form scrolled so that only the editor's first lines are in view, at the page's bottom.
  const auto editorTop = [&] { return code->mapTo(area->viewport(), QPoint(0, 0)).y(); };
  area->verticalScrollBar()->setValue(editorTop() - area->viewport()->height() + 80);
  test::processPending();
  ASSERT_LT(editorTop(), area->viewport()->height() - 40) << "the editor's first lines are in view";
  ASSERT_GT(editorTop() + code->height(), area->viewport()->height()) << "the editor's lower part is out of view";
  const int scrolled = area->verticalScrollBar()->value();

  test::press(field->viewport(), QPoint(code->gutterWidth() + 40, 20));
  ASSERT_TRUE(field->hasFocus());
  test::keyPress(field, Qt::Key_End, Qt::ControlModifier);
  test::keyPress(field, Qt::Key_Z);
  test::processPending();
  int line = 0, index = 0;
  field->getCursorPosition(&line, &index);
  EXPECT_EQ(line, 2000);
  EXPECT_EQ(field->text(2000), QStringLiteral("z"));
  // The caret's line, inside the form's view.
  const long at = field->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const int y = int(field->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, at));
  const int height = int(field->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
  const QRect caretLine(field->viewport()->mapTo(area->viewport(), QPoint(0, y)), QSize(1, height));
  EXPECT_TRUE(area->viewport()->rect().contains(caretLine))
      << "caret line at " << caretLine.top() << ".." << caretLine.bottom() << ", view 0.."
      << area->viewport()->height();
  EXPECT_GT(area->verticalScrollBar()->value(), scrolled) << "the form scrolled down to it";
  test::saveScreenshot(&page, QStringLiteral("strategy-editor-caret-after-ctrl-end"));
}

}  // namespace
}  // namespace velkan::strategy_test
