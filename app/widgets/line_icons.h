#pragma once
// The line icons that pages of several groups share, drawn from paths in a 24 by 24 box with a
// round-capped pen 2 wide: sharp at any size and pixel ratio, and never dependent on a font that
// may lack a symbol. An icon given a palette role looks the colour up each time it is drawn, so
// it follows a switch between light and dark; a disabled button shows it in the role's disabled
// colour.
//
//   back->setIcon(icons::back());                                  // the button text colour
//   add->setIcon(icons::plus(QPalette::Highlight));                // a flat button's accent
//   close->setIcon(icons::close(Qt::white));                       // on a coloured toast
//   row->addWidget(new IconLabel(icons::chevronRight(QPalette::PlaceholderText), 18));

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QWidget>
#include <functional>
#include <variant>

class QPainter;

namespace velkan::icons {

// What an icon is drawn in: a role of the application's palette, or a fixed colour.
class Ink {
 public:
  Ink(QPalette::ColorRole role = QPalette::ButtonText) : ink_(role) {}
  Ink(const QColor& color) : ink_(color) {}
  Ink(Qt::GlobalColor color) : ink_(QColor(color)) {}
  QColor color(QIcon::Mode mode) const;

 private:
  std::variant<QPalette::ColorRole, QColor> ink_;
};

// An icon of its own: `draw` paints in the 24 by 24 box, with the pen above set, given the ink's
// colour of the moment and whether its button is on.
using Drawing = std::function<void(QPainter& p, const QColor& color, QIcon::State state)>;
QIcon drawn(const Ink& ink, Drawing draw);

QIcon back(const Ink& ink = {});          // a chevron to the left
QIcon chevronRight(const Ink& ink = {});  // a chevron to the right: the row opens a page
QIcon expandMore(const Ink& ink = {});    // a chevron down
QIcon expandLess(const Ink& ink = {});    // a chevron up
QIcon arrowUp(const Ink& ink = {});       // a sort that rises
QIcon arrowDown(const Ink& ink = {});     // a sort that falls
QIcon close(const Ink& ink = {});         // a cross
QIcon plus(const Ink& ink = {});
QIcon minus(const Ink& ink = {});
QIcon check(const Ink& ink = {});
QIcon edit(const Ink& ink = {});          // a pencil
QIcon moreVertical(const Ink& ink = {});  // three dots over each other
QIcon bin(const Ink& ink = {});
QIcon filter(const Ink& ink = {});        // a funnel, filled while its button is on
QIcon openInWindow(const Ink& ink = {});  // a window with an arrow leaving it
QIcon keyboardHide(const Ink& ink = {});  // a keyboard over a chevron down
QIcon download(const Ink& ink = {});      // an arrow down into a tray: imports
QIcon exclamation(const Ink& ink = {});   // "!" of warnings and errors
QIcon info(const Ink& ink = {});          // "i" of information

}  // namespace velkan::icons

namespace velkan {

// An icon where a label would stand, `size` pixels square; drawn again when the palette changes.
class IconLabel : public QWidget {
  Q_OBJECT
 public:
  IconLabel(const QIcon& icon, int size, QWidget* parent = nullptr);
  const QIcon& icon() const { return icon_; }
  void setIcon(const QIcon& icon);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QIcon icon_;
  int size_;
};

}  // namespace velkan
