// The shared line icons: each one a picture of its own, drawn at any size, in a fixed colour or
// in a palette role that follows a change of the application's palette, and greyed when disabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <functional>
#include <vector>

#include "qt_app.h"
#include "widgets/line_icons.h"

namespace velkan {
namespace {

// The pixels an icon covers (at least half) at `side` pixels, and the colour of its most opaque one.
struct Drawn {
  int covered = 0;
  QColor ink;
  int opaquest = 0;  // the highest alpha
};

Drawn drawnAt(const QIcon& icon, int side, QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off) {
  const QImage image = icon.pixmap(QSize(side, side), 1.0, mode, state).toImage();
  Drawn out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      out.covered += c.alpha() >= 128;
      if (c.alpha() <= out.opaquest) continue;
      out.opaquest = c.alpha();
      out.ink = c.toRgb();
      out.ink.setAlpha(255);
    }
  return out;
}

TEST(LineIcons, EachIsAPictureOfItsOwnAtAnySize) {
  test::app();
  using Make = std::function<QIcon(const icons::Ink&)>;
  const std::vector<std::pair<const char*, Make>> set = {
      {"back", icons::back},
      {"chevronRight", icons::chevronRight},
      {"expandMore", icons::expandMore},
      {"expandLess", icons::expandLess},
      {"arrowUp", icons::arrowUp},
      {"arrowDown", icons::arrowDown},
      {"close", icons::close},
      {"plus", icons::plus},
      {"minus", icons::minus},
      {"check", icons::check},
      {"edit", icons::edit},
      {"moreVertical", icons::moreVertical},
      {"bin", icons::bin},
      {"filter", icons::filter},
      {"openInWindow", icons::openInWindow},
      {"keyboardHide", icons::keyboardHide},
      {"download", icons::download},
      {"exclamation", icons::exclamation},
      {"info", icons::info},
  };
  std::vector<QImage> pictures;
  for (const auto& [name, make] : set) {
    SCOPED_TRACE(name);
    const QIcon icon = make(QColor(Qt::black));
    for (const int side : {16, 24, 48}) {
      const Drawn d = drawnAt(icon, side);
      EXPECT_GE(d.covered, side / 2) << side;
      EXPECT_EQ(d.ink, QColor(Qt::black)) << side;
    }
    const QImage picture = icon.pixmap(QSize(24, 24), 1.0).toImage();
    for (std::size_t other = 0; other < pictures.size(); ++other)
      EXPECT_NE(picture, pictures[other]) << "the same picture as " << set[other].first;
    pictures.push_back(picture);
  }
  // The filter of a button that is on is filled.
  const QIcon filter = icons::filter(QColor(Qt::black));
  EXPECT_GT(drawnAt(filter, 24, QIcon::Normal, QIcon::On).covered, drawnAt(filter, 24).covered * 3 / 2);
}

TEST(LineIcons, PaletteRolesFollowTheApplicationsPalette) {
  test::app();
  const QPalette before = QApplication::palette();
  const QIcon icon = icons::plus();  // the button text colour
  QPalette red = before;
  red.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
  red.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
  QApplication::setPalette(red);
  EXPECT_EQ(drawnAt(icon, 24).ink, QColor(Qt::red));
  EXPECT_EQ(drawnAt(icon, 24, QIcon::Disabled).ink, QColor(Qt::gray));
  QPalette blue = before;
  blue.setColor(QPalette::Active, QPalette::ButtonText, Qt::blue);
  QApplication::setPalette(blue);
  EXPECT_EQ(drawnAt(icon, 24).ink, QColor(Qt::blue)) << "the same icon, drawn after the switch";
  QApplication::setPalette(before);

  // A fixed colour stays, fainter when disabled.
  const QIcon white = icons::close(Qt::white);
  EXPECT_EQ(drawnAt(white, 24).ink, QColor(Qt::white));
  EXPECT_EQ(drawnAt(white, 24).opaquest, 255);
  EXPECT_LT(drawnAt(white, 24, QIcon::Disabled).opaquest, 200);
}

}  // namespace
}  // namespace velkan
