/*
 * Builds the system chart formulas and the demo user's chart configuration as protobuf messages.
 * Two local helpers do the filling. formula() turns a name, formula code, default parameters and
 * paint lines into a KLineFormulaInfo, and lines() builds a LinesConfig from value and colour
 * pairs. systemFormulas() builds its list once and returns that same vector on every call.
 * demoChartConfiguration() builds a fresh message on each call and names formulas by the header's
 * ID constants, so it stays matched to the list.
 */
#include "local_gateway/sim/chart_formulas.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace velkan::local_gateway::sim {

namespace ind = goproto::quant::indicator;

namespace {

// One paint line of a formula: the name its code assigns, its colour, an optional draw style and a
// label format. In the list below the label format names a parameter in braces. type and
// nameFormat default to empty strings, so most entries give only a name and a colour.
struct Line {
  const char* name;
  const char* color;
  const char* type = "";
  const char* nameFormat = "";
};

// The name is set on both the formula and its IndicatorConfig, and both are marked SYSTEM.
// Parameters and lines are added in the order given, so a formula's lines appear in the order its
// initializer lists them.
ind::KLineFormulaInfo formula(std::int64_t id, const char* name, const char* longName, ind::IndicatorPaintType paint,
                              int order, const char* code, std::initializer_list<std::pair<const char*, double>> params,
                              std::initializer_list<Line> lines) {
  ind::KLineFormulaInfo f;
  f.set_id(id);
  f.set_name(name);
  f.set_indicatortype(ind::SYSTEM);
  f.set_status(1);
  ind::IndicatorConfig* info = f.mutable_indicatorinfo();
  info->set_name(name);
  info->set_longname(longName);
  info->set_code(code);
  info->set_painttype(paint);
  info->set_type(ind::SYSTEM);
  info->set_order(order);
  // Every parameter gets the same bounds, 1 to 250, whatever its default: BOLL's P of 2 and MACD's
  // LONG of 26 share them.
  for (const auto& [param, value] : params) {
    ind::IndicatorParamConfig* p = info->add_paramconfig();
    p->set_name(param);
    p->set_value(value);
    p->set_min(1);
    p->set_max(250);
  }
  // Each line is enabled and drawn with stroke width 1. A line given no type or nameFormat gets
  // empty strings for them.
  for (const Line& line : lines) {
    ind::IndicatorPaintConfig* p = info->add_paint();
    p->set_name(line.name);
    p->set_color(line.color);
    p->set_strokewidth(1);
    p->set_enable(true);
    p->set_type(line.type);
    p->set_nameformat(line.nameFormat);
  }
  return f;
}

// The config's own enable flag comes from the argument, while every item in it is enabled
// regardless. Items keep the order given.
ind::LinesConfig lines(bool enable, std::initializer_list<std::pair<int, const char*>> items) {
  ind::LinesConfig c;
  c.set_enable(enable);
  for (const auto& [value, color] : items) {
    ind::LineConfig* l = c.add_item();
    l->set_value(value);
    l->set_color(color);
    l->set_enable(true);
  }
  return c;
}

}  // namespace

