// The formula strip, the formula list, the configuration page and the formula editor offscreen,
// against the local gateway's chart service on loopback: the selection and settings it stores
// (3887), the formulas it keeps per user (390067) and lists again (390065).
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "grpc/grpc_request.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/chart_service.h"
#include "local_gateway/sim/chart_formulas.h"
#include "pages/candlestick/bar_durations.h"
#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/constants.h"
#include "pages/candlestick/formula_records.h"
#include "pages/candlestick/indicators_config/color_select.h"
#include "pages/candlestick/indicators_config/indicator_config_page.h"
#include "pages/candlestick/indicators_config/indicator_edit_page.h"
#include "pages/candlestick/indicators_config/indicators_select.h"
#include "pages/candlestick/indicators_config/indicators_setting.h"
#include "pages/candlestick/indicators_config/number_input2.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/settings.h"
#include "qt_app.h"
#include "sandbox.h"
#include "test_support.h"
#include "user_input.h"
#include "utils/format/format.h"
#include "widgets/busy_button.h"
#include "widgets/focus_ring.h"
#include "widgets/form_field/switch.h"
#include "widgets/form_field/switch_list_tile_field.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

using namespace std::chrono_literals;
using goproto::quant::admin::KLineFormulaEditReq;
using goproto::quant::indicator::Indicators;
using goproto::quant::indicator::KLineFormulaInfo;
using local_gateway::ChartService;
using local_gateway::Fault;
using local_gateway::LocalGateway;
namespace cmd = gateway::cmd;
namespace sim = local_gateway::sim;
namespace pb = goproto::quant::indicator;

constexpr int64_t kUser = 10001;

QStringList namesOf(const QList<IndicatorSelect2*>& items) {
  QStringList out;
  for (const IndicatorSelect2* i : items) out << i->text();
  return out;
}

std::vector<int64_t> idsOf(const google::protobuf::RepeatedField<int64_t>& list) { return {list.begin(), list.end()}; }

KLineFormulaInfo systemFormula(int64_t id) {
  for (const KLineFormulaInfo& f : sim::systemFormulas())
    if (f.id() == id) return f;
  return {};
}

class IndicatorsConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gateway_.start());
    host_ = std::make_shared<gateway::testing::FakeHost>();
    host_->endpointAddress = gateway_.endpoint();
    host_->token = gateway_.sessions().issue(kUser, "demo");
    gateway::setGatewayHost(host_);
    user_ = Registry::put(std::make_unique<UserController>());
    UserController::LoginReply login;
    login.mutable_accountinfo()->set_id(kUser);
    user_->loginInfo.set(login);
    CandlestickChartController::Options options;
    options.refreshInterval = 1h;
    page_ = Registry::put(std::make_unique<CandlestickChartController>(options));
    // The demo user's stored configuration (five-minute bars, MA over VOL and MACD), read as a
    // chart's start reads it: a configuration never read is not saved over.
    bool read = false;
    page_->initIndicatorsConfig().then([&] { read = true; });
    ASSERT_TRUE(test::waitUntil([&] { return read; }, 10000));
    ASSERT_EQ(page_->duration(), 300);
    fetch();
  }
  void TearDown() override {
    for (Overlay* o : Overlay::open()) o->closeWith();
    test::flushDeletes();
    test::Sandbox::resetRegistry();
    gateway::setGatewayHost(nullptr);
  }

  // Loads the formula list and waits for it.
  void fetch() {
    bool done = false;
    std::string why;
    page_->fetchIndicators().then([&](auto) { done = true; }).fail([&](const gateway::GatewayError& e) {
      done = true;
      why = e.describe();
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 10000));
    ASSERT_FALSE(page_->formulas().empty()) << why << " sent " << count(cmd::KLINE_FORMULA_LIST_REQ_CMD.number);
  }
  ChartService& chart() { return gateway_.service<ChartService>(); }
  std::optional<Indicators> stored() { return chart().storedConfiguration(kUser); }
  int count(uint32_t number) const {
    int n = 0;
    for (const auto& m : gateway_.received()) n += m.cmd() == number;
    return n;
  }
  std::vector<KLineFormulaEditReq> edits() const {
    std::vector<KLineFormulaEditReq> out;
    for (const auto& m : gateway_.received()) {
      if (m.cmd() != cmd::KLINE_FORMULA_EDIT_REQ_CMD.number) continue;
      out.emplace_back().ParseFromString(m.body());
    }
    return out;
  }
  // A page pushed on a navigator of its own, over a first page.
  template <class P>
  P* push(P* page) {
    nav_ = std::make_unique<NestedNavigator>(new QWidget);
    nav_->resize(600, 800);
    nav_->show();
    to(nav_->child(), page);
    return page;
  }
  int depth() const { return nav_->navigator()->depth(); }

  test::Sandbox sandbox_{/*rootWindow*/ true};
  LocalGateway gateway_{{.port = 0}};  // a free port
  std::shared_ptr<gateway::testing::FakeHost> host_;
  UserController* user_ = nullptr;
  CandlestickChartController* page_ = nullptr;
  std::unique_ptr<NestedNavigator> nav_;
};

