/*
 * Builds and checks the chart's indicator records. Small constructors fill protobuf messages with
 * fixed values, and buildDefault combines them into the configuration that defaultIndicators
 * builds once and shares. Stored configurations are accepted only with a bar duration and then get
 * any members they lack from those defaults. For user formulas, userPaints lays the user's line
 * settings over the definition's lines, and startUserConfig and the range warnings build on it.
 * formulaToSave and editableDefinition prepare edits and copies.
 */
#include "pages/candlestick/indicator_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "model/enum_value.h"

namespace velkan::gateway::rules::indicator {

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The cast
// to unsigned char keeps std::tolower defined for bytes above 127.
bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// These seven lines are shared by MA and EMA, and only the first three start enabled.
std::vector<pb::LineConfig> averageLines() {
  return {lineConfig(5, "orange", true),       lineConfig(10, "pink", true),  lineConfig(20, "purple", true),
          lineConfig(30, "yellow", false),     lineConfig(60, "blue", false), lineConfig(90, "cyan", false),
          lineConfig(180, "deepOrange", false)};
}

// Every member the chart reads is set here, because completeStoredConfiguration copies members
// from this result.
pb::Indicators buildDefault() {
  pb::Indicators config;
  *config.mutable_ma() = linesConfig(true, averageLines());
  *config.mutable_ema() = linesConfig(false, averageLines());
  *config.mutable_vol() = linesConfig(true, {lineConfig(5, "orange", true), lineConfig(10, "pink", true)});
  *config.mutable_rsi() = linesConfig(
      false, {lineConfig(6, "orange", true), lineConfig(12, "pink", true), lineConfig(24, "purple", false)});
  *config.mutable_ma_bias() = linesConfig(true);
  *config.mutable_ema_bias() = linesConfig(true);
  *config.mutable_kdj() = kdjConfig(paintStyle("orange"), paintStyle("pink"), paintStyle("purple"),
                                    {kdjItem(true, 9), kdjItem(false, 14), kdjItem(false, 32)});
  *config.mutable_macd() = macdConfig(paintStyle("orange"), paintStyle("pink"));
  *config.mutable_boll() = bollConfig(paintStyle("grey"), paintStyle("pink"), paintStyle("grey"));
  *config.mutable_cci() = linesConfig(
      false, {lineConfig(20, "orange", true), lineConfig(144, "pink", true), lineConfig(200, "purple", true)});
  *config.mutable_obv() = linesConfig(false);
  *config.mutable_boll_pb() = linesConfig(false);
  *config.mutable_boll_w() = linesConfig(false);
  *config.mutable_atr() = linesConfig(false, {lineConfig(14, "orange", true)});
  return config;
}

}  // namespace

pb::LineConfig lineConfig(std::int32_t value, std::string color, bool enable) {
  pb::LineConfig line;
  line.set_value(value);
  line.set_color(std::move(color));
  line.set_enable(enable);
  return line;
}

pb::PaintStyle paintStyle(std::string color) {
  pb::PaintStyle style;
  style.set_color(std::move(color));
  return style;
}

// Items are moved into the message in the order given.
pb::LinesConfig linesConfig(bool enable, std::vector<pb::LineConfig> items) {
  pb::LinesConfig lines;
  lines.set_enable(enable);
  for (pb::LineConfig& item : items) *lines.add_item() = std::move(item);
  return lines;
}

pb::MACDConfig macdConfig(pb::PaintStyle dif, pb::PaintStyle dea) {
  pb::MACDConfig macd;
  macd.set_short_(12);
  macd.set_long_(26);
  macd.set_ma(9);
  macd.set_enable(false);
  *macd.mutable_dif() = std::move(dif);
  *macd.mutable_dea() = std::move(dea);
  return macd;
}

pb::BOLLConfig bollConfig(pb::PaintStyle up, pb::PaintStyle mb, pb::PaintStyle dn) {
  pb::BOLLConfig boll;
  boll.set_period(20);
  boll.set_width(2);
  boll.set_enable(false);
  *boll.mutable_up() = std::move(up);
  *boll.mutable_mb() = std::move(mb);
  *boll.mutable_dn() = std::move(dn);
  return boll;
}

pb::KDJItemConfig kdjItem(bool enable, std::int32_t period) {
  pb::KDJItemConfig item;
  item.set_enable(enable);
  item.set_period(period);
  item.set_ma1(3);
  item.set_ma2(3);
  return item;
}