// The vector is built on the first call and kept for the program's life; a function-local static
// initialises once, even when first calls race. IDs run from 101 to 109, and three of them come
// from the header's constants.
const std::vector<ind::KLineFormulaInfo>& systemFormulas() {
  static const std::vector<ind::KLineFormulaInfo> list = {
      formula(kFormulaMa, "MA", "均线", ind::MAIN, 100, "MA1: MA(CLOSE, M1);\nMA2: MA(CLOSE, M2);\nMA3: MA(CLOSE, M3);",
              {{"M1", 5}, {"M2", 10}, {"M3", 20}},
              {{"MA1", "orange", "", "MA{M1}"}, {"MA2", "pink", "", "MA{M2}"}, {"MA3", "purple", "", "MA{M3}"}}),
      formula(102, "EMA", "指数平均线", ind::MAIN, 95,
              "EMA1: EMA(CLOSE, M1);\nEMA2: EMA(CLOSE, M2);\nEMA3: EMA(CLOSE, M3);",
              {{"M1", 5}, {"M2", 10}, {"M3", 20}},
              {{"EMA1", "orange", "", "EMA{M1}"}, {"EMA2", "pink", "", "EMA{M2}"}, {"EMA3", "purple", "", "EMA{M3}"}}),
      formula(103, "BOLL", "布林线", ind::MAIN, 90,
              "MID: MA(CLOSE, N);\nUPPER: MID + P * STD(CLOSE, N);\nLOWER: MID - P * STD(CLOSE, N);",
              {{"N", 20}, {"P", 2}}, {{"MID", "pink"}, {"UPPER", "grey"}, {"LOWER", "grey"}}),
      formula(kFormulaVol, "VOL", "成交量", ind::SUB, 80, "VOLUME: VOL;\nMAVOL1: MA(VOL, M1);\nMAVOL2: MA(VOL, M2);",
              {{"M1", 5}, {"M2", 10}},
              {{"VOLUME", "grey", "volstick"}, {"MAVOL1", "orange", "", "MA{M1}"}, {"MAVOL2", "pink", "", "MA{M2}"}}),
      formula(kFormulaMacd, "MACD", "平滑异同平均", ind::SUB, 70,
              "DIF: EMA(CLOSE, SHORT) - EMA(CLOSE, LONG);\nDEA: EMA(DIF, MID);\nMACD: (DIF - DEA) * 2;",
              {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}},
              {{"DIF", "orange"}, {"DEA", "pink"}, {"MACD", "red", "colorstick"}}),
      formula(106, "KDJ", "随机指标", ind::SUB, 60,
              "RSV := (CLOSE - LLV(LOW, N)) / (HHV(HIGH, N) - LLV(LOW, N)) * 100;\nK: SMA(RSV, M1, 1);\n"
              "D: SMA(K, M2, 1);\nJ: 3 * K - 2 * D;",
              {{"N", 9}, {"M1", 3}, {"M2", 3}}, {{"K", "orange"}, {"D", "pink"}, {"J", "purple"}}),
      formula(107, "RSI", "相对强弱指标", ind::SUB, 50,
              "LC := REF(CLOSE, 1);\nRSI1: SMA(MAX(CLOSE - LC, 0), N1, 1) / SMA(ABS(CLOSE - LC), N1, 1) * 100;\n"
              "RSI2: SMA(MAX(CLOSE - LC, 0), N2, 1) / SMA(ABS(CLOSE - LC), N2, 1) * 100;",
              {{"N1", 6}, {"N2", 12}}, {{"RSI1", "orange", "", "RSI{N1}"}, {"RSI2", "pink", "", "RSI{N2}"}}),
      formula(108, "CCI", "顺势指标", ind::SUB, 40,
              "TYP := (HIGH + LOW + CLOSE) / 3;\nCCI: (TYP - MA(TYP, N)) / (0.015 * AVEDEV(TYP, N));", {{"N", 14}},
              {{"CCI", "orange"}}),
      formula(109, "MTM", "动量线", ind::PAINT_TYPE_UNKNOWN, 30, "MTM: CLOSE - REF(CLOSE, N);\nMAMTM: MA(MTM, M);",
              {{"N", 12}, {"M", 6}}, {{"MTM", "orange"}, {"MAMTM", "pink"}}),
  };
  return list;
}

// Five-minute bars (300 seconds), MA as the main indicator, and VOL then MACD as sub-indicators in
// that order. The MA and VOL line values repeat those formulas' defaults, 5/10/20 and 5/10.
ind::Indicators demoChartConfiguration() {
  ind::Indicators c;
  c.set_currentduration(300);
  c.add_mainindicator(kFormulaMa);
  c.add_subindicator(kFormulaVol);
  c.add_subindicator(kFormulaMacd);
  *c.mutable_ma() = lines(true, {{5, "orange"}, {10, "pink"}, {20, "purple"}});
  *c.mutable_vol() = lines(true, {{5, "orange"}, {10, "pink"}});
  // 12, 26 and 9 match the MACD formula's defaults for SHORT, LONG and MID.
  c.mutable_macd()->set_enable(true);
  c.mutable_macd()->set_short_(12);
  c.mutable_macd()->set_long_(26);
  c.mutable_macd()->set_ma(9);
  return c;
}

}  // namespace velkan::local_gateway::sim