TEST_F(IndicatorsConfigTest, StripListsMainThenSubNamesAndStoresEachTap) {
  IndicatorsSelect strip;
  strip.resize(800, IndicatorsSelect::kHeight);
  strip.show();
  // MTM has no paint type: neither in the strip nor in the list.
  EXPECT_EQ(namesOf(strip.items()), (QStringList{"MA", "EMA", "BOLL", "VOL", "MACD", "KDJ", "RSI", "CCI"}));
  EXPECT_EQ(strip.height(), IndicatorsSelect::kHeight);
  const auto item = [&](const QString& name) -> IndicatorSelect2* {
    for (IndicatorSelect2* i : strip.items())
      if (i->text() == name) return i;
    return nullptr;
  };
  EXPECT_TRUE(item("MA")->shown());
  EXPECT_TRUE(item("MA")->font().bold());
  EXPECT_FALSE(item("EMA")->shown());
  EXPECT_FALSE(item("EMA")->font().bold());

  struct Step {
    const char* tap;
    std::vector<int64_t> main, sub;
  };
  // Sub starts as VOL, MACD.
  const Step steps[] = {
      {"MA", {}, {104, 105}},           // a shown one is hidden
      {"EMA", {102}, {104, 105}},       // a hidden one is shown last
      {"MA", {102, 101}, {104, 105}},   // and again, after the others
      {"VOL", {102, 101}, {105}},       //
      {"VOL", {102, 101}, {105, 104}},  // sub-panes in the order they were switched on
  };
  for (const Step& s : steps) {
    QTest::mouseClick(item(s.tap), Qt::LeftButton);
    test::flushDeletes();  // the strip rebuilds
    EXPECT_EQ(idsOf(page_->indicatorsConfig.mainindicator()), s.main) << s.tap;
    EXPECT_EQ(idsOf(page_->indicatorsConfig.subindicator()), s.sub) << s.tap;
    EXPECT_TRUE(test::waitUntil([&] {
      auto c = stored();
      return c && idsOf(c->mainindicator()) == s.main && idsOf(c->subindicator()) == s.sub;
    })) << s.tap;
  }

  // An ID listed twice stays shown after one tap: only its first occurrence goes.
  page_->indicatorsConfig.add_subindicator(105);
  page_->notifyListeners();
  QTest::mouseClick(item("MACD"), Qt::LeftButton);
  EXPECT_EQ(idsOf(page_->indicatorsConfig.subindicator()), (std::vector<int64_t>{104, 105}));
  EXPECT_TRUE(item("MACD")->shown());
  EXPECT_TRUE(item("MACD")->font().bold());

  // Without formulas only the divider and the gear remain.
  page_->formulas.update([](auto& list) { list.clear(); });
  EXPECT_TRUE(strip.items().isEmpty());
  EXPECT_FALSE(strip.divider()->isHidden());
  EXPECT_FALSE(strip.settingsButton()->isHidden());
}