pb::KDJConfig kdjConfig(pb::PaintStyle k, pb::PaintStyle d, pb::PaintStyle j, std::vector<pb::KDJItemConfig> items) {
  pb::KDJConfig kdj;
  *kdj.mutable_k() = std::move(k);
  *kdj.mutable_d() = std::move(d);
  *kdj.mutable_j() = std::move(j);
  kdj.set_enable(false);
  for (pb::KDJItemConfig& item : items) *kdj.add_item() = std::move(item);
  return kdj;
}

const pb::Indicators& defaultIndicators() {
  // A function-local static is built on first use, once even across threads, and lives until exit,
  // so the returned reference never dangles.
  static const pb::Indicators config = buildDefault();
  return config;
}

// An empty message has currentduration 0, so a record that was never saved does not count.
bool isStoredConfiguration(const pb::Indicators& stored) { return stored.currentduration() != 0; }

// Only absent members are filled. A member that is present keeps its values even if they are
// empty.
void completeStoredConfiguration(pb::Indicators& stored) {
  const pb::Indicators& defaults = defaultIndicators();
  if (!stored.has_boll_pb()) *stored.mutable_boll_pb() = defaults.boll_pb();
  if (!stored.has_boll_w()) *stored.mutable_boll_w() = defaults.boll_w();
  if (!stored.has_ma_bias()) *stored.mutable_ma_bias() = defaults.ma_bias();
  if (!stored.has_ema_bias()) *stored.mutable_ema_bias() = defaults.ema_bias();
  if (!stored.has_atr()) *stored.mutable_atr() = defaults.atr();
}

// The completion works on a copy, so the caller's record is left untouched.
std::optional<pb::Indicators> takeStoredConfiguration(const pb::Indicators& stored) {
  if (!isStoredConfiguration(stored)) return std::nullopt;
  pb::Indicators taken = stored;
  completeStoredConfiguration(taken);
  return taken;
}

bool drawsOnMainPane(const pb::IndicatorConfig& definition) {
  return knownEnumValue(definition.painttype()) == pb::MAIN;
}

// Any other text, the empty string included, draws a line.
OutputStyle outputStyle(std::string_view type) {
  if (equalsNoCase(type, "volstick")) return OutputStyle::VolumeBars;
  if (equalsNoCase(type, "colorstick")) return OutputStyle::SignBars;
  return OutputStyle::Line;
}

google::protobuf::RepeatedPtrField<pb::IndicatorPaintConfig> userPaints(const pb::IndicatorConfig& definition,
                                                                        const pb::IndicatorUserConfigItem& settings) {
  // A copy of the definition's lines, so the order and the set of lines come from the definition.
  // Settings for lines it no longer has never get a slot.
  google::protobuf::RepeatedPtrField<pb::IndicatorPaintConfig> lines = definition.paint();
  // Each settings entry is used at most once. If two lines are both named MA1, the first takes the
  // first matching entry and the second takes the next one, or else keeps its own values.
  std::vector<bool> taken(static_cast<size_t>(settings.paint_size()), false);
  for (pb::IndicatorPaintConfig& line : lines) {
    // Stick and histogram lines keep the formula's look; the settings page does not offer them.
    if (!line.type().empty()) continue;
    for (int i = 0; i < settings.paint_size(); ++i) {
      const pb::IndicatorPaintConfig& own = settings.paint(i);
      if (taken[static_cast<size_t>(i)] || !equalsNoCase(own.name(), line.name())) continue;
      taken[static_cast<size_t>(i)] = true;
      line.set_enable(own.enable());
      line.set_strokewidth(own.strokewidth());
      line.set_color(own.color());
      // Stops at the first unused match, so each line takes at most one entry.
      break;
    }
  }
  return lines;
}

// Parameters the user already has keep their values, even ones the definition has dropped. Only
// missing names get the definition's Value.
pb::IndicatorUserConfigItem startUserConfig(const pb::IndicatorConfig& definition,
                                            const pb::IndicatorUserConfigItem& existing) {
  pb::IndicatorUserConfigItem item = existing;
  *item.mutable_paint() = userPaints(definition, existing);
  for (const pb::IndicatorParamConfig& param : definition.paramconfig()) {
    if (!item.params().contains(param.name())) (*item.mutable_params())[param.name()] = param.value();
  }
  return item;
}

bool offersEdit(const pb::KLineFormulaInfo& formula) {
  return knownEnumValue(formula.indicatorinfo().type()) == pb::USER;
}

