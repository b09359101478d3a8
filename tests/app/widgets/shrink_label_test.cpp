/*
 * Checks that a label shrinks its font a pixel at a time from its full size until the text fits
 * its width. If the smallest size still does not fit, it elides the text. Its preferred width is
 * the text's width at full size.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "qt_app.h"
#include "widgets/shrink_label.h"

namespace velkan {
namespace {

TEST(ShrinkLabelTest, ShrinksAPixelAtATimeToFitAndElidesBelowTheSmallestSize) {
  test::app();
  QFont base;
  base.setPixelSize(12);
  const QString text = QStringLiteral("沪深300股指2612");
  const int full = QFontMetrics(base).horizontalAdvance(text);
  struct Case {
    const char* name;
    int width;
    int wantAtMost, wantAtLeast;
    bool elided;
  };
  const Case cases[] = {
      {"room to spare", full + 20, 12, 12, false},
      {"just fits", full, 12, 12, false},
      {"a little narrow", full * 85 / 100, 11, 9, false},
      {"far too narrow", full / 4, 8, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShrinkLabel label(text, 12);
    label.resize(c.width, 20);
    const int size = label.fittedPixelSize();
    EXPECT_LE(size, c.wantAtMost);
    EXPECT_GE(size, c.wantAtLeast);
    QFont f = base;
    f.setPixelSize(size);
    const QString shown = ShrinkLabel::fittedText(f, text, c.width);
    EXPECT_EQ(shown != text, c.elided) << shown.toStdString();
    EXPECT_LE(QFontMetrics(f).horizontalAdvance(shown), c.width);
    // The size chosen is the largest that fits: one pixel more would not.
    if (!c.elided && size < 12) {
      f.setPixelSize(size + 1);
      EXPECT_GT(QFontMetrics(f).horizontalAdvance(text), c.width);
    }
  }
}

TEST(ShrinkLabelTest, ReportsTheTextAtItsFullSizeAsItsPreferredSize) {
  test::app();
  ShrinkLabel label(QStringLiteral("12,345.5"), 14);
  QFont f = label.font();
  f.setPixelSize(14);
  EXPECT_EQ(label.sizeHint().width(), QFontMetrics(f).horizontalAdvance(QStringLiteral("12,345.5")));
  label.setText(QStringLiteral("1"));
  EXPECT_EQ(label.text(), QStringLiteral("1"));
  EXPECT_LT(label.sizeHint().width(), QFontMetrics(f).horizontalAdvance(QStringLiteral("12,345.5")));
  // A minimum width of 0 lets a layout narrow the label to any width, leaving the label to fit the
  // text.
  EXPECT_EQ(label.minimumSizeHint().width(), 0);
}

}  // namespace
}  // namespace velkan
