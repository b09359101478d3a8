// The row of the documents a form asks the user to accept, from the keyboard: after its box, Tab
// comes to each document's link in turn, the link shows that it has the focus, Return, Enter and
// Space open the document as a tap does, and back from it the focus is on the link again. The box
// stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "framework/page.h"
#include "pages/agreement/agreement_page.h"
#include "pages/agreement/agreement_row.h"
#include "qt_app.h"
#include "sandbox.h"
#include "user_input.h"
#include "widgets/focus_ring.h"

namespace velkan {
namespace {

TEST(AgreementRowTest, EachLinkIsAStopThatOpensItsDocumentFromTheKeyboard) {
  Rx<bool> agreed(false);  // outlives the row that watches it
  test::Sandbox sandbox(true);
  setLegalBaseUrl({});
  showKeyboardFocus();
  QWidget* window = sandbox.root();
  auto* column = new QVBoxLayout(window);
  auto* nav = new Navigator;
  column->addWidget(nav);
  auto* form = new Page;
  auto* rows = new QVBoxLayout(form);
  auto* before = new QLineEdit;
  auto* row = new AgreementRow(agreed);
  auto* after = new QPushButton(QStringLiteral("登录"));
  for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(row), static_cast<QWidget*>(after)})
    rows->addWidget(w);
  nav->push(form);
  window->resize(480, 300);
  test::showExposed(window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  const auto focused = [] { return QApplication::focusWidget(); };

  struct Open {
    int link;  // counted from the first
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString title;
  };
  const Open opens[] = {{0, Qt::Key_Return, {}, "Orbenta用户服务协议"},
                        {1, Qt::Key_Space, {}, "隐私政策"},
                        {2, Qt::Key_Enter, Qt::KeypadModifier, "免责声明"}};
  for (const Open& open : opens) {
    SCOPED_TRACE(open.title.toStdString());
    ASSERT_TRUE(test::tabTo(row->checkBox()));
    for (int i = 0; i <= open.link; ++i) test::keyToFocus(Qt::Key_Tab);
    QWidget* link = focused();
    ASSERT_TRUE(link && row->isAncestorOf(link) && link != row->checkBox())
        << "Tab went past the links to " << (link ? link->metaObject()->className() : "nothing");
    EXPECT_NE(focusRingOf(link), nullptr) << "the link shows no focus";
    test::keyToFocus(open.key, open.modifiers);
    auto* page = qobject_cast<AgreementPage*>(nav->top());
    ASSERT_NE(page, nullptr) << "nothing opened";
    EXPECT_EQ(page->title(), open.title);
    nav->pop();
    EXPECT_TRUE(test::waitUntil([&] { return focused() == link; })) << "the focus is not back on the link";
  }
  EXPECT_FALSE(agreed()) << "the keys on the links ticked the box";
  ASSERT_TRUE(test::tabTo(row->checkBox()));
  for (int i = 0; i < 4; ++i) test::keyToFocus(Qt::Key_Tab);
  EXPECT_EQ(focused(), after) << "after the last link Tab goes on to the form";
}

}  // namespace
}  // namespace velkan