// The chart's two strips without the mouse: Tab comes to each name, which shows the ring, and
// Return, Enter or Space acts as a click does, once: a formula is shown or hidden and stored, a
// duration or minute mode is chosen. The strip is built anew under the key, and the focus stays on
// the name, so that the next key goes on from there.
TEST_F(IndicatorsConfigTest, TheStripsNamesWorkFromTheKeyboardAsOnAClick) {
  showKeyboardFocus();
  QWidget* window = sandbox_.root();
  auto* column = new QVBoxLayout(window);
  auto* before = new QLineEdit;
  auto* durations = new BarDurations;
  auto* formulas = new IndicatorsSelect;
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(durations), static_cast<QWidget*>(formulas)})
    column->addWidget(w);
  column->addStretch(1);
  window->resize(900, 200);
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // The name as the strip shows it now.
  const auto chip = [](QWidget* strip, const char* name) -> QLabel* {
    for (QLabel* l : strip->findChildren<QLabel*>())
      if (l->isVisible() && l->text() == QString::fromUtf8(name)) return l;
    return nullptr;
  };
  const auto storedAs = [this](std::vector<int64_t> main, std::vector<int64_t> sub) {
    return [this, main, sub] {
      const auto c = stored();
      return c && idsOf(c->mainindicator()) == main && idsOf(c->subindicator()) == sub;
    };
  };
  const auto durationStored = [this](int seconds) {
    return [this, seconds] {
      const auto c = stored();
      return !page_->minuteMode() && page_->duration() == seconds && c && c->currentduration() == seconds;
    };
  };
  const struct {
    QWidget* strip;
    const char* name;
    Qt::Key key;  // none: a click
    Qt::KeyboardModifiers modifiers;
    std::function<bool()> done;
  } steps[] = {
      // MA over VOL and MACD to start with.
      {formulas, "EMA", Qt::Key_Space, {}, storedAs({101, 102}, {104, 105})},
      {formulas, "EMA", Qt::Key_Return, {}, storedAs({101}, {104, 105})},
      {formulas, "VOL", Qt::Key_Enter, Qt::KeypadModifier, storedAs({101}, {105})},
      {formulas, "MA", Qt::Key_unknown, {}, storedAs({}, {105})},
      {durations, "15 分", Qt::Key_Return, {}, durationStored(900)},
      {durations, "分时", Qt::Key_Space, {}, [this] { return page_->minuteMode(); }},
      {durations, "1 时", Qt::Key_unknown, {}, durationStored(3600)},
  };
  for (const auto& step : steps) {
    const std::string how = std::string(step.name) + (step.key == Qt::Key_unknown ? " clicked" : " by a key");
    SCOPED_TRACE(how);
    QLabel* name = chip(step.strip, step.name);
    ASSERT_NE(name, nullptr);
    if (step.key == Qt::Key_unknown) {
      test::press(name);
    } else {
      before->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(test::tabTo(name, 20)) << "Tab never comes to the name";
      EXPECT_NE(focusRingOf(name), nullptr) << "the name shows no focus";
      test::keyToFocus(step.key, step.modifiers);
    }
    EXPECT_TRUE(test::waitUntil(step.done, 10000)) << "not done";
    test::flushDeletes();
    // A click leaves the focus on the name too, so Tab goes on from there.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && focus == chip(step.strip, step.name)) << "the focus left the name";
  }
  // Built anew time and again, each strip's names still come in the order they stand, before its
  // buttons.
  before->setFocus(Qt::OtherFocusReason);
  const test::TabRound round = test::tabRound();
  ASSERT_TRUE(round.cameRound) << round.stuck.toStdString();
  for (QWidget* strip : {static_cast<QWidget*>(durations), static_cast<QWidget*>(formulas)}) {
    int x = -1;
    for (qsizetype i = 0; i < round.widgets.size(); ++i) {
      QWidget* stop = round.widgets[i];
      if (!stop || !strip->isAncestorOf(stop) || qobject_cast<QAbstractScrollArea*>(stop)) continue;
      const int at = stop->mapTo(strip, QPoint(0, 0)).x();
      EXPECT_GT(at, x) << round.stops[i].toStdString() << " out of its place";
      x = at;
    }
  }

  // Clicked while another window is the active one: the name built anew keeps the focus the click
  // gave, for when its window is active again, so Tab does not start over from the window's top.
  QWidget other;
  other.resize(200, 100);
  test::showExposed(&other);
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  test::press(chip(durations, "30 分"));
  ASSERT_TRUE(test::waitUntil(durationStored(1800), 10000));
  test::flushDeletes();
  QLabel* clicked = chip(durations, "30 分");
  EXPECT_TRUE(clicked && window->focusWidget() == clicked) << "the window's focus left the name";
}

TEST_F(IndicatorsConfigTest, ListHasSectionsAndOffersEditOnlyForUserFormulas) {
  KLineFormulaInfo mine = systemFormula(sim::kFormulaMacd);
  mine.set_id(100001);
  mine.mutable_indicatorinfo()->set_type(pb::USER);
  mine.mutable_indicatorinfo()->set_name("MYMACD");
  mine.mutable_indicatorinfo()->set_order(0);
  page_->formulas.update([&](auto& list) { list.push_back(mine); });

  // Reached from the chart settings inside the sheet's own navigator.
  CandlestickSettings::setIndicatorsSettingPage([] { return new IndicatorsSetting; });
  auto* settings = push(new CandlestickSettings);
  test::press(settings->indicatorsRow());
  auto* list = qobject_cast<IndicatorsSetting*>(nav_->navigator()->top());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->bar()->titleLabel()->text(), "指标设置");

  QStringList titles;
  for (const IndicatorItem* i : list->items()) titles << i->title()->text();
  EXPECT_EQ(titles,
            (QStringList{"MA (均线)", "EMA (指数平均线)", "BOLL (布林线)", "VOL (成交量)", "MACD (平滑异同平均)",
                         "KDJ (随机指标)", "RSI (相对强弱指标)", "CCI (顺势指标)", "MYMACD (平滑异同平均)"}));
  QStringList sections;
  for (const QLabel* l : list->findChildren<QLabel*>())
    if (l->text() == "主图指标" || l->text() == "副图指标") sections << l->text();
  EXPECT_EQ(sections.size(), 2);
  for (const IndicatorItem* i : list->items()) {
    const bool user = i->formula().id() == 100001;
    EXPECT_EQ(i->editButton() != nullptr, user) << i->title()->text().toStdString();
    EXPECT_EQ(i->copyButton()->toolTip(), "复制");
  }

  // The row opens the configuration page; the buttons open the editor, copying or editing.
  list->items()[0]->open();
  auto* config = qobject_cast<IndicatorConfigPage*>(nav_->navigator()->top());
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->bar()->titleLabel()->text(), "MA 配置");
  test::press(config->bar()->backButton());
  ASSERT_EQ(nav_->navigator()->top(), list);
  test::press(list->items()[0]->copyButton());
  auto* copy = qobject_cast<IndicatorEditPage*>(nav_->navigator()->top());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->isCopy());
  test::press(copy->bar()->backButton());
  test::press(list->items().back()->editButton());
  auto* edit = qobject_cast<IndicatorEditPage*>(nav_->navigator()->top());
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->isCopy());
  CandlestickSettings::setIndicatorsSettingPage({});
}

