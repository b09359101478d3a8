#pragma once
// The code editor's colour themes: for each theme name, the text and paper colours of the editor
// and the colour and font style of each highlighting class ("keyword", "string", "comment", ...).
//
//   const EditorTheme& t = editorTheme(controller.theme());   // unknown names give "dracula"
//   QColor c = t.style("keyword").color;

#include <QColor>
#include <QString>
#include <QStringList>
#include <map>

namespace velkan {

inline constexpr char kDefaultEditorTheme[] = "dracula";

struct HighlightStyle {
  QColor color;       // the theme's text colour where the class has none of its own
  QColor background;  // invalid where the class keeps the editor's paper
  bool bold = false;
  bool italic = false;
};

struct EditorTheme {
  QString name;
  QColor foreground;
  QColor background;
  std::map<QString, HighlightStyle> classes;

  // The class's style; a class the theme does not name is drawn as plain text.
  HighlightStyle style(const QString& highlightClass) const;
  bool isDark() const { return background.lightness() < 128; }
};

// The theme names, in the order of the theme table.
QStringList editorThemeNames();
// The theme of that name, or the "dracula" theme for a name that is not one of them.
const EditorTheme& editorTheme(const QString& name);

}  // namespace velkan
