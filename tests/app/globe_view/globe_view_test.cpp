#include "globe_view/globe_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStackedWidget>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

#include "qt_app.h"

namespace velkan {
namespace {

using namespace std::chrono_literals;
using globe::SpherePoint;

constexpr double kPi = std::numbers::pi;
constexpr std::chrono::nanoseconds kFrame{16'666'667};  // one 60 Hz frame

QPixmap solid(const QColor& color, QSize size = {40, 20}) {
  QPixmap picture(size);
  picture.fill(color);
  return picture;
}

// The turn about the vertical axis between two positions of a point.
double turnAboutY(const SpherePoint& before, const SpherePoint& after) {
  return std::remainder(std::atan2(after.x, after.z) - std::atan2(before.x, before.z), 2 * kPi);
}

class GlobeViewTest : public ::testing::Test {
 protected:
  GlobeViewTest() {
    globe->setClock([this] { return now; });
    globe->resize(400, 400);
  }

  void setChips(int n, const QColor& color = Qt::white) {
    globe->setChildren(QList<GlobeChild>(n, {solid(color), {}}));
  }

  // Every point as `before` turned by (a, b).
  void expectTurnedFrom(std::vector<SpherePoint> before, double a, double b) {
    globe::rotate(before, a, b, globe->radius(), {globe->params().minOpacity, globe->params().maxOpacity});
    ASSERT_EQ(globe->points().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_NEAR(globe->points()[i].x, before[i].x, 1e-6) << i;
      EXPECT_NEAR(globe->points()[i].y, before[i].y, 1e-6) << i;
      EXPECT_NEAR(globe->points()[i].z, before[i].z, 1e-6) << i;
    }
  }

  // Moves the clock on and waits for the frame timer to turn the globe by that time.
  void advance(std::chrono::nanoseconds dt) {
    const SpherePoint before = globe->points().at(0);
    now += dt;
    ASSERT_TRUE(test::waitUntil([&] {
      const SpherePoint& p = globe->points().at(0);
      return p.x != before.x || p.y != before.y || p.z != before.z;
    })) << "no frame turned the globe";
  }

  void mouse(QEvent::Type type, QPointF pos) {
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, pos, globe->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(globe.get(), &event);
  }
  void click(QPointF pos) {
    mouse(QEvent::MouseButtonPress, pos);
    mouse(QEvent::MouseButtonRelease, pos);
  }

