#include "globe_view/globe_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace velkan::globe {
namespace {

constexpr double kPi = std::numbers::pi;

double distance(const SpherePoint& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

TEST(GlobeMathTest, PlacementSpreadsThePointsEvenlyOverTheSphere) {
  EXPECT_TRUE(placeOnSphere(0, 400).empty());
  EXPECT_TRUE(placeOnSphere(-3, 400).empty());

  // One point sits on the equator of the starting sphere.
  const auto one = placeOnSphere(1, 400);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(std::acos(one[0].z / 400), kPi / 2, 1e-12);
  const double theta = kPi / 2 * std::sqrt(kPi);
  EXPECT_NEAR(one[0].x, 400 * std::cos(theta), 1e-9);
  EXPECT_NEAR(one[0].y, 400 * std::sin(theta), 1e-9);

  for (const int n : {2, 7, 32}) {
    for (const double s : {100.0, 500.0}) {
      SCOPED_TRACE(testing::Message() << "n " << n << " s " << s);
      const auto points = placeOnSphere(n, s);
      ASSERT_EQ(points.size(), static_cast<std::size_t>(n));
      double closest = INFINITY;
      for (int i = 0; i < n; ++i) {
        const SpherePoint& p = points[static_cast<std::size_t>(i)];
        EXPECT_NEAR(distance(p), s, s * 1e-12);
        // A spiral from the far pole (i = 0) to the near one, in equal steps of z.
        EXPECT_NEAR(p.z, s * ((2.0 * i + 1) / n - 1), s * 1e-12);
        for (int j = 0; j < i; ++j) {
          const SpherePoint& q = points[static_cast<std::size_t>(j)];
          closest = std::min(closest, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
        }
      }
      // No two points crowd together: each owns about 4 pi s^2 / n of the surface.
      EXPECT_GT(closest, 0.7 * s * std::sqrt(4 * kPi / n));
    }
  }

  // Placing again reuses the storage and replaces every point.
  std::vector<SpherePoint> points(5, SpherePoint{1, 2, 3, 0.1, 0.2});
  placeOnSphere(points, 2, 10);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].z, -5, 1e-12);
  EXPECT_EQ(points[1].opacity, 1);
}

TEST(GlobeMathTest, RotationTurnsAboutXThenAboutY) {
  const double s = 100;
  struct Case {
    const char* name;
    SpherePoint from;
    double a, b;
    SpherePoint to;
  };
  const Case cases[] = {
      {"no turn", {10, 20, 30}, 0, 0, {10, 20, 30}},
      {"right: the front moves right", {0, 0, s}, kPi / 2, 0, {s, 0, 0}},
      {"down: the front moves down", {0, 0, s}, 0, kPi / 2, {0, s, 0}},
      {"half a turn", {s, 0, 0}, kPi, 0, {-s, 0, 0}},
      {"half a turn brings the back to the front", {0, 0, -s}, 0, kPi, {0, 0, s}},
      // About x first: (0, s, 0) goes to the back, then about y to the left. The other order
      // would leave it at the back.
      {"x before y", {0, s, 0}, kPi / 2, kPi / 2, {-s, 0, 0}},
      {"small turn", {0, 0, s}, 0.1, 0, {s * std::sin(0.1), 0, s * std::cos(0.1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpherePoint p = c.from;
    rotate({&p, 1}, c.a, c.b, s, {0.3, 1.0});
    EXPECT_NEAR(p.x, c.to.x, 1e-9);
    EXPECT_NEAR(p.y, c.to.y, 1e-9);
    EXPECT_NEAR(p.z, c.to.z, 1e-9);
    EXPECT_DOUBLE_EQ(p.opacity, opacityAt(p.z, s, {0.3, 1.0}));
    EXPECT_DOUBLE_EQ(p.scale, scaleAt(p.z, s));
  }

  // Turning keeps every point on the sphere, and turning back restores it.
  auto points = placeOnSphere(32, s);
  const auto start = points;
  rotate(points, 0.7, -1.3, s, {});
  for (const auto& p : points) EXPECT_NEAR(distance(p), s, 1e-9);
  rotate(points, -0.7, 0, s, {});
  rotate(points, 0, 1.3, s, {});
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i].z, start[i].z, 1e-9);
}

TEST(GlobeMathTest, FarPointsFadeAndShrink) {
  const double s = 250;
  struct Case {
    double z, opacity, scale;
  };
  const Case cases[] = {{-s, 0.3, 2.0 / 3}, {0, 0.65, 1}, {s, 1, 2}, {s / 2, 0.825, 4.0 / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_NEAR(opacityAt(c.z, s, {0.3, 1.0}), c.opacity, 1e-12);
    EXPECT_NEAR(scaleAt(c.z, s), c.scale, 1e-12);
  }
  EXPECT_NEAR(opacityAt(0, s, {0.0, 0.5}), 0.25, 1e-12);
}

TEST(GlobeMathTest, FlingSlowsDownByFriction) {
  const FrictionFling fling{5};  // 5 radians per second at the start
  struct Case {
    double t, position, velocity;
  };
  const double ln10 = std::log(10.0);
  const Case cases[] = {
      {0, 0, 5},
      {1, 5 * 0.9 / ln10, 0.5},
      {2, 5 * 0.99 / ln10, 0.05},
      {60, 5 / ln10, 0},  // comes to rest after a finite turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(fling.position(c.t), c.position, 1e-9);
    EXPECT_NEAR(fling.velocity(c.t), c.velocity, 1e-9);
  }
}

TEST(GlobeMathTest, FrameTurnFollowsTheElapsedTime) {
  struct Case {
    double elapsed, turn;
  };
  const Case cases[] = {
      {1.0 / 60, 0.002}, {2.0 / 60, 0.004}, {1.0 / 120, 0.001}, {0, 0}, {-1, 0}, {10, 0.002 * kMaxTurnFrames},
  };
  for (const Case& c : cases) EXPECT_NEAR(frameTurn(0.002, c.elapsed), c.turn, 1e-12) << c.elapsed;
}

TEST(GlobeMathTest, FlingSpeedIgnoresSlowReleasesAndCapsFastOnes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double vx, vy, speed;
  };
  const Case cases[] = {{0, 0, 0}, {3, 4, 0}, {30, 40, 50}, {-300, 400, 500}, {6000, 8000, 8000}, {nan, 0, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(flingSpeed(c.vx, c.vy), c.speed) << c.vx << "," << c.vy;
}

TEST(GlobeMathTest, VelocityComesFromTheLastMoves) {
  VelocityTracker tracker;
  EXPECT_EQ(tracker.estimate(0).x, 0);
  tracker.add(1.0, 10, 10);
  EXPECT_EQ(tracker.estimate(1.0).x, 0) << "one sample has no speed";

  // 20 px to the right every 10 ms, more samples than the tracker holds.
  tracker.reset();
  for (int i = 0; i <= 30; ++i) tracker.add(1.0 + i * 0.010, 20.0 * i, 5);
  Velocity v = tracker.estimate(1.300);
  EXPECT_NEAR(v.x, 2000, 1e-6);
  EXPECT_NEAR(v.y, 0, 1e-9);
  EXPECT_EQ(tracker.estimate(1.300 + 0.041).x, 0) << "held still before the release";

  // Slow for a second, then fast: only the last 100 ms count.
  tracker.reset();
  for (int i = 0; i < 10; ++i) tracker.add(i * 0.100, 0, i * 1.0);
  for (int i = 1; i <= 10; ++i) tracker.add(0.900 + i * 0.020, 0, 9 + i * 30.0);
  v = tracker.estimate(1.100);
  EXPECT_NEAR(v.y, 1500, 1e-6);

  // A pause between moves cuts off the moves before it.
  tracker.reset();
  tracker.add(0.000, 0, 0);
  tracker.add(0.010, 100, 0);
  tracker.add(0.070, 100, 0);  // rested 60 ms
  tracker.add(0.080, 110, 0);
  EXPECT_NEAR(tracker.estimate(0.080).x, 1000, 1e-6);
}

}  // namespace
}  // namespace velkan::globe
