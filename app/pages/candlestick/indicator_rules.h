#pragma once
// Rules of the chart's indicator records: the constructors with their fixed values, the
// default chart configuration, how a stored configuration is taken, and how formula
// definitions are drawn, labelled, configured and saved.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "goproto/quant/indicator/indicator.pb.h"

namespace velkan::gateway::rules::indicator {

namespace pb = goproto::quant::indicator;

pb::LineConfig lineConfig(std::int32_t value, std::string color, bool enable);
pb::PaintStyle paintStyle(std::string color);
pb::LinesConfig linesConfig(bool enable, std::vector<pb::LineConfig> items = {});
// Short 12, Long 26, MA 9, Enable false.
pb::MACDConfig macdConfig(pb::PaintStyle dif, pb::PaintStyle dea);
// Period 20, Width 2, Enable false.
pb::BOLLConfig bollConfig(pb::PaintStyle up, pb::PaintStyle mb, pb::PaintStyle dn);
// MA1 3, MA2 3.
pb::KDJItemConfig kdjItem(bool enable, std::int32_t period);
// Enable false.
pb::KDJConfig kdjConfig(pb::PaintStyle k, pb::PaintStyle d, pb::PaintStyle j, std::vector<pb::KDJItemConfig> items);

// The chart configuration of a user who never saved one.
const pb::Indicators& defaultIndicators();

// A stored configuration is used only when it names a bar duration.
bool isStoredConfiguration(const pb::Indicators& stored);
// Gives a stored configuration the default of each member that records saved before
// that member existed lack (BOLLPB, BOLLW, MABIAS, EMABIAS, ATR).
void completeStoredConfiguration(pb::Indicators& stored);
// The configuration the chart takes from a stored record: completed, or nothing when
// the record names no bar duration (the chart then keeps its defaults).
std::optional<pb::Indicators> takeStoredConfiguration(const pb::Indicators& stored);

// Formulas drawn on the main pane go to MainIndicator; every other paint type to
// SubIndicator.
bool drawsOnMainPane(const pb::IndicatorConfig& definition);

enum class OutputStyle { Line, VolumeBars, SignBars };
// "volstick" and "colorstick" in any case; any other text draws a line.
OutputStyle outputStyle(std::string_view type);

// The lines a user's formula is drawn with: the definition's Paint list, in its order, where
// each plain line the user's settings name (in any case, as the engine names series) takes the
// settings' Enable, StrokeWidth and Color. A line the definition gained starts from its own
// values; settings of a line it no longer has are left out. Name, NameFormat and Type, and
// every stick or histogram line, follow the definition: the formula editor changes them, the
// settings page does not.
google::protobuf::RepeatedPtrField<pb::IndicatorPaintConfig> userPaints(const pb::IndicatorConfig& definition,
                                                                        const pb::IndicatorUserConfigItem& settings);

// The user settings a formula starts with: the Paint list of userPaints and the Value of
// each parameter the item lacks.
pb::IndicatorUserConfigItem startUserConfig(const pb::IndicatorConfig& definition,
                                            const pb::IndicatorUserConfigItem& existing = {});

// Only the user's own formulas can be edited; every formula can be copied.
bool offersEdit(const pb::KLineFormulaInfo& formula);

// The definition the formula editor works on: a copy of the formula's, with "_复制"
// appended to its long name when the formula is being copied.
pb::IndicatorConfig editableDefinition(const pb::KLineFormulaInfo& formula, bool asCopy);

// The formula a save sends: the formula with its definition replaced by the edited one,
// Type USER and the user's ID. A copy has ID 0, which makes a new formula; an edit
// keeps the formula's ID.
pb::KLineFormulaInfo formulaToSave(const pb::KLineFormulaInfo& formula, const pb::IndicatorConfig& edited,
                                   std::int64_t userId, bool asCopy);

// Formulas in the order the chart lists them: Order, highest first; equal orders keep
// their order.
void sortForListing(std::vector<pb::KLineFormulaInfo>& formulas);

// The widths a line can be drawn with, in pixels: 0 is the thinnest line the screen shows, a
// width below it hides the line, and one above the most covers the pane.
inline constexpr double kMinStrokeWidth = 0;
inline constexpr double kMaxStrokeWidth = 10;
// The values a parameter may take: from its Min to its Max where the definition gives a range
// (Max above Min); any number where it does not.
bool withinParamRange(const pb::IndicatorParamConfig& param, double value);
// The warning for the first value of a user's settings, or of an edited definition, that is
// out of its range ("M1 应在 1 到 250 之间", "MA1 的线宽应在 0 到 10 之间"); none when all are in
// range. Only plain lines (no Type) are checked in the settings, as only they are offered there.
std::optional<std::string> userConfigRangeWarning(const pb::IndicatorConfig& definition,
                                                  const pb::IndicatorUserConfigItem& config);
std::optional<std::string> definitionRangeWarning(const pb::IndicatorConfig& edited);

// "Name (LongName)" as the settings list shows a formula; "Name 配置" as its page title.
std::string formulaListTitle(const pb::IndicatorConfig& definition);
std::string formulaSettingsTitle(const pb::KLineFormulaInfo& formula);

}  // namespace velkan::gateway::rules::indicator
