#pragma once
// The app's style around the platform-independent one it starts with: the boxes of check boxes
// (in forms and in tables) and the circles of radio marks take the theme's outline colour, the
// hint colour of its palette. The Fusion outline is a shade of the window colour, about 1.1:1
// against it in the dark theme and 1.7:1 (boxes) or 2.1:1 (circles) in the light one, so an
// unticked box (the consent box of the login) or an unchosen option (做空 of the strategy editor)
// hardly shows. The base style still draws the rest of the mark, its fill and its tick or dot.
// A row of tabs gets no frame of the focus inside its tab: the app's ring shows it.

#include <QProxyStyle>

namespace velkan {

class ThemeStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Takes `base` over, as QProxyStyle does.
  explicit ThemeStyle(QStyle* base);
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Puts a ThemeStyle around the application's style, once, and again after another style has
// replaced it. Keeps the style sheet in effect.
void installThemeStyle();

}  // namespace velkan
