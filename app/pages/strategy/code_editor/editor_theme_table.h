#pragma once
// The colour themes of the code editor as plain data. The table itself is generated at build time
// from the stock highlighting style sheets (gen_theme_table.py); editor_themes.h reads it.

#include <cstdint>

namespace velkan::theme_table {

// A colour as 0xRRGGBB, or kUnset.
inline constexpr std::int32_t kUnset = -1;

struct ClassStyle {
  const char* name;  // highlighting class, such as "keyword" or "string"
  std::int32_t color;
  std::int32_t background;
  bool bold;
  bool italic;
};

struct Theme {
  const char* name;
  std::int32_t foreground;  // the text and the paper of the whole editor
  std::int32_t background;
  const ClassStyle* classes;
  int classCount;
};

// In the order the editor offers them.
extern const Theme kThemes[];
extern const int kThemeCount;

}  // namespace velkan::theme_table
