/*
 * Drives the home page inside a real Qt window. Each fixture test places a Navigator in a
 * margin-free window registered with setRootWindow, then pushes a HomePage at a chosen width. The
 * tests check the tab controller, the rail on wide windows and the bottom bar on narrow ones,
 * nested detail pages, plugged tab pages, logout and icon contrast in both themes. They also cover
 * keyboard use and choosing the current destination again. TearDown clears the root window,
 * Registry, deferred deletes and installed plugs, so no test sees another's state. Two standalone
 * tests check that FormContainer is a centred 480-wide card only on wide windows.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "contrast.h"
#include "controllers/theme_controller.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "pages/home/home_page.h"
#include "qt_app.h"
#include "user_input.h"
#include "widgets/focus_ring.h"
#include "widgets/form_container.h"
#include "widgets/nested_navigator.h"

namespace velkan {
namespace {

// Only a visible QLabel with exactly this text counts, so a page kept alive but hidden does not
// pass.
bool shows(QWidget* w, const QString& text) {
  for (QLabel* l : w->findChildren<QLabel*>())
    if (l->text() == text && l->isVisible()) return true;
  return false;
}

class HomePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    window_ = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window_.get());
    column->setContentsMargins(0, 0, 0, 0);
    nav_ = new Navigator;
    column->addWidget(nav_);
    setRootWindow(window_.get());
  }
  // Undoes SetUp in reverse: the root window is cleared before it is destroyed, then deferred
  // deletes run so no page outlives the test.
  void TearDown() override {
    setRootWindow(nullptr);
    window_.reset();
    Registry::reset();
    test::flushDeletes();
    PageGroupPlugs::installed().clear();  // what a test plugged in (and its captures) ends with it
  }
  // The width is set before the page is pushed and shown, so the first layout already picks rail
  // or bottom bar. The always-false condition just runs the event loop until the timeout.
  HomePage* open(int width) {
    window_->resize(width, 800);
    auto* home = new HomePage;
    nav_->push(home);
    window_->show();
    test::waitUntil([] { return false; }, 20);
    return home;
  }
  // Height stays 800 throughout; only the width decides the layout in these tests.
  void resize(int width) {
    window_->resize(width, 800);
    test::waitUntil([] { return false; }, 20);
  }

  std::unique_ptr<QWidget> window_;
  Navigator* nav_ = nullptr;
};

TEST_F(HomePageTest, TabsStartAtTheFirstAndOnlyTheSelectedPageExists) {
  ASSERT_EQ(homeTabs().size(), 5);
  const QStringList labels = {"智选", "行情", "交易", "策略", "我的"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(homeTabs()[i].label, labels[i]);

  HomePage* home = open(1280);
  EXPECT_EQ(home->controller()->index(), 0);
  EXPECT_TRUE(home->railButtons()[0]->isChecked());
  // A QPointer lets the test see the first tab's page deleted after switching, instead of holding
  // a dangling pointer.
  QPointer<QWidget> first = home->current();
  EXPECT_TRUE(shows(first, "智选"));

  test::press(home->railButtons()[1]);
  test::waitUntil([] { return false; }, 20);
  // Deferred deletes must run before the QPointer can become null.
  test::flushDeletes();
  EXPECT_TRUE(first.isNull()) << "the previous tab's page ends";
  EXPECT_TRUE(test::waitUntil([&] { return shows(home->current(), "行情"); }));
  test::press(home->railButtons()[0]);
  test::waitUntil([] { return false; }, 20);
  test::flushDeletes();
  EXPECT_TRUE(test::waitUntil([&] { return shows(home->current(), "智选"); }));
  // Going back to the first tab still leaves exactly one RootNestedNavigator, so returning does
  // not stack a second one.
  EXPECT_EQ(home->findChildren<RootNestedNavigator*>().size(), 1);
}

TEST_F(HomePageTest, RailOnWideWindowsBottomBarOnNarrowOnesAndTheTabStays) {
  HomePage* home = open(1280);
  test::press(home->railButtons()[2]);
  QPointer<QWidget> page = home->current();
  EXPECT_TRUE(home->rail()->isVisible());
  EXPECT_FALSE(home->bottomBar()->isVisible());
  EXPECT_TRUE(home->logoutButton()->isVisible());

  // Together with the resize to 1025 below, this pins the boundary: 1024 is narrow and 1025 is
  // wide.
  resize(1024);  // not wider than 1024: narrow
  EXPECT_FALSE(home->rail()->isVisible());
  EXPECT_TRUE(home->bottomBar()->isVisible());
  EXPECT_TRUE(home->barButtons()[2]->isChecked());
  // The very same page object survives the switch to the bottom bar, so the tab is kept rather
  // than rebuilt.
  EXPECT_EQ(home->current(), page.data());

  // A tab chosen on the bottom bar carries over to the rail after widening: rail button 4 is
  // checked and the index is 4.
  test::press(home->barButtons()[4]);
  resize(1025);
  EXPECT_TRUE(home->rail()->isVisible());
  EXPECT_TRUE(home->railButtons()[4]->isChecked());
  EXPECT_EQ(home->controller()->index(), 4);
}

TEST_F(HomePageTest, DetailPagesStayInTheTabAreaOnlyOnWideWindows) {
  HomePage* home = open(1280);
  // The nested navigator is either inside the current tab page or is that page itself, so both are
  // tried.
  auto* nested = home->current()->findChild<RootNestedNavigator*>();
  if (!nested) nested = qobject_cast<RootNestedNavigator*>(home->current());
  ASSERT_NE(nested, nullptr);
  ASSERT_NE(nested->nested(), nullptr);
  auto* detail = new Page;
  to(nested->child(), detail);
  EXPECT_EQ(nested->nested()->navigator()->top(), detail);
  EXPECT_EQ(nav_->top(), home) << "the rail stays";
  EXPECT_TRUE(home->rail()->isVisible());

  // At 800 wide nested() becomes null. A detail page then goes onto the outer navigator and covers
  // the whole home page, bottom bar included.
  resize(800);
  EXPECT_EQ(nested->nested(), nullptr);
  auto* cover = new Page;
  to(nested->child(), cover);
  EXPECT_EQ(nav_->top(), cover) << "a narrow window's detail covers the bottom bar";
  EXPECT_FALSE(home->bottomBar()->isVisible());
}

TEST_F(HomePageTest, RebuiltHomeKeepsItsTabAndRegistersSharedControllersOnce) {
  int registrations = 0;
  // Counts how often the shared-controller hook runs. Two HomePages get built here, yet the count
  // must stay at 1.
  PageGroupPlugs::installed().sharedController([&] { ++registrations; });
  HomePage* home = open(1280);
  test::press(home->railButtons()[3]);
  nav_->replaceAll(new HomePage);  // what a rebuild of the root page does
  // The replaced HomePage has to be deleted before the new top is read.
  test::flushDeletes();
  auto* again = qobject_cast<HomePage*>(nav_->top());
  ASSERT_NE(again, nullptr);
  // The rebuilt page opens on tab 3, the one chosen on the page it replaced.
  EXPECT_EQ(again->controller()->index(), 3);
  EXPECT_EQ(registrations, 1);
}

TEST_F(HomePageTest, APluggedTabPageReplacesItsPlaceholder) {
  // Only the Trade tab is plugged; TearDown clears it, together with the lambda.
  PageGroupPlugs::installed().homeTab(HomeTab::Trade, [] {
    auto* page = new Page;
    page->setObjectName("pluggedTradePage");
    return page;
  });
  HomePage* home = open(1280);
  // The first tab still shows its own placeholder title.
  EXPECT_TRUE(shows(home->current(), "智选"));
  test::press(home->railButtons()[2]);
  EXPECT_EQ(home->current()->objectName(), "pluggedTradePage");
  test::press(home->railButtons()[3]);
  EXPECT_TRUE(test::waitUntil([&] { return shows(home->current(), "策略"); })) << "unplugged tabs keep their title";
}

TEST_F(HomePageTest, LogoutCancelledDoesNothing) {
  HomePage* home = open(1280);
  test::press(home->logoutButton());
  ASSERT_EQ(Overlay::open().size(), 1);
  // Found before the press: the dialog and its buttons go while the press's event loop runs.
  QPushButton* cancel = nullptr;
  for (QPushButton* b : Overlay::open()[0]->findChildren<QPushButton*>())
    if (b->text() == "取消") cancel = b;
  ASSERT_NE(cancel, nullptr);
  test::press(cancel);
  // After Cancel the overlay is gone and the home page is still on top, so nothing was logged out.
  test::waitUntil([] { return false; }, 30);
  EXPECT_TRUE(Overlay::open().isEmpty());
  EXPECT_EQ(nav_->top(), home);
}

// The destinations' icons and the logout's read on the rail, the chosen one on its pill, in both
// themes and as soon as the theme changes under them; so do the bottom bar's on a narrow window.
TEST_F(HomePageTest, TheIconsFollowTheThemeAndReadOnTheirBar) {
  applyThemeMode(ThemeMode::Light);
  HomePage* home = open(1280);
  test::processPending();
  // Each case pairs a width with the HomePage member that returns the bar shown at that width,
  // plus the buttons to check on it.
  struct Bar {
    const char* name;
    int width;
    QWidget* (HomePage::*widget)() const;
    QList<QAbstractButton*> buttons;
  };
  QList<QAbstractButton*> railButtons = home->railButtons();
  // The logout button sits on the rail, so it is checked with the rail's destinations.
  railButtons << home->logoutButton();
  const Bar bars[] = {{"rail", 1280, &HomePage::rail, railButtons},
                      {"bottom bar", 800, &HomePage::bottomBar, home->barButtons()}};
  for (const Bar& bar : bars) {
    resize(bar.width);
    QWidget* shown = (home->*bar.widget)();
    ASSERT_TRUE(test::waitUntil([&] { return shown->isVisible(); })) << bar.name;
    // Dark first, then back to Light, so both a change away from the starting theme and the return
    // are checked on an already built page.
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
      SCOPED_TRACE(std::string(bar.name) + (mode == ThemeMode::Dark ? ", to dark" : ", back to light"));
      applyThemeMode(mode);
      test::processPending();
      const QImage image = shown->grab().toImage();
      for (QAbstractButton* button : bar.buttons) {
        // The icon stands above the label: the button's upper half holds the icon alone, on the
        // colour that its top edge shows (the rail, or the chosen destination's pill).
        const QRect area = button->geometry();
        // The button's geometry is used directly as coordinates in the grabbed bar image.
        const QRect icon(area.topLeft(), QSize(area.width(), area.height() / 2));
        // One pixel below the top edge at the horizontal centre gives the colour behind the icon.
        const QColor background = image.pixelColor(area.center().x(), area.top() + 1);
        // Whatever icon pixel contrasts most with that background must reach at least 3.0.
        EXPECT_GE(test::strongestContrast(image, icon, background), 3.0)
            << button->text().toStdString() << (button->isChecked() ? " (chosen)" : "");
      }
    }
  }
  // Restores the light theme so later tests start from the same theme.
  applyThemeMode(ThemeMode::Light);
}

// The rail from the keyboard: Tab reaches its destinations in order, the one with the focus is
// marked on the rail, and Space opens its tab.
TEST_F(HomePageTest, TheRailWorksFromTheKeyboard) {
  applyThemeMode(ThemeMode::Light);
  // Keyboard focus marking is switched on before the page is built.
  showKeyboardFocus();
  HomePage* home = open(1280);
  window_->activateWindow();
  // Key events only reach an active window, so activation is awaited before any Tab press.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // The rail's Base colour is the bare background against which the focus mark is measured.
  const QColor rail = home->rail()->palette().color(QPalette::Base);
  for (const int tab : {1, 3}) {
    QAbstractButton* destination = home->railButtons()[tab];
    SCOPED_TRACE(destination->text().toStdString());
    ASSERT_TRUE(test::tabTo(destination));
    test::processPending();
    const QImage image = destination->grab().toImage();
    // The destination's edge, which the rail shows bare while it has no focus.
    const QRect edge(0, 0, 4, image.height());
    // The leftmost 4 pixels must contrast by at least 3.0 with the rail colour, or the focus is
    // not visible.
    EXPECT_GE(test::strongestContrast(image, edge, rail), 3.0) << "the focus shows";
    test::keyToFocus(Qt::Key_Space);
    // Space on the focused destination switches the controller to that tab.
    EXPECT_EQ(home->controller()->index(), tab);
  }
}

// The current destination chosen again, by a click or by Space, stays marked as the current one,
// on the rail and on the bottom bar, and its page stays as it was.
TEST_F(HomePageTest, TheCurrentDestinationChosenAgainStaysMarked) {
  showKeyboardFocus();
  struct Bar {
    const char* name;
    int width;
    QList<QAbstractButton*> (HomePage::*buttons)() const;
  };
  const Bar bars[] = {{"the rail", 1280, &HomePage::railButtons}, {"the bottom bar", 800, &HomePage::barButtons}};
  struct Way {
    const char* how;
    void (*choose)(QAbstractButton*);
  };
  // ASSERT_TRUE works here because the lambda returns void; a failed tabTo ends only this lambda.
  const auto space = [](QAbstractButton* b) {
    ASSERT_TRUE(test::tabTo(b));
    test::keyToFocus(Qt::Key_Space);
  };
  // Neither lambda captures anything, so both convert to the plain function pointer in Way.
  const Way ways[] = {{"a click", [](QAbstractButton* b) { test::press(b); }}, {"Space", space}};
  HomePage* home = open(1280);
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  for (const Bar& bar : bars) {
    SCOPED_TRACE(bar.name);
    resize(bar.width);
    for (const Way& way : ways) {
      SCOPED_TRACE(way.how);
      // Destination 2 is pressed first to make it current; the chosen way then selects it a second
      // time.
      QAbstractButton* current = (home->*bar.buttons)()[2];
      test::press(current);
      ASSERT_EQ(home->controller()->index(), 2);
      // A QPointer shows whether the page was replaced or deleted by the second selection.
      QPointer<QWidget> page = home->current();
      way.choose(current);
      test::processPending();
      EXPECT_EQ(home->controller()->index(), 2);
      EXPECT_TRUE(current->isChecked()) << "the current destination lost its mark";
      for (QAbstractButton* other : (home->*bar.buttons)())
        if (other != current) EXPECT_FALSE(other->isChecked()) << other->text().toStdString();
      EXPECT_EQ(home->current(), page.data()) << "the page started over";
    }
  }
}

TEST(FormContainerTest, CardOnWideWindowsPlainColumnOnNarrowOnes) {
  test::app();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* form = new FormContainer({new QLabel("a"), new QLabel("b")});
  column->addWidget(form);
  window.resize(1280, 800);
  window.show();
  // The wait stops as soon as layout settles. The EXPECTs that follow report the failure if it
  // never does.
  test::waitUntil([&] { return form->isCard() && form->frame()->width() == 480; });
  EXPECT_TRUE(form->isCard());
  EXPECT_EQ(form->frame()->width(), 480);
  window.resize(700, 800);
  test::waitUntil([&] { return !form->isCard() && form->frame()->width() > 480; });
  EXPECT_FALSE(form->isCard());
  EXPECT_GT(form->frame()->width(), 480);
}

// A row that wraps inside the 480-wide card must not take its height from the inputs.
TEST(FormContainerTest, WrappingRowInTheCardLeavesTheInputsTheirHeight) {
  test::app();
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  column->addWidget(page);
  auto* input = new QLineEdit;
  // The text is repeated six times so the label is sure to wrap inside the 480-wide card.
  auto* wrapping = new QLabel(QString("很长的一行文字，").repeated(6));
  wrapping->setWordWrap(true);
  auto* form = new FormContainer({input, wrapping, new QLineEdit});
  titledScrollPage(page, "t", form);
  // Laid out once the form follows the width and the rows have their heights; under load that
  // takes longer than any fixed wait would allow.
  auto laidOut = [&](int width) {
    return form->isCard() == (width > 1024) && input->height() == input->sizeHint().height() &&
           wrapping->height() >= wrapping->heightForWidth(wrapping->width());
  };
  // Narrow, then wide, then narrow again, so both transitions are checked with the wrapped row
  // present.
  for (int width : {700, 1400, 700}) {
    window.resize(width, 800);
    // The window is shown only on the first round; later rounds just resize it.
    if (!window.isVisible()) window.show();
    test::waitUntil([&] { return laidOut(width); });
    EXPECT_EQ(input->height(), input->sizeHint().height()) << width;
    EXPECT_GE(wrapping->height(), wrapping->heightForWidth(wrapping->width())) << width;
  }
  EXPECT_FALSE(form->isCard());
  window.resize(1400, 800);
  // The last wide round also waits until the card is 480 wide and centred within one pixel,
  // matching the expectations below.
  test::waitUntil([&] {
    return laidOut(1400) && form->frame()->width() == 480 &&
           std::abs(form->frame()->geometry().center().x() - form->width() / 2) <= 1;
  });
  const QRect card = form->frame()->geometry();
  EXPECT_EQ(card.width(), 480);
  EXPECT_NEAR(card.center().x(), form->width() / 2, 1) << "the card is centred";
}

}  // namespace
}  // namespace velkan