// The formula list without the mouse: Tab comes to a row, which shows the ring, and Return,
// Enter or Space opens its configuration page as a click does; back from it, the focus is on the
// row again.
TEST_F(IndicatorsConfigTest, TheListsRowsOpenTheirConfigurationFromTheKeyboard) {
  showKeyboardFocus();
  CandlestickSettings::setIndicatorsSettingPage([] { return new IndicatorsSetting; });
  auto* settings = push(new CandlestickSettings);
  QWidget* window = nav_->window();
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  test::press(settings->indicatorsRow());
  auto* list = qobject_cast<IndicatorsSetting*>(nav_->navigator()->top());
  ASSERT_NE(list, nullptr);
  const int listDepth = depth();
  const auto row = [&](const char* formula) -> IndicatorItem* {
    for (IndicatorItem* i : list->items())
      if (i->formula().indicatorinfo().name() == formula) return i;
    return nullptr;
  };
  const struct {
    const char* formula;
    Qt::Key key;  // none: a click
    Qt::KeyboardModifiers modifiers;
  } opens[] = {{"MA", Qt::Key_Return, {}},
               {"BOLL", Qt::Key_Space, {}},
               {"MACD", Qt::Key_Enter, Qt::KeypadModifier},
               {"KDJ", Qt::Key_unknown, {}}};
  for (const auto& open : opens) {
    SCOPED_TRACE(open.formula);
    IndicatorItem* item = row(open.formula);
    ASSERT_NE(item, nullptr);
    if (open.key == Qt::Key_unknown) {
      ASSERT_TRUE(test::scrollIntoView(item));
      test::press(item);
    } else {
      list->bar()->backButton()->setFocus(Qt::OtherFocusReason);
      ASSERT_TRUE(test::tabTo(item, 40)) << "Tab never comes to the row";
      EXPECT_NE(focusRingOf(item), nullptr) << "the row shows no focus";
      test::keyToFocus(open.key, open.modifiers);
    }
    auto* config = qobject_cast<IndicatorConfigPage*>(nav_->navigator()->top());
    ASSERT_NE(config, nullptr) << "nothing opened";
    EXPECT_EQ(config->bar()->titleLabel()->text(), QStringLiteral("%1 配置").arg(open.formula));
    EXPECT_EQ(depth(), listDepth + 1) << "opened more than once";
    pop(config);
    ASSERT_TRUE(test::waitUntil([&] { return nav_->navigator()->top() == list; }));
    if (open.key != Qt::Key_unknown)
      EXPECT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == item; }))
          << "the focus is not back on the row";
  }
  CandlestickSettings::setIndicatorsSettingPage({});
}

