/*
 * Converts the generated theme table into EditorTheme values once and answers lookups by name from
 * that list. Each row becomes a theme with its two colours and a map from class name to style;
 * unset colours become invalid QColors, which style() replaces with the theme's foreground.
 */
#include "editor_themes.h"

#include <vector>

#include "editor_theme_table.h"

namespace velkan {
namespace {

// kUnset (-1) gives a default-constructed, invalid QColor; any other value is read as 0xRRGGBB, so
// 0xFF0000 is red.
QColor colourOf(std::int32_t rgb) { return rgb == theme_table::kUnset ? QColor() : QColor::fromRgb(QRgb(rgb)); }

const std::vector<EditorTheme>& themes() {
  // A function-local static, so the table is converted on the first call only and every later call
  // returns the same vector.
  static const std::vector<EditorTheme> all = [] {
    std::vector<EditorTheme> out;
    for (int i = 0; i < theme_table::kThemeCount; ++i) {
      const theme_table::Theme& row = theme_table::kThemes[i];
      EditorTheme theme{QString::fromLatin1(row.name), colourOf(row.foreground), colourOf(row.background), {}};
      for (int c = 0; c < row.classCount; ++c) {
        const theme_table::ClassStyle& s = row.classes[c];
        theme.classes[QString::fromLatin1(s.name)] =
            HighlightStyle{colourOf(s.color), colourOf(s.background), s.bold, s.italic};
      }
      out.push_back(std::move(theme));
    }
    return out;
  }();
  return all;
}

}  // namespace

HighlightStyle EditorTheme::style(const QString& highlightClass) const {
  HighlightStyle s;
  if (auto it = classes.find(highlightClass); it != classes.end()) s = it->second;
  if (!s.color.isValid()) s.color = foreground;
  return s;
}

QStringList editorThemeNames() {
  QStringList names;
  for (const EditorTheme& t : themes()) names << t.name;
  return names;
}

const EditorTheme& editorTheme(const QString& name) {
  const EditorTheme* fallback = nullptr;
  for (const EditorTheme& t : themes()) {
    if (t.name == name) return t;
    // Remembers the default theme during the same pass, so an unknown name needs no second search.
    if (t.name == QLatin1String(kDefaultEditorTheme)) fallback = &t;
  }
  // The table is built from the fixed list of names, which holds the default.
  return *fallback;
}

}  // namespace velkan