pb::KLineFormulaInfo formulaToSave(const pb::KLineFormulaInfo& formula, const pb::IndicatorConfig& edited,
                                   std::int64_t userId, bool asCopy) {
  pb::KLineFormulaInfo saved = formula;
  *saved.mutable_indicatorinfo() = edited;
  // The type is forced to USER even when the edited definition came from a built-in formula, so
  // the saved formula can be edited later.
  saved.mutable_indicatorinfo()->set_type(pb::USER);
  saved.set_userid(userId);
  if (asCopy) saved.set_id(0);
  return saved;
}

pb::IndicatorConfig editableDefinition(const pb::KLineFormulaInfo& formula, bool asCopy) {
  pb::IndicatorConfig definition = formula.indicatorinfo();
  if (asCopy) definition.set_longname(definition.longname() + "_复制");
  return definition;
}

void sortForListing(std::vector<pb::KLineFormulaInfo>& formulas) {
  // Descending by Order, and stable: orders 3, 5, 3 list as 5, 3, 3, with the two 3s in their
  // original order.
  std::stable_sort(formulas.begin(), formulas.end(),
                   [](const auto& a, const auto& b) { return a.indicatorinfo().order() > b.indicatorinfo().order(); });
}

std::string formulaListTitle(const pb::IndicatorConfig& definition) {
  return definition.name() + " (" + definition.longname() + ")";
}

std::string formulaSettingsTitle(const pb::KLineFormulaInfo& formula) { return formula.name() + " 配置"; }

namespace {

// As printf's "%g" writes it, with a point under every locale.
std::string boundText(double value) {
  char buffer[32];
  // With six significant digits the longest result, such as "-1.23457e+308", fits in 32 chars. 250
  // gives "250", 0.5 gives "0.5", and 1e7 gives "1e+07".
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
  return std::string(buffer, end);
}

std::string betweenWarning(const std::string& what, double lo, double hi) {
  return what + "应在 " + boundText(lo) + " 到 " + boundText(hi) + " 之间";
}

// Both bounds are inclusive, so widths of 0 and 10 can be drawn.
bool drawableWidth(double width) { return width >= kMinStrokeWidth && width <= kMaxStrokeWidth; }

std::optional<std::string> widthWarning(const pb::IndicatorPaintConfig& paint) {
  if (drawableWidth(paint.strokewidth())) return std::nullopt;
  return betweenWarning(paint.name() + " 的线宽", kMinStrokeWidth, kMaxStrokeWidth);
}

std::optional<std::string> paramWarning(const pb::IndicatorParamConfig& param, double value) {
  if (withinParamRange(param, value)) return std::nullopt;
  // This is reached only by values outside the range. Because a definition without a range accepts
  // any finite value, only NaN or an infinity gets the "not a valid number" text.
  if (!std::isfinite(value) || param.max() <= param.min()) return param.name() + " 不是有效的数值";
  return betweenWarning(param.name() + " ", param.min(), param.max());
}

}  // namespace

bool withinParamRange(const pb::IndicatorParamConfig& param, double value) {
  if (!std::isfinite(value)) return false;
  // Written as a negation so that a NaN Min or Max also counts as no range. With Min 1 and Max
  // 250, 0.5 fails and 250 passes.
  if (!(param.max() > param.min())) return true;
  return value >= param.min() && value <= param.max();
}

std::optional<std::string> userConfigRangeWarning(const pb::IndicatorConfig& definition,
                                                  const pb::IndicatorUserConfigItem& config) {
  // Parameters are checked in the definition's order, and only those the settings hold. The first
  // failure is returned and the rest are not looked at.
  for (const pb::IndicatorParamConfig& param : definition.paramconfig()) {
    const auto it = config.params().find(param.name());
    if (it == config.params().end()) continue;
    if (auto warning = paramWarning(param, it->second)) return warning;
  }
  // Lines are checked after parameters, so a bad parameter is reported before a bad width.
  for (const pb::IndicatorPaintConfig& paint : config.paint())
    if (paint.type().empty())
      if (auto warning = widthWarning(paint)) return warning;
  return std::nullopt;
}

std::optional<std::string> definitionRangeWarning(const pb::IndicatorConfig& edited) {
  // The definition's own Values are checked here, and the loop below checks the widths of every
  // line, sticks included.
  for (const pb::IndicatorParamConfig& param : edited.paramconfig())
    if (auto warning = paramWarning(param, param.value())) return warning;
  for (const pb::IndicatorPaintConfig& paint : edited.paint())
    if (auto warning = widthWarning(paint)) return warning;
  return std::nullopt;
}

}  // namespace velkan::gateway::rules::indicator