TEST(NumberInput2, ReadsNumbersAsShownAndStartsWithoutGrouping) {
  test::app();
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1000", 1000},         {"-2.5", -2.5},         {"1e3", 1000},         {"1,000", 1000},
      {"", std::nullopt},     {"abc", std::nullopt},  {"inf", std::nullopt}, {"nan", std::nullopt},
      {"-inf", std::nullopt}, {"1,00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readNumberInput(c.text), c.value) << c.text;

  std::vector<double> written;
  // The start reads back as itself: never grouped, never cut to four decimals.
  for (double start : {1234.5, 0.123456}) {
    NumberInput2 shown(start, [](double) {});
    EXPECT_EQ(readNumberInput(shown.text()), start) << shown.text().toStdString();
    EXPECT_FALSE(shown.text().contains(','));
  }
  NumberInput2 input(1234.5, [&](double v) { written.push_back(v); });
  EXPECT_EQ(input.width(), NumberInput2::kWidth);
  for (const char* typed : {"1,000", "inf", "1000"}) {
    input.clear();
    QTest::keyClicks(&input, typed);
  }
  // Each keystroke is a change: of "1", "1,", "1,0" ... only the readable ones are written.
  EXPECT_EQ(written, (std::vector<double>{1, 1000, 1, 10, 100, 1000}));
}

bool warningShown(const QString& text) {
  for (Toast* t : openToasts())
    if (t->title() == text && t->type() == ToastType::Warning) return true;
  return false;
}

TEST_F(IndicatorsConfigTest, ValuesOutOfTheirRangesAreRefusedWithAWarning) {
  const KLineFormulaInfo vol = systemFormula(sim::kFormulaVol);  // M1 and M2 from 1 to 250
  struct Case {
    const char* what;
    std::function<void(IndicatorConfigPage*)> type;
    QString warning;
  };
  const Case cases[] = {
      {"negative width", [](auto* p) { p->paintRows()[0].width->setText("-1"); }, "MAVOL1 的线宽应在 0 到 10 之间"},
      {"wide line", [](auto* p) { p->paintRows()[1].width->setText("11"); }, "MAVOL2 的线宽应在 0 到 10 之间"},
      {"parameter below", [](auto* p) { p->paramInputs()[0]->setText("0"); }, "M1 应在 1 到 250 之间"},
      {"parameter above", [](auto* p) { p->paramInputs()[1]->setText("251"); }, "M2 应在 1 到 250 之间"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* config = push(new IndicatorConfigPage(vol));
    c.type(config);
    config->save();
    EXPECT_TRUE(warningShown(c.warning));
    EXPECT_EQ(depth(), 2) << "the page stays";
    EXPECT_FALSE(page_->indicatorsConfig.userconfig().contains(vol.id())) << "nothing out of range is kept";
    for (Toast* t : openToasts()) t->dismiss();
    test::press(config->bar()->backButton());
  }
  // The formula editor refuses them too, and sends nothing.
  auto* editor = push(new IndicatorEditPage(vol, true));
  editor->config().mutable_paint(1)->set_strokewidth(-1);
  test::press(editor->saveButton());
  test::processPending();
  EXPECT_TRUE(warningShown("MAVOL1 的线宽应在 0 到 10 之间"));
  EXPECT_TRUE(edits().empty());
  EXPECT_EQ(depth(), 2);
}

TEST_F(IndicatorsConfigTest, ConfigurationStartsFromDefaultsAndSavesOnlyOnSave) {
  const KLineFormulaInfo vol = systemFormula(sim::kFormulaVol);
  ASSERT_FALSE(page_->indicatorsConfig.userconfig().contains(vol.id()));
  const Formula before = buildFormula(vol, page_->indicatorsConfig, false);

  auto* config = push(new IndicatorConfigPage(vol));
  ASSERT_EQ(config->paramInputs().size(), 2);
  EXPECT_EQ(config->paramInputs()[0]->text(), "5");
  EXPECT_EQ(config->paramInputs()[1]->text(), "10");
  // The volume sticks are not offered; the two averages are.
  ASSERT_EQ(config->paintRows().size(), 2);
  EXPECT_EQ(config->paintRows()[0].enable->text(), "MAVOL1");
  EXPECT_EQ(config->paintRows()[0].index, 1);

  // Changes left with the back arrow are dropped, and nothing is stored.
  const int saves = count(cmd::TRADING_INDICATOR_EDIT_REQ_CMD.number);
  config->paintRows()[0].enable->setChecked(false);
  config->paramInputs()[0]->clear();
  QTest::keyClicks(config->paramInputs()[0], "7");
  test::press(config->bar()->backButton());
  EXPECT_EQ(depth(), 1);
  EXPECT_FALSE(page_->indicatorsConfig.userconfig().contains(vol.id()));
  page_->saveIndicatorsConfig();  // an unrelated save later stores the defaults still
  ASSERT_TRUE(test::waitUntil([&] { return count(cmd::TRADING_INDICATOR_EDIT_REQ_CMD.number) == saves + 1; }));
  EXPECT_FALSE(stored()->userconfig().contains(vol.id()));

  // A colour alone: saved, and the chart keeps its parsed formula.
  config = push(new IndicatorConfigPage(vol));
  config->paintRows()[1].color->choose("blue");
  config->save();
  EXPECT_EQ(depth(), 1);
  ASSERT_TRUE(page_->indicatorsConfig.userconfig().contains(vol.id()));
  const auto& entry = page_->indicatorsConfig.userconfig().at(vol.id());
  EXPECT_EQ(entry.paint(2).color(), "blue");
  EXPECT_EQ(entry.params().at("M1"), 5);
  EXPECT_TRUE(buildFormula(vol, page_->indicatorsConfig, false) == before);
  EXPECT_TRUE(test::waitUntil([&] {
    auto c = stored();
    return c && c->userconfig().contains(vol.id()) && c->userconfig().at(vol.id()).paint(2).color() == "blue";
  }));

  // A parameter: the chart parses it again.
  config = push(new IndicatorConfigPage(vol));
  EXPECT_EQ(config->paintRows()[1].color->color(), "blue");  // from the stored entry
  config->paramInputs()[0]->clear();
  QTest::keyClicks(config->paramInputs()[0], "7");
  config->save();
  EXPECT_EQ(page_->indicatorsConfig.userconfig().at(vol.id()).params().at("M1"), 7);
  EXPECT_FALSE(buildFormula(vol, page_->indicatorsConfig, false) == before);

  // A parameter the formula gained after the entry was saved starts at its default.
  KLineFormulaInfo grown = vol;
  auto* added = grown.mutable_indicatorinfo()->add_paramconfig();
  added->set_name("M3");
  added->set_value(30);
  config = push(new IndicatorConfigPage(grown));
  ASSERT_EQ(config->paramInputs().size(), 3);
  EXPECT_EQ(config->paramInputs()[0]->text(), "7");
  EXPECT_EQ(config->paramInputs()[2]->text(), "30");
}

TEST_F(IndicatorsConfigTest, ColourPaletteWritesTheNameAndCloses) {
  pb::IndicatorPaintConfig paint;
  paint.set_color("no-such-colour");
  QWidget host;
  auto* select = new ColorSelect(&paint, &host);
  host.show();
  EXPECT_EQ(select->height(), ColorSelect::kHeight);
  EXPECT_EQ(select->shown(), textColor(select, *materialColor("grey")));

  select->openPalette();
  ASSERT_EQ(Overlay::open().size(), 1);
  QWidget* panel = select->palettePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->width(), ColorSelect::kPaletteWidth);
  QWidget* blue = nullptr;
  int swatches = 0;
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    if (w->accessibleName().isEmpty()) continue;
    ++swatches;
    EXPECT_EQ(w->size(), QSize(24, 24));
    if (w->accessibleName() == "blue") blue = w;
  }
  EXPECT_EQ(swatches, static_cast<int>(materialColors().size()));
  // Every swatch inside the block: six to a row, none cut off below.
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    if (!w->accessibleName().isEmpty()) {
      EXPECT_TRUE(panel->rect().contains(w->geometry())) << w->accessibleName().toStdString();
    }
  }
  ASSERT_NE(blue, nullptr);
  QTest::mouseClick(blue, Qt::LeftButton);
  EXPECT_EQ(paint.color(), "blue");
  EXPECT_EQ(select->shown(), textColor(select, *materialColor("blue")));
  EXPECT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); }));
}

