// The chart's indicator records: defaults, taking a stored configuration, formulas.
#include <gtest/gtest.h>

#include <google/protobuf/util/message_differencer.h>

#include <cmath>
#include <functional>
#include <optional>

#include "pages/candlestick/indicator_rules.h"
#include "process_locale.h"
#include "utils/message_rules/admin_session.h"

namespace velkan::gateway::rules::indicator {
namespace {

using google::protobuf::util::MessageDifferencer;

// Flattens a LinesConfig into (value, color, enable) tuples so a whole line list compares in one
// EXPECT_EQ and a mismatch prints element by element.
std::vector<std::tuple<int, std::string, bool>> linesOf(const pb::LinesConfig& lines) {
  std::vector<std::tuple<int, std::string, bool>> out;
  for (const pb::LineConfig& line : lines.item()) out.emplace_back(line.value(), line.color(), line.enable());
  return out;
}

// Checks every member of defaultIndicators(): each LinesConfig's own enable flag and its lines in
// order, then the structured members (MACD, BOLL, KDJ) field by field, and finally that the
// duration, user configuration and main indicator start out empty.
TEST(DefaultIndicators, Members) {
  const pb::Indicators& config = defaultIndicators();
  using Lines = std::vector<std::tuple<int, std::string, bool>>;
  // MA and EMA share this same seven-line list; the cases below differ only in each member's
  // enable flag.
  const Lines averages = {{5, "orange", true}, {10, "pink", true},  {20, "purple", true},      {30, "yellow", false},
                          {60, "blue", false}, {90, "cyan", false}, {180, "deepOrange", false}};
  struct Case {
    const char* name;
    // Bound by reference to the accessor's result, so each case reads the member of the default
    // message itself.
    const pb::LinesConfig& lines;
    bool enable;
    Lines items;
  };
  const Case cases[] = {
      {"MA", config.ma(), true, averages},
      {"EMA", config.ema(), false, averages},
      {"VOL", config.vol(), true, {{5, "orange", true}, {10, "pink", true}}},
      {"RSI", config.rsi(), false, {{6, "orange", true}, {12, "pink", true}, {24, "purple", false}}},
      {"MABIAS", config.ma_bias(), true, {}},
      {"EMABIAS", config.ema_bias(), true, {}},
      {"CCI", config.cci(), false, {{20, "orange", true}, {144, "pink", true}, {200, "purple", true}}},
      {"OBV", config.obv(), false, {}},
      {"BOLLPB", config.boll_pb(), false, {}},
      {"BOLLW", config.boll_w(), false, {}},
      {"ATR", config.atr(), false, {{14, "orange", true}}},
  };
  for (const Case& c : cases) {
    // The loop body is shared, so the trace tags any failure with the member it came from.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.lines.enable(), c.enable);
    EXPECT_EQ(linesOf(c.lines), c.items);
  }
  // The trailing underscores are protobuf's renaming of fields whose names collide with the C++
  // keywords short and long.
  EXPECT_EQ(config.macd().short_(), 12);
  EXPECT_EQ(config.macd().long_(), 26);
  EXPECT_EQ(config.macd().ma(), 9);
  EXPECT_FALSE(config.macd().enable());
  EXPECT_EQ(config.macd().dea().color(), "pink");
  EXPECT_EQ(config.boll().period(), 20);
  EXPECT_EQ(config.boll().width(), 2);
  EXPECT_EQ(config.boll().up().color(), "grey");
  EXPECT_EQ(config.boll().mb().color(), "pink");
  // ASSERT rather than EXPECT, so item(1) and item(2) below are never read past the end of a
  // shorter list.
  ASSERT_EQ(config.kdj().item_size(), 3);
  EXPECT_TRUE(config.kdj().item(0).enable());
  EXPECT_EQ(config.kdj().item(2).period(), 32);
  EXPECT_EQ(config.kdj().item(1).ma1(), 3);
  EXPECT_EQ(config.kdj().item(1).ma2(), 3);
  EXPECT_EQ(config.kdj().j().color(), "purple");
  EXPECT_EQ(config.currentduration(), 0);
  EXPECT_TRUE(config.userconfig().empty());
  EXPECT_TRUE(config.mainindicator().empty());
}

// A stored configuration counts only once currentduration is nonzero; completing it keeps members
// already present and fills absent late members from the defaults, while members outside that set
// stay unset.
TEST(StoredIndicators, TakenOnlyWithADurationAndCompletedFromDefaults) {
  pb::Indicators stored;
  *stored.mutable_ma() = linesConfig(false, {lineConfig(7, "red", true)});
  // Having an MA member is not enough: with currentduration still 0 the record is not treated as
  // stored; setting 300 makes it so.
  EXPECT_FALSE(isStoredConfiguration(stored));
  stored.set_currentduration(300);
  EXPECT_TRUE(isStoredConfiguration(stored));

  *stored.mutable_atr() = linesConfig(true, {lineConfig(21, "blue", true)});
  // Completion edits the message in place; MA and ATR were set above and must survive, the bias
  // and BOLL members were absent and must now equal the defaults.
  completeStoredConfiguration(stored);
  EXPECT_EQ(linesOf(stored.ma()).size(), 1u);  // kept as stored
  EXPECT_TRUE(stored.atr().enable());          // present, so kept
  EXPECT_TRUE(MessageDifferencer::Equals(stored.boll_pb(), defaultIndicators().boll_pb()));
  EXPECT_TRUE(MessageDifferencer::Equals(stored.boll_w(), defaultIndicators().boll_w()));
  EXPECT_TRUE(MessageDifferencer::Equals(stored.ma_bias(), defaultIndicators().ma_bias()));
  EXPECT_TRUE(MessageDifferencer::Equals(stored.ema_bias(), defaultIndicators().ema_bias()));
  EXPECT_FALSE(stored.has_kdj());  // not one of the late members

  pb::Indicators undated;
  *undated.mutable_ma() = linesConfig(true);
  // Zero duration gives nullopt; with 60 the result is completed too, which is why ATR is present
  // although only MA was set here.
  EXPECT_EQ(takeStoredConfiguration(undated), std::nullopt);
  undated.set_currentduration(60);
  const auto taken = takeStoredConfiguration(undated);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->currentduration(), 60);
  EXPECT_TRUE(taken->has_atr());
}

TEST(Formulas, PanesAndOutputStyles) {
  pb::IndicatorConfig definition;
  // Value 5 is outside the named enum values; it must fall back to the sub pane like
  // PAINT_TYPE_UNKNOWN.
  const std::pair<pb::IndicatorPaintType, bool> panes[] = {{pb::MAIN, true},
                                                           {pb::SUB, false},
                                                           {pb::PAINT_TYPE_UNKNOWN, false},
                                                           {static_cast<pb::IndicatorPaintType>(5), false}};
  for (const auto& [type, main] : panes) {
    definition.set_painttype(type);
    EXPECT_EQ(drawsOnMainPane(definition), main) << type;
  }
  const std::pair<const char*, OutputStyle> styles[] = {{"volstick", OutputStyle::VolumeBars},
                                                        {"VolStick", OutputStyle::VolumeBars},
                                                        {"COLORSTICK", OutputStyle::SignBars},
                                                        {"", OutputStyle::Line},
                                                        {"stick", OutputStyle::Line}};
  // Matching ignores case ("volstick" and "VolStick" both give VolumeBars), and any other type,
  // empty or "stick", draws as a plain Line.
  for (const auto& [type, style] : styles) EXPECT_EQ(outputStyle(type), style) << type;
}

// A system-type MACD formula with id 15, one DIF paint and parameters SHORT 12 and LONG 26, used
// as the starting point by the copy, edit and user-settings tests.
pb::KLineFormulaInfo systemMacd() {
  pb::KLineFormulaInfo formula;
  formula.set_id(15);
  formula.set_name("MACD");
  formula.set_indicatortype(1);
  pb::IndicatorConfig& definition = *formula.mutable_indicatorinfo();
  definition.set_name("MACD");
  definition.set_longname("MACD");
  definition.set_type(pb::SYSTEM);
  auto* paint = definition.add_paint();
  paint->set_name("DIF");
  paint->set_color("orange");
  auto* param = definition.add_paramconfig();
  param->set_name("SHORT");
  param->set_value(12);
  param = definition.add_paramconfig();
  param->set_name("LONG");
  param->set_value(26);
  return formula;
}

// A system formula offers no edit, only a copy: the copy gets the "_复制" long name, id 0, the
// saving user's id and USER type; once it has its own id (88) it offers edit, and saving the edit
// keeps that id and the new code.
TEST(Formulas, CopyAndEditSaves) {
  const pb::KLineFormulaInfo system = systemMacd();
  EXPECT_FALSE(offersEdit(system));

  const pb::IndicatorConfig copyDefinition = editableDefinition(system, true);
  EXPECT_EQ(copyDefinition.longname(), "MACD_复制");
  const pb::KLineFormulaInfo copy = formulaToSave(system, copyDefinition, 9, true);
  EXPECT_EQ(copy.id(), 0);
  EXPECT_EQ(copy.userid(), 9);
  EXPECT_EQ(copy.indicatorinfo().type(), pb::USER);
  EXPECT_EQ(copy.indicatorinfo().longname(), "MACD_复制");
  // The edit request carries id 0 for the copy, so the copy is sent as a new formula rather than
  // over the system one.
  EXPECT_EQ(admin::formulaEditRequest(copy).info().id(), 0);

  pb::KLineFormulaInfo own = copy;
  own.set_id(88);
  EXPECT_TRUE(offersEdit(own));
  pb::IndicatorConfig edited = editableDefinition(own, false);
  EXPECT_EQ(edited.longname(), "MACD_复制");
  edited.set_code("DIF:EMA(C,SHORT)-EMA(C,LONG);");
  const pb::KLineFormulaInfo update = formulaToSave(own, edited, 9, false);
  EXPECT_EQ(update.id(), 88);
  EXPECT_EQ(update.indicatorinfo().code(), edited.code());
  // The list title is "name (long name)"; the settings title uses only the name followed by "配置".
  EXPECT_EQ(formulaListTitle(update.indicatorinfo()), "MACD (MACD_复制)");
  EXPECT_EQ(formulaSettingsTitle(update), "MACD 配置");
}

TEST(Formulas, UserSettingsStartFromTheDefinition) {
  const pb::KLineFormulaInfo formula = systemMacd();
  // Without a user item, the settings copy the definition's paints and parameter values; with one,
  // the user's values win and missing parameters are filled in (SHORT stays 5, LONG becomes 26,
  // DIF stays red).
  const pb::IndicatorUserConfigItem fresh = startUserConfig(formula.indicatorinfo());
  ASSERT_EQ(fresh.paint_size(), 1);
  EXPECT_EQ(fresh.paint(0).name(), "DIF");
  EXPECT_EQ(fresh.params().at("SHORT"), 12);
  EXPECT_EQ(fresh.params().at("LONG"), 26);

  pb::IndicatorUserConfigItem own;
  (*own.mutable_params())["SHORT"] = 5;
  auto* paint = own.add_paint();
  paint->set_name("DIF");
  paint->set_color("red");
  const pb::IndicatorUserConfigItem kept = startUserConfig(formula.indicatorinfo(), own);
  EXPECT_EQ(kept.params().at("SHORT"), 5);
  EXPECT_EQ(kept.params().at("LONG"), 26);
  EXPECT_EQ(kept.paint(0).color(), "red");
}

// Bounds are inclusive (value 250 and width 0 pass); a parameter with no min or max accepts any
// number but not NaN; paint widths, stick paints included, must lie in 0 to 10 in a definition.
TEST(Formulas, ValuesStayInTheirRanges) {
  pb::IndicatorConfig definition;
  auto* ranged = definition.add_paramconfig();
  ranged->set_name("N");
  ranged->set_min(1);
  ranged->set_max(250);
  ranged->set_value(20);
  // No min or max is set, so -3.5 passes unless a case gives P a range.
  auto* free = definition.add_paramconfig();  // no range given: any number
  free->set_name("P");
  free->set_value(-3.5);
  auto* line = definition.add_paint();
  line->set_name("MID");
  line->set_strokewidth(1);
  auto* sticks = definition.add_paint();
  sticks->set_name("VOL");
  sticks->set_type("volstick");
  sticks->set_strokewidth(1);
  struct Case {
    const char* what;
    std::function<void(pb::IndicatorConfig&)> change;
    std::optional<std::string> warning;
  };
  const Case cases[] = {
      {"as defined", [](auto&) {}, std::nullopt},
      {"ends of the ranges",
       [](auto& d) {
         d.mutable_paramconfig(0)->set_value(250);
         d.mutable_paint(0)->set_strokewidth(0);
       },
       std::nullopt},
      {"parameter above", [](auto& d) { d.mutable_paramconfig(0)->set_value(251); }, "N 应在 1 到 250 之间"},
      {"parameter no number", [](auto& d) { d.mutable_paramconfig(1)->set_value(NAN); }, "P 不是有效的数值"},
      {"negative width", [](auto& d) { d.mutable_paint(0)->set_strokewidth(-0.5); }, "MID 的线宽应在 0 到 10 之间"},
      {"stick width", [](auto& d) { d.mutable_paint(1)->set_strokewidth(12); }, "VOL 的线宽应在 0 到 10 之间"},
      {"fractional range",
       [](auto& d) {
         d.mutable_paramconfig(1)->set_min(0.5);
         d.mutable_paramconfig(1)->set_max(2.5);
       },
       "P 应在 0.5 到 2.5 之间"},
  };
  // The bounds read the same under every locale.
  for (const char* name : test::kNumberLocales) {
    // Every case runs again under each listed locale, so the numbers in a warning such as "0.5 到
    // 2.5" must format the same whatever the process locale is.
    test::ProcessLocale locale(name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A fresh copy per case keeps one case's changes from leaking into the next.
      pb::IndicatorConfig edited = definition;
      c.change(edited);
      EXPECT_EQ(definitionRangeWarning(edited), c.warning);
    }
  }
  // A user's settings: the definition's ranges; stick lines are not offered, so not checked.
  pb::IndicatorUserConfigItem settings = startUserConfig(definition);
  (*settings.mutable_params())["N"] = 0;
  // User settings are checked against the definition's ranges: N = 0 is below its minimum of 1.
  EXPECT_EQ(userConfigRangeWarning(definition, settings), "N 应在 1 到 250 之间");
  (*settings.mutable_params())["N"] = 5;
  // Width 99 on the stick paint gives no warning, because stick lines are not offered in user
  // settings and so are not checked there.
  settings.mutable_paint(1)->set_strokewidth(99);
  EXPECT_EQ(userConfigRangeWarning(definition, settings), std::nullopt);
}

// Orders {1, 5, 1, 3} for ids 0 to 3 sort highest first to ids 1 (5), 3 (3), then 0 and 2 (both
// 1), so equal orders keep their input order.
TEST(Formulas, ListedByOrderHighestFirst) {
  std::vector<pb::KLineFormulaInfo> formulas(4);
  const int orders[] = {1, 5, 1, 3};
  for (int i = 0; i < 4; ++i) {
    formulas[i].set_id(i);
    formulas[i].mutable_indicatorinfo()->set_order(orders[i]);
  }
  sortForListing(formulas);
  std::vector<std::int64_t> ids;
  for (const auto& formula : formulas) ids.push_back(formula.id());
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3, 0, 2}));
}

}  // namespace
}  // namespace velkan::gateway::rules::indicator
