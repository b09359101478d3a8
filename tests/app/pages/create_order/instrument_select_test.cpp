// The instrument picker of the order form as each theme draws it, without a gateway: the 搜索
// button beside the field is read on its own colour.
#include <gtest/gtest.h>

#include <QToolButton>
#include <QVBoxLayout>

#include "contrast.h"
#include "controllers/theme_controller.h"
#include "pages/create_order/instrument_select.h"
#include "qt_app.h"
#include "sandbox.h"

namespace velkan::create_order_test {
namespace {

// The button's text stands out from the button's own fill in both themes, and at once when the
// theme changes while the picker is shown, to dark and back.
TEST(InstrumentSelectLook, TheSearchButtonsTextReadsOnItsFill) {
  test::Sandbox sandbox(true);
  applyThemeMode(ThemeMode::Light);
  auto* column = new QVBoxLayout(sandbox.root());
  auto* select = new InstrumentSelect(std::nullopt, {});
  column->addWidget(select);
  column->addStretch();
  test::showExposed(sandbox.root());
  QToolButton* search = select->searchButton();
  ASSERT_EQ(search->text(), QStringLiteral("搜索"));
  for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
    SCOPED_TRACE(mode == ThemeMode::Dark ? "to dark" : "back to light");
    applyThemeMode(mode);
    test::processPending();
    const QImage image = search->grab().toImage();
    // Inside the rounded corners: the fill at the left end, beside the text.
    const QRect inside = image.rect().adjusted(4, 4, -4, -4);
    const QColor fill = image.pixelColor(inside.left(), image.height() / 2);
    EXPECT_EQ(fill, themePalette(mode == ThemeMode::Dark).color(QPalette::Highlight)) << "on the highlight colour";
    EXPECT_GE(test::strongestContrast(image, inside, fill), 4.5);
  }
  sandbox.closeWindows();
  applyThemeMode(ThemeMode::Light);
}

}  // namespace
}  // namespace velkan::create_order_test