  QApplication& app_ = test::app();
  std::chrono::nanoseconds now = 5s;
  std::unique_ptr<GlobeView> globe = std::make_unique<GlobeView>();
};

TEST_F(GlobeViewTest, TurnsByItselfByTheTimeThatPassed) {
  setChips(32);
  globe->show();
  ASSERT_EQ(globe->radius(), 400);
  EXPECT_TRUE(globe->isTurning());
  EXPECT_TRUE(globe->frameTimerActive());
  const double d = std::sqrt(0.5);

  auto before = globe->points();
  advance(kFrame);
  expectTurnedFrom(before, 0.002 * d, 0.002 * d);

  before = globe->points();
  advance(2 * kFrame);  // a late frame turns as far as two
  expectTurnedFrom(before, 0.004 * d, 0.004 * d);
}

// The slow turn draws a frame once its fastest picture has moved 2.5 device pixels, not at every
// refresh of the display; the turn itself follows the time that passed, so it looks as fast.
TEST_F(GlobeViewTest, DrawsAsOftenAsItsPicturesMove) {
  struct Case {
    const char* name;
    int side;
    std::function<void()> then;
    std::chrono::milliseconds interval;
  };
  const Case cases[] = {
      // 0.12 rad/s moves the front of a 400 px disc 24 px/s: a frame per 104 ms, at most 83.
      {"the page's globe", 400, [] {}, GlobeView::kSlowestFrameInterval},
      {"a globe three times as wide", 1200, [] {}, 35ms},  // 72 px/s
      {"turning on along a drag ten times as long", 400,
       [this] {
         mouse(QEvent::MouseButtonPress, {200, 200});
         mouse(QEvent::MouseMove, {200, 230});
         mouse(QEvent::MouseMove, {200, 240});
         now += 200ms;
         mouse(QEvent::MouseButtonRelease, {200, 240});
       },
       GlobeView::kFrameInterval},
      {"a fling", 400,
       [this] {
         mouse(QEvent::MouseButtonPress, {100, 200});
         for (int i = 1; i <= 5; ++i) {
           now += 10ms;
           mouse(QEvent::MouseMove, {100.0 + 20 * i, 200});
         }
         mouse(QEvent::MouseButtonRelease, {200, 200});
       },
       GlobeView::kFrameInterval},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    globe = std::make_unique<GlobeView>();
    globe->setClock([this] { return now; });
    globe->resize(c.side, c.side);
    setChips(32);
    globe->show();
    c.then();
    EXPECT_TRUE(globe->frameTimerActive());
    EXPECT_EQ(globe->frameInterval(), c.interval);
  }
}

TEST_F(GlobeViewTest, DragTurnsTheGlobeAndARestingReleaseTurnsOnThatWay) {
  setChips(32);
  globe->show();
  const auto start = globe->points();

  mouse(QEvent::MouseButtonPress, {200, 200});
  EXPECT_FALSE(globe->isTurning());
  EXPECT_FALSE(globe->frameTimerActive()) << "the globe stands still under the finger";
  now += 10ms;
  mouse(QEvent::MouseMove, {203, 200});  // a wobble below the drag distance
  expectTurnedFrom(start, 0, 0);
  now += 10ms;
  mouse(QEvent::MouseMove, {230, 200});  // the whole way from the press counts
  expectTurnedFrom(start, 30.0 / 400 * 2, 0);
  const auto dragged = globe->points();
  now += 10ms;
  mouse(QEvent::MouseMove, {230, 210});
  expectTurnedFrom(dragged, 0, 10.0 / 400 * 2);
  EXPECT_EQ(globe->direction(), QPointF(0, 10));

  now += 200ms;  // held still, then let go
  mouse(QEvent::MouseButtonRelease, {230, 210});
  EXPECT_FALSE(globe->isFlinging());
  EXPECT_TRUE(globe->isTurning());
  EXPECT_EQ(globe->direction(), QPointF(0, 10)) << "the last movement, not made unit length";
  const auto released = globe->points();
  advance(kFrame);
  expectTurnedFrom(released, 0, 0.002 * 10);
}

TEST_F(GlobeViewTest, FlingDecaysAndHandsOverToTheSlowTurn) {
  setChips(32);
  globe->show();
  mouse(QEvent::MouseButtonPress, {100, 200});
  for (int i = 1; i <= 5; ++i) {
    now += 10ms;
    mouse(QEvent::MouseMove, {100.0 + 20 * i, 200});  // 2000 px/s to the right
  }
  now += 10ms;
  mouse(QEvent::MouseMove, {200, 200});  // no movement: keeps the last direction
  mouse(QEvent::MouseButtonRelease, {200, 200});
  ASSERT_TRUE(globe->isFlinging());
  EXPECT_FALSE(globe->isTurning());
  EXPECT_EQ(globe->direction(), QPointF(1, 0));

  // The speed came from the last 100 ms of moves: 100 px in 60 ms.
  const globe::FrictionFling fling{100 / 0.060 / 400};
  auto before = globe->points();
  advance(50ms);
  EXPECT_NEAR(turnAboutY(before[0], globe->points()[0]), fling.position(0.050), 1e-9);

  double last = fling.position(0.050);
  int frames = 0;
  while (globe->isFlinging() && frames++ < 500) {
    before = globe->points();
    advance(50ms);
    const double turn = turnAboutY(before[0], globe->points()[0]);
    ASSERT_TRUE(std::isfinite(globe->points()[0].z));
    EXPECT_LT(turn, last) << "slows down";
    last = turn;
  }
  EXPECT_FALSE(globe->isFlinging());
  EXPECT_TRUE(globe->isTurning());
  EXPECT_LT(last, globe->params().rotationSpeed);
  EXPECT_GT(frames, 5);
  EXPECT_EQ(globe->direction(), QPointF(1, 0)) << "the slow turn goes the fling's way";

  before = globe->points();
  advance(kFrame);
  expectTurnedFrom(before, 0.002, 0);
}

TEST_F(GlobeViewTest, FarItemsIgnoreTapsUntilTurnedToTheFront) {
  setChips(2);  // one at z = -s/2, one at z = s/2
  globe->show();
  QSignalSpy taps(globe.get(), &GlobeView::itemTapped);
  ASSERT_LT(globe->points()[0].z, 0);
  ASSERT_GT(globe->points()[1].z, 0);

  click(globe->itemRect(0).center());
  click(globe->itemRect(1).center());
  ASSERT_EQ(taps.count(), 1);
  EXPECT_EQ(taps.takeFirst().at(0).toInt(), 1);
  EXPECT_TRUE(globe->isTurning()) << "a tap lets the globe turn on";

  globe->rotate(kPi, 0);
  click(globe->itemRect(0).center());
  click(globe->itemRect(1).center());
  ASSERT_EQ(taps.count(), 1);
  EXPECT_EQ(taps.takeFirst().at(0).toInt(), 0);

  // An item without a picture is not there to be tapped.
  globe->setChildren({{QPixmap(), {}}, {solid(Qt::white), {}}});
  EXPECT_TRUE(globe->itemRect(0).isEmpty());
  EXPECT_EQ(globe->itemAt(globe->discRect().center()), -1);
}

TEST_F(GlobeViewTest, HiddenGlobeStopsItsTimer) {
  setChips(8);
  globe->show();
  EXPECT_TRUE(globe->frameTimerActive());
  globe->hide();
  EXPECT_FALSE(globe->frameTimerActive());
  const auto hidden = globe->points();
  now += 1s;
  QCoreApplication::processEvents();
  expectTurnedFrom(hidden, 0, 0);

  // Shown again it turns on from there; the hidden second is not made up for.
  globe->show();
  EXPECT_TRUE(globe->frameTimerActive());
  advance(kFrame);
  const double d = std::sqrt(0.5);
  expectTurnedFrom(hidden, 0.002 * d, 0.002 * d);

  // A press cut short by hiding counts as a release at rest.
  mouse(QEvent::MouseButtonPress, {200, 200});
  EXPECT_FALSE(globe->frameTimerActive());
  globe->hide();
  globe->show();
  EXPECT_TRUE(globe->isTurning());
  EXPECT_TRUE(globe->frameTimerActive());
}

// Out of sight with its window, the globe stops too: covered by a page pushed over it, or the
// window minimised.
TEST_F(GlobeViewTest, AGlobeOutOfSightWithItsWindowStops) {
  QWidget window;
  auto* pages = new QStackedWidget(&window);
  auto* inPage = new GlobeView;
  pages->addWidget(inPage);
  pages->addWidget(new QWidget);
  inPage->setChildren(QList<GlobeChild>(8, {solid(Qt::white), {}}));
  window.resize(400, 400);
  pages->resize(400, 400);
  window.show();
  ASSERT_TRUE(inPage->frameTimerActive());
  pages->setCurrentIndex(1);
  EXPECT_FALSE(inPage->frameTimerActive()) << "covered by another page";
  pages->setCurrentIndex(0);
  EXPECT_TRUE(inPage->frameTimerActive());
  window.showMinimized();
  EXPECT_FALSE(inPage->frameTimerActive()) << "minimised";
  window.showNormal();
  EXPECT_TRUE(inPage->frameTimerActive());
}

TEST_F(GlobeViewTest, NewSizeOrCountPlacesItemsAfresh) {
  setChips(32);
  globe->show();
  globe->rotate(0.3, 0.1);
  auto fresh = [&](int n, double s) {
    auto points = globe::placeOnSphere(n, s);
    globe::rotate(points, 0, 0, s, {0.3, 1.0});
    return points;
  };

  globe->resize(300, 500);
  ASSERT_EQ(globe->radius(), 300);
  expectTurnedFrom(fresh(32, 300), 0, 0);
  EXPECT_DOUBLE_EQ(globe->points()[31].opacity, globe::opacityAt(globe->points()[31].z, 300, {0.3, 1.0}));

  globe->rotate(0.3, 0.1);
  auto turned = globe->points();
  globe->resize(350, 300);  // the smaller side stays 300
  expectTurnedFrom(turned, 0, 0);
  setChips(32, Qt::red);  // new pictures, same count: positions stay
  expectTurnedFrom(turned, 0, 0);
  setChips(31);
  expectTurnedFrom(fresh(31, 300), 0, 0);
  setChips(0);
  EXPECT_TRUE(globe->points().empty());
}

TEST_F(GlobeViewTest, PaintsTheDiscTheOutlineAndFadedPictures) {
  const QColor darkBackground(10, 20, 30);
  const QColor lightBackground(240, 230, 220);
  struct Case {
    const char* name;
    bool dark;
    QColor background, picture;
    double minOpacity;
    bool hidden;
    QColor expected;
  };
  // One item on the equator: opacity 0.65, so the background covers it at 0.35.
  const Case cases[] = {
      {"dark theme darkens", true, darkBackground, Qt::white, 0.3, false, QColor(169, 173, 176)},
      {"light theme lightens", false, lightBackground, Qt::black, 0.3, false, QColor(84, 81, 77)},
      // Darken keeps what is already darker than the background; lighten what is lighter.
      {"darken keeps darker channels", true, QColor(60, 20, 30), QColor(0, 200, 100), 0.3, false, QColor(0, 137, 76)},
      {"lighten keeps lighter channels", false, QColor(200, 230, 220), QColor(255, 0, 40), 0.3, false,
       QColor(255, 81, 103)},
      {"full opacity is untouched", true, darkBackground, QColor(200, 100, 50), 1.0, false, QColor(200, 100, 50)},
      {"a depth that is not a number hides it", true, darkBackground, Qt::white, 0.3, true, darkBackground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlobeView view;
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, c.dark ? QColor(25, 28, 30) : QColor(252, 252, 255));
    palette.setColor(QPalette::Highlight, QColor(0, 200, 0));
    view.setPalette(palette);
    view.setParams({.minOpacity = c.minOpacity, .backgroundColor = c.background});
    view.resize(400, 400);
    view.setChildren({{solid(c.picture), {}}});
    view.show();
    const QPoint centre = view.itemRect(0).center().toPoint();
    ASSERT_NE(centre, QPoint());
    if (c.hidden) view.rotate(std::numeric_limits<double>::quiet_NaN(), 0);
    const QImage image = view.grab().toImage();
    const QColor got = image.pixelColor(centre);
    EXPECT_NEAR(got.red(), c.expected.red(), 2) << got.name().toStdString();
    EXPECT_NEAR(got.green(), c.expected.green(), 2) << got.name().toStdString();
    EXPECT_NEAR(got.blue(), c.expected.blue(), 2) << got.name().toStdString();
    if (c.hidden) {
      EXPECT_EQ(view.itemAt(centre), -1);
    }
  }

  // A new picture or background is faded afresh, not taken from what was drawn before.
  {
    GlobeView view;
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, QColor(25, 28, 30));
    view.setPalette(palette);
    view.setParams({.backgroundColor = darkBackground});
    view.resize(400, 400);
    view.setChildren({{solid(Qt::white), {}}});
    view.show();
    const QPoint centre = view.itemRect(0).center().toPoint();
    EXPECT_NEAR(view.grab().toImage().pixelColor(centre).red(), 169, 2);
    view.setChildren({{solid(QColor(200, 0, 0)), {}}});
    EXPECT_NEAR(view.grab().toImage().pixelColor(centre).red(), 134, 2);  // 0.65 * 200 + 0.35 * 10
    view.setParams({.backgroundColor = QColor(110, 20, 30)});
    EXPECT_NEAR(view.grab().toImage().pixelColor(centre).red(), 169, 2);  // 0.65 * 200 + 0.35 * 110
  }

  // No children: an empty disc with its outline.
  GlobeView empty;
  empty.setParams({.backgroundColor = darkBackground});
  QPalette palette = empty.palette();
  palette.setColor(QPalette::Highlight, QColor(0, 200, 0));
  empty.setPalette(palette);
  empty.resize(400, 400);
  const QImage image = empty.grab().toImage();
  EXPECT_EQ(image.pixelColor(200, 200), darkBackground);
  EXPECT_EQ(image.pixelColor(200, 150), darkBackground);
  auto greenAround = [&](int x, int y) {
    int most = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) most = std::max(most, image.pixelColor(x + dx, y + dy).green());
    return most;
  };
  EXPECT_GT(greenAround(300, 200), 60) << "the upright ellipse, bright on the right";
  EXPECT_GT(greenAround(200, 300), darkBackground.green() + 2) << "the turned ellipse";
  EXPECT_NE(image.pixelColor(2, 2), darkBackground) << "the corners lie outside the disc";
}

}  // namespace
}  // namespace velkan