// The swatch opens the palette to a press and to each key of a picker field, with the focus on the
// line's colour; Tab goes on to the next colour, Space takes it, and the focus is on the swatch again.
TEST_F(IndicatorsConfigTest, TheColourIsPickedFromTheKeyboard) {
  const auto& colours = materialColors();
  for (const auto& way : test::kPickerWays) {
    SCOPED_TRACE(way.how);
    pb::IndicatorPaintConfig paint;
    paint.set_color("blue");
    // In the app's window, which the palette opens over.
    QWidget host(sandbox_.root());
    auto* column = new QVBoxLayout(&host);
    auto* select = new ColorSelect(&paint);
    column->addWidget(select);
    host.resize(200, 60);
    host.show();
    test::showExposed(&host);
    way.toggle(select);
    ASSERT_TRUE(test::waitUntil([] { return !Overlay::open().isEmpty(); })) << "no palette opened";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->accessibleName(), "blue") << "the focus is not on the line's colour";
    test::keyToFocus(Qt::Key_Tab);
    test::keyToFocus(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([] { return Overlay::open().isEmpty(); })) << "the palette stayed open";
    const auto blue = std::find_if(colours.begin(), colours.end(), [](const auto& c) { return c.first == "blue"; });
    ASSERT_NE(blue + 1, colours.end());
    EXPECT_EQ(paint.color(), (blue + 1)->first.toStdString());
    EXPECT_EQ(QApplication::focusWidget(), select);
  }
}

