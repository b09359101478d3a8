// A tab's navigation area across the width limit: the pages opened from it move between its frame
// (wide) and the window's navigator (narrow) with their state, in their order.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "framework/page.h"
#include "qt_app.h"
#include "widgets/nested_navigator.h"

namespace velkan {
namespace {

// A page with a field the user types into.
QWidget* formPage(const QString& name) {
  auto* page = new Page;
  page->setObjectName(name);
  auto* column = new QVBoxLayout(page);
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("field"));
  column->addWidget(field);
  return page;
}

QString typed(QWidget* page) { return page->findChild<QLineEdit*>(QStringLiteral("field"))->text(); }

class NestedNavigatorTest : public ::testing::Test {
 protected:
  // The window with its navigator, whose first page holds the tab's area.
  void SetUp() override {
    test::app();
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    column->setContentsMargins(0, 0, 0, 0);
    root_ = new Navigator;
    column->addWidget(root_);
    auto* home = new Page;
    auto* homeColumn = new QVBoxLayout(home);
    tabPage_ = new QLabel(QStringLiteral("tab"));
    area_ = new RootNestedNavigator(tabPage_);
    homeColumn->addWidget(area_);
    root_->push(home);
    resize(1400);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    test::flushDeletes();
  }
  void resize(int width) {
    window_->resize(width, 900);
    test::processPending();
  }
  std::vector<QWidget*> pagesOf(Navigator* nav, int from) const {
    std::vector<QWidget*> out;
    for (int i = from; i < nav->depth(); ++i) out.push_back(nav->widget(i));
    return out;
  }

  std::unique_ptr<QWidget> window_;
  Navigator* root_ = nullptr;
  QLabel* tabPage_ = nullptr;
  RootNestedNavigator* area_ = nullptr;
};

TEST_F(NestedNavigatorTest, PagesOpenedFromTheAreaMoveWithTheLayoutAndKeepWhatWasTyped) {
  ASSERT_TRUE(area_->nested());
  // Opened wide: a detail page from the tab, an editor from the detail page, and a picture over
  // the whole window on purpose.
  QWidget* detail = formPage(QStringLiteral("detail"));
  to(tabPage_, detail);
  QWidget* editor = formPage(QStringLiteral("editor"));
  bool popped = false;
  to(detail, editor, [&](const QVariant&) { popped = true; });
  QWidget* picture = new QLabel(QStringLiteral("picture"));
  toRoot(editor, picture);
  editor->findChild<QLineEdit*>()->setText(QStringLiteral("趋势 A"));
  const std::vector<QPointer<QWidget>> alive{detail, editor, picture};

  resize(800);  // narrow: over the whole window, under the picture
  for (const auto& page : alive) ASSERT_FALSE(page.isNull());
  ASSERT_FALSE(area_->nested());
  EXPECT_EQ(pagesOf(root_, 1), (std::vector<QWidget*>{detail, editor, picture}));
  EXPECT_EQ(root_->top(), picture);
  EXPECT_EQ(typed(editor), QStringLiteral("趋势 A"));

  resize(1400);  // wide again: back in the frame, in their order; the picture stays over all
  ASSERT_TRUE(area_->nested());
  EXPECT_EQ(pagesOf(area_->nested()->navigator(), 0), (std::vector<QWidget*>{tabPage_, detail, editor}));
  EXPECT_EQ(pagesOf(root_, 1), std::vector<QWidget*>{picture});
  for (const auto& page : alive) ASSERT_FALSE(page.isNull());
  EXPECT_EQ(typed(editor), QStringLiteral("趋势 A"));

  // Each page still goes back where it came from.
  root_->pop();
  EXPECT_TRUE(editor->isVisible());
  pop(editor);
  EXPECT_TRUE(popped);
  EXPECT_EQ(area_->nested()->navigator()->top(), detail);
}

TEST_F(NestedNavigatorTest, PagesOpenedWhileNarrowMoveIntoTheFrameWhenWide) {
  resize(800);
  QPointer<QWidget> detail = formPage(QStringLiteral("detail"));
  to(tabPage_, detail);
  detail->findChild<QLineEdit*>()->setText(QStringLiteral("3"));
  EXPECT_EQ(root_->top(), detail);
  resize(1400);
  ASSERT_FALSE(detail.isNull());
  ASSERT_TRUE(area_->nested());
  EXPECT_EQ(area_->nested()->navigator()->top(), detail);
  EXPECT_EQ(root_->depth(), 1);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_EQ(typed(detail), QStringLiteral("3"));
}

// A page stays its area's when the view it was opened from goes (a list row that a refresh
// rebuilt): it moves with the layout all the same, whichever layout it was opened in.
TEST_F(NestedNavigatorTest, PagesStayTheAreasWhenTheViewThatOpenedThemGoes) {
  for (const int openedAt : {800, 1400}) {
    SCOPED_TRACE(openedAt);
    resize(openedAt);
    auto* row = new QWidget(tabPage_);
    QPointer<QWidget> detail = formPage(QStringLiteral("detail"));
    to(row, detail);
    QPointer<QWidget> editor = formPage(QStringLiteral("editor"));
    to(detail, editor);
    editor->findChild<QLineEdit*>()->setText(QStringLiteral("5"));
    delete row;

    for (const int width : {800, 1400, 800, 1400}) resize(width);
    ASSERT_FALSE(detail.isNull());
    ASSERT_FALSE(editor.isNull());
    ASSERT_TRUE(area_->nested());
    EXPECT_EQ(pagesOf(area_->nested()->navigator(), 0), (std::vector<QWidget*>{tabPage_, detail, editor}));
    EXPECT_EQ(root_->depth(), 1) << "nothing left over the whole window";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(typed(editor), QStringLiteral("5"));
    area_->nested()->navigator()->pop();
    area_->nested()->navigator()->pop();
    test::flushDeletes();
  }
}

}  // namespace
}  // namespace velkan
