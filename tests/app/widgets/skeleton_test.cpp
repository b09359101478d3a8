/*
 * Tests a cover laid over a view while its data loads. For each visible label it draws a bar
 * matching the text's width and alignment, and for a button a shape filling its contents rect; it
 * also takes the clicks meant for the view. A failed load swaps the bars for a notice label
 * carrying the failure text. Starting to load again clears the failure, and ending loading gives
 * the view its input back. Shapes come in the layout's order, which the indices below rely on.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "qt_app.h"
#include "widgets/skeleton.h"

namespace velkan {
namespace {

TEST(SkeletonTest, DrawsBarsWhereTheTextsAreAndKeepsTapsAwayWhileLoading) {
  test::app();
  auto* view = new QWidget;
  auto* column = new QVBoxLayout(view);
  auto* left = new QLabel(QStringLiteral("今日盈亏"));
  auto* right = new QLabel;  // no data yet: still a bar
  right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* hidden = new QLabel(QStringLiteral("hidden"));
  hidden->hide();
  auto* button = new QPushButton(QStringLiteral("刷新"));
  column->addWidget(left);
  column->addWidget(right);
  column->addWidget(hidden);
  column->addWidget(button);
  Skeleton skeleton(view);
  skeleton.resize(300, 200);
  skeleton.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&skeleton));

  EXPECT_FALSE(skeleton.loading());
  skeleton.setLoading(true);
  const QList<QRect> shapes = skeleton.shapes();
  ASSERT_EQ(shapes.size(), 3);  // two labels and the button; the hidden label has none
  const QRect leftArea(left->mapTo(&skeleton, QPoint()), left->size());
  const QRect rightArea(right->mapTo(&skeleton, QPoint()), right->size());
  // A button's shape is its whole contents rect, unlike a label's bar, which covers only the text.
  const QRect buttonArea(button->mapTo(&skeleton, button->contentsRect().topLeft()), button->contentsRect().size());
  EXPECT_TRUE(leftArea.contains(shapes[0]));
  EXPECT_EQ(shapes[0].left(), left->mapTo(&skeleton, left->contentsRect().topLeft()).x());
  EXPECT_LT(shapes[0].width(), leftArea.width());  // as wide as the text
  EXPECT_TRUE(rightArea.contains(shapes[1]));
  // A right-aligned label's bar ends at the last pixel of its contents rect. right() is left plus
  // width minus one, hence the minus one.
  EXPECT_EQ(shapes[1].right(),
            right->mapTo(&skeleton, right->contentsRect().topLeft()).x() + right->contentsRect().width() - 1);
  EXPECT_EQ(shapes[2], buttonArea);

  // The cover takes the click; the view's button gets it again once loaded.
  QSignalSpy clicks(button, &QPushButton::clicked);
  const QPoint centre = button->mapTo(&skeleton, button->rect().center());
  // The click goes to whatever child sits at the button's centre, which is the cover while
  // loading, in that child's own coordinates.
  QTest::mouseClick(skeleton.childAt(centre), Qt::LeftButton, {}, skeleton.childAt(centre)->mapFrom(&skeleton, centre));
  EXPECT_EQ(clicks.count(), 0);
  skeleton.setLoading(false);
  // Once loading ends, nothing covers the button.
  EXPECT_EQ(skeleton.childAt(centre), button);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(SkeletonTest, AViewThatIsOneLabelIsOneBar) {
  test::app();
  auto* label = new QLabel(QStringLiteral("委托成交"));
  Skeleton skeleton(label);
  skeleton.resize(300, 30);
  skeleton.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&skeleton));
  skeleton.setLoading(true);
  const QList<QRect> shapes = skeleton.shapes();
  ASSERT_EQ(shapes.size(), 1);
  EXPECT_TRUE(QRect(label->mapTo(&skeleton, QPoint()), label->size()).contains(shapes[0]));
}

// Data whose load failed is not on its way: the view is covered by the failure's text, with no
// placeholder shapes, until loading starts again or the data came.
TEST(SkeletonTest, AFailedLoadSaysSoInPlaceOfTheView) {
  test::app();
  auto* view = new QWidget;
  auto* column = new QVBoxLayout(view);
  auto* figure = new QLabel(QStringLiteral("1,280.75"));
  column->addWidget(figure);
  Skeleton skeleton(view);
  QPalette theme = skeleton.palette();
  theme.setColor(QPalette::PlaceholderText, QColor(0x65, 0x6B, 0x71));  // the light theme's hint
  skeleton.setPalette(theme);
  skeleton.resize(300, 120);
  skeleton.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&skeleton));
  const QColor page = skeleton.palette().color(QPalette::Window);
  const QColor hint = skeleton.palette().color(QPalette::PlaceholderText);
  // The notice is looked up as a child of the skeleton by its object name.
  const auto notice = [&] { return skeleton.findChild<QLabel*>(QStringLiteral("skeletonNotice")); };
  // Scans every pixel of a fresh grab for an exact colour match and returns true on the first hit.
  const auto drawsIn = [&](const QColor& colour) {
    const QImage image = skeleton.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
  };
  skeleton.setLoading(true);
  skeleton.setFailed(QStringLiteral("数据加载失败"));
  // A failure ends loading at once.
  EXPECT_FALSE(skeleton.loading());
  EXPECT_TRUE(skeleton.failed());
  ASSERT_NE(notice(), nullptr);
  EXPECT_TRUE(notice()->isVisible());
  EXPECT_EQ(notice()->text(), QStringLiteral("数据加载失败"));
  EXPECT_NE(skeleton.childAt(figure->mapTo(&skeleton, figure->rect().center())), figure) << "the view shows";
  EXPECT_TRUE(drawsIn(hint)) << "the text is not drawn in the hint colour";
  // The page colour must differ from the hint, or the pixel match above could come from the
  // background.
  EXPECT_NE(page, hint);
  // Starting to load again is what clears a failure. The data's arrival, setLoading(false), then
  // uncovers the view.
  skeleton.setLoading(true);
  EXPECT_FALSE(skeleton.failed());
  EXPECT_FALSE(notice()->isVisible());
  skeleton.setLoading(false);
  EXPECT_EQ(skeleton.childAt(figure->mapTo(&skeleton, figure->rect().center())), figure);
}

}  // namespace
}  // namespace velkan