TEST_F(IndicatorsConfigTest, CopyingCreatesAUserFormulaAndReloadsTheList) {
  KLineFormulaInfo macd = systemFormula(sim::kFormulaMacd);
  macd.mutable_indicatorinfo()->set_longname("MACD");
  auto* editor = push(new IndicatorEditPage(macd, true));
  EXPECT_EQ(editor->config().longname(), "MACD_复制");
  EXPECT_EQ(editor->bar()->titleLabel()->text(), "指标编辑");
  const int lists = count(cmd::KLINE_FORMULA_LIST_REQ_CMD.number);

  test::press(editor->saveButton());
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1; }, 10000));
  ASSERT_EQ(edits().size(), 1u);
  const KLineFormulaInfo sent = edits()[0].info();
  EXPECT_EQ(sent.id(), 0);
  EXPECT_EQ(sent.userid(), kUser);
  EXPECT_EQ(sent.indicatorinfo().type(), pb::USER);
  EXPECT_EQ(sent.indicatorinfo().longname(), "MACD_复制");
  EXPECT_EQ(sent.indicatorinfo().code(), macd.indicatorinfo().code());
  // The page's copy: the listed formula is as it was.
  EXPECT_EQ(macd.indicatorinfo().longname(), "MACD");

  // The list is fetched again and holds the new formula under the gateway's new ID.
  ASSERT_TRUE(test::waitUntil([&] {
    return count(cmd::KLINE_FORMULA_LIST_REQ_CMD.number) >= lists + 2 && page_->formulasById().contains(100001);
  }));
  const KLineFormulaInfo mine = page_->formulasById().at(100001);
  EXPECT_EQ(mine.indicatorinfo().type(), pb::USER);

  // Editing it sends its own ID: the last parameter row deleted, a nameless line added.
  editor = push(new IndicatorEditPage(mine, false));
  EXPECT_EQ(editor->config().longname(), "MACD_复制");
  while (!editor->removeParamButtons().isEmpty()) {
    test::press(editor->removeParamButtons().back());
    test::flushDeletes();
  }
  test::press(editor->addPaintButton());
  test::press(editor->saveButton());
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1; }, 10000));
  ASSERT_EQ(edits().size(), 2u);
  EXPECT_EQ(edits()[1].info().id(), 100001);
  const auto stored = chart().userFormulas(kUser);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].indicatorinfo().paramconfig_size(), 0);
  ASSERT_EQ(stored[0].indicatorinfo().paint_size(), 4);
  EXPECT_EQ(stored[0].indicatorinfo().paint(3).name(), "");
}

TEST_F(IndicatorsConfigTest, FailedOrLoggedOutSubmitKeepsThePageAndTheList) {
  const KLineFormulaInfo ma = systemFormula(sim::kFormulaMa);
  auto* editor = push(new IndicatorEditPage(ma, true));
  editor->config().set_code("broken(");
  const int lists = count(cmd::KLINE_FORMULA_LIST_REQ_CMD.number);

  // The gateway refuses: the page stays with its edits and the list is not fetched.
  gateway_.setFault(cmd::KLINE_FORMULA_EDIT_REQ_CMD.defaultSelector, cmd::KLINE_FORMULA_EDIT_REQ_CMD.number,
                    Fault{.innerError = std::string("保存失败")});
  test::press(editor->saveButton());
  ASSERT_TRUE(test::waitUntil([&] { return !isBusy(editor->saveButton()); }, 10000));
  EXPECT_EQ(edits().size(), 1u);
  EXPECT_EQ(depth(), 2);
  EXPECT_EQ(editor->config().code(), "broken(");
  EXPECT_EQ(count(cmd::KLINE_FORMULA_LIST_REQ_CMD.number), lists);
  gateway_.clearFaults();

  // Nobody logged in: nothing goes out.
  user_->loginInfo.set(std::nullopt);
  test::press(editor->saveButton());
  test::processPending();
  EXPECT_EQ(edits().size(), 1u);
  EXPECT_EQ(depth(), 2);

  // The back arrow sends nothing.
  test::press(editor->bar()->backButton());
  EXPECT_EQ(depth(), 1);
  EXPECT_EQ(edits().size(), 1u);
}

TEST_F(IndicatorsConfigTest, GatewayKeepsFormulasPerUserAndRefusesOthers) {
  struct Case {
    int64_t id;
    int64_t session;
    bool ok;
  };
  auto send = [&](int64_t id, int64_t session) {
    host_->token = gateway_.sessions().issue(session, "u" + std::to_string(session));
    KLineFormulaEditReq req;
    *req.mutable_info() = systemFormula(sim::kFormulaMa);
    req.mutable_info()->set_id(id);
    std::optional<bool> ok;
    gateway::grpcRequest(cmd::KLINE_FORMULA_EDIT_REQ_CMD, req, {.quiet = true})
        .then([&](const goproto::quant::admin::KLineFormulaEditRsp&) { ok = true; })
        .fail([&](const gateway::GatewayError&) { ok = false; });
    EXPECT_TRUE(test::waitUntil([&] { return ok.has_value(); }, 10000));
    return ok.value_or(false);
  };
  const Case cases[] = {
      {0, kUser, true},                 // 100001, the user's
      {0, 20002, true},                 // 100002, another user's
      {100001, kUser, true},            // its own: updated
      {100002, kUser, false},           // another's
      {sim::kFormulaMa, kUser, false},  // a system formula
      {555555, kUser, false},           // none at all
  };
  for (const Case& c : cases) EXPECT_EQ(send(c.id, c.session), c.ok) << c.id << " by " << c.session;
  const auto mine = chart().userFormulas(kUser);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].id(), 100001);
  EXPECT_EQ(mine[0].indicatorinfo().type(), pb::USER);  // sent as SYSTEM, kept as the user's
  EXPECT_EQ(chart().userFormulas(20002).size(), 1u);

  // Each user lists only their own.
  host_->token = gateway_.sessions().issue(kUser, "demo");
  fetch();
  EXPECT_TRUE(page_->formulasById().contains(100001));
  EXPECT_FALSE(page_->formulasById().contains(100002));
}

