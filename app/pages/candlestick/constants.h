#pragma once
// The candlestick page's constant tables: bar durations with their labels, the colour names of
// chart configurations and formula paints, and the label routine of formula lines.
//
//   barDurationLabel(300) == "5 分"
//   textColor(widget, colorSwatch("orange"))         // shade 300 on dark themes, 700 on light
//   nameFormat("MA{N}", {{"n", 5}}) == "MA5"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "utils/format/format.h"

namespace velkan {

// Durations in seconds with their labels, shortest first; the seconds are the gateway's bar
// duration values.
const std::vector<std::pair<int, QString>>& barDurations();
// The label of a duration; empty when the table has none.
QString barDurationLabel(int seconds);

// The Material palette's swatches by name, in the palette's order (19 entries). Only shades 300
// (dark themes) and 700 (light themes) are ever drawn.
const std::vector<std::pair<QString, Swatch>>& materialColors();
// The swatch of a name; none when the name is not in the table.
std::optional<Swatch> materialColor(const QString& name);
// The swatch of a name, grey for a name the table does not know.
Swatch colorSwatch(const QString& name);

// A formula parameter list in order: lower-cased names with their values.
using FormulaParams = std::vector<std::pair<QString, double>>;

// Replaces every "{word}" (ASCII letters, digits, underscore) by the parameter named by the word
// in lower case, in the app's decimal format, or by "null" when there is no such parameter.
QString nameFormat(const QString& format, const FormulaParams& params);

}  // namespace velkan