// A line's 启用 switch, toggled as a user does, by the mouse and by Space, is what the editor
// saves.
TEST_F(IndicatorsConfigTest, TheLineSwitchIsSavedAsToggled) {
  for (const auto& how : test::kToggleWays) {
    SCOPED_TRACE(how.how);
    auto* editor = push(new IndicatorEditPage(systemFormula(sim::kFormulaMacd), true));
    ASSERT_GT(editor->config().paint_size(), 0);
    const bool before = editor->config().paint(0).enable();
    auto* line = editor->findChildren<form::SwitchListTileField*>().value(0);
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(test::scrollIntoView(line->toggle()));
    how.toggle(line->toggle());
    const std::size_t saves = edits().size();
    test::press(editor->saveButton());
    ASSERT_TRUE(test::waitUntil([&] { return edits().size() == saves + 1; }, 10000));
    EXPECT_EQ(edits().back().info().indicatorinfo().paint(0).enable(), !before);
    ASSERT_TRUE(test::waitUntil([&] { return depth() == 1; }, 10000));
  }
}

// Two or three quick presses on a row's delete icon, while the first one's removal moves the next
// row's icon under the pointer: only the row pressed goes.
TEST_F(IndicatorsConfigTest, QuickPressesOnADeleteIconRemoveOnlyItsRow) {
  struct Case {
    const char* what;
    std::function<const QList<QToolButton*>&(IndicatorEditPage*)> icons;
    std::function<int(IndicatorEditPage*)> left;
  };
  const Case cases[] = {
      {"parameters", [](IndicatorEditPage* e) -> const QList<QToolButton*>& { return e->removeParamButtons(); },
       [](IndicatorEditPage* e) { return e->config().paramconfig_size(); }},
      {"lines", [](IndicatorEditPage* e) -> const QList<QToolButton*>& { return e->removePaintButtons(); },
       [](IndicatorEditPage* e) { return e->config().paint_size(); }},
  };
  for (const int presses : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << presses << " presses on " << c.what);
      auto* editor = push(new IndicatorEditPage(systemFormula(sim::kFormulaMacd), true));
      const int rows = c.left(editor);
      ASSERT_GE(rows, presses);
      QToolButton* first = c.icons(editor).value(0);
      ASSERT_TRUE(test::scrollIntoView(first));
      test::clicksAt(first, presses, {}, [] {
        test::processPending();
        test::flushDeletes();
      });
      test::flushDeletes();
      EXPECT_EQ(c.left(editor), rows - 1);
      EXPECT_EQ(c.icons(editor).size(), rows - 1);
    }
  }
}

// 指标设置 pressed twice or three times quickly opens the list once, and no later press opens the
// configuration of the formula row that the list put under the pointer.
TEST_F(IndicatorsConfigTest, QuickPressesOnTheSettingsRowOpenOnlyTheList) {
  CandlestickSettings::setIndicatorsSettingPage([] { return new IndicatorsSetting; });
  auto* settings = push(new CandlestickSettings);
  for (const int presses : {2, 3}) {
    SCOPED_TRACE(::testing::Message() << presses << " presses");
    // Low on the row: where the list's first formula row comes to lie.
    QPushButton* row = settings->indicatorsRow();
    test::clicksAt(row, presses, {row->width() / 2, row->height() - 6});
    test::processPending();
    EXPECT_EQ(depth(), 3) << "the first page, the settings and the list";
    EXPECT_NE(qobject_cast<IndicatorsSetting*>(nav_->navigator()->top()), nullptr);
    while (depth() > 2) nav_->navigator()->pop();
    ASSERT_TRUE(test::waitUntil([&] { return nav_->navigator()->top() == settings; }, 10000));
  }
  CandlestickSettings::setIndicatorsSettingPage({});
}

}  // namespace
}  // namespace velkan
