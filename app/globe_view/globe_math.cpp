/*
 * Implements the globe's sphere maths as plain functions over SpherePoint values plus two small
 * stateful types. Placement sets only x, y and z, leaving opacity and scale at 1 until the first
 * rotate recomputes them from z.
 */
#include "globe_view/globe_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velkan::globe {

std::vector<SpherePoint> placeOnSphere(int n, double s) {
  std::vector<SpherePoint> points;
  placeOnSphere(points, n, s);
  return points;
}

void placeOnSphere(std::vector<SpherePoint>& points, int n, double s) {
  points.assign(static_cast<std::size_t>(std::max(n, 0)), SpherePoint{});
  // With n <= 0 the vector is empty and the loop does not run; phi falls from near pi to near 0 as
  // i grows, e.g. n = 2 gives z = -s/2 then s/2.
  const double turns = std::sqrt(n * std::numbers::pi);
  for (int i = 0; i < n; ++i) {
    const double phi = std::acos((2.0 * i + 1) / n - 1);
    const double theta = phi * turns;
    auto& p = points[static_cast<std::size_t>(i)];
    p.x = s * std::sin(phi) * std::cos(theta);
    p.y = s * std::sin(phi) * std::sin(theta);
    p.z = s * std::cos(phi);
  }
}

double opacityAt(double z, double s, OpacityRange range) {
  // Linear in z: -s gives min, s gives max, 0 the midpoint, 0.65 for the default range.
  return range.min + (range.max - range.min) * (z + s) / (2 * s);
}

double scaleAt(double z, double s) { return 2 * s / (2 * s - z); }

void rotate(std::span<SpherePoint> points, double a, double b, double s, OpacityRange range) {
  const double cx = std::cos(-b);
  const double sx = std::sin(-b);
  const double cy = std::cos(-a);
  const double sy = std::sin(-a);
  for (auto& p : points) {
    const double y = p.y * cx - p.z * sx;
    const double z1 = p.z * cx + p.y * sx;
    const double x = p.x * cy - z1 * sy;
    const double z = z1 * cy + p.x * sy;
    p.x = x;
    p.y = y;
    p.z = z;
    p.opacity = opacityAt(z, s, range);
    p.scale = scaleAt(z, s);
  }
}

double frameTurn(double perFrame, double elapsedSeconds) {
  // e.g. 0.05 s counts as 3 frames and 1 s is capped at 6; a negative elapsed time turns nothing.
  const double frames = std::clamp(elapsedSeconds * kTurnFrameRate, 0.0, kMaxTurnFrames);
  return perFrame * frames;
}

// The integral of velocity from 0, so position(0) is 0; with drag below 1 it tends to
// startVelocity / -ln drag, about 0.43 times the start velocity for the default 0.1.
double FrictionFling::position(double t) const { return startVelocity * (std::pow(drag, t) - 1) / std::log(drag); }

double FrictionFling::velocity(double t) const { return startVelocity * std::pow(drag, t); }

double flingSpeed(double vx, double vy) {
  const double v = std::hypot(vx, vy);
  if (!(v >= kMinFlingSpeed)) return 0;  // also a speed that is not a number
  return std::min(v, kMaxFlingSpeed);
}

void VelocityTracker::add(double seconds, double x, double y) {
  ring_[static_cast<std::size_t>(next_)] = {seconds, x, y};
  next_ = (next_ + 1) % static_cast<int>(ring_.size());
  // Once 20 moves are held, each add overwrites the oldest.
  count_ = std::min(count_ + 1, static_cast<int>(ring_.size()));
}

Velocity VelocityTracker::estimate(double nowSeconds) const {
  if (count_ == 0) return {};
  const int size = static_cast<int>(ring_.size());
  auto at = [&](int back) -> const Sample& {
    return ring_[static_cast<std::size_t>((next_ - 1 - back + size) % size)];
  };
  const Sample& newest = at(0);
  if (nowSeconds - newest.t > kRestSeconds) return {};
  const Sample* oldest = &newest;
  for (int back = 1; back < count_; ++back) {
    const Sample& s = at(back);
    // Stops at a sample more than 100 ms older than the newest or more than 40 ms before the
    // sample after it; e.g. moves at 0, 10 and 20 ms asked at 30 ms span 20 ms.
    if (newest.t - s.t > kWindowSeconds || oldest->t - s.t > kRestSeconds) break;
    oldest = &s;
  }
  const double dt = newest.t - oldest->t;
  // A single sample or equal timestamps give dt 0 and a zero velocity.
  if (dt <= 0) return {};
  return {(newest.x - oldest->x) / dt, (newest.y - oldest->y) / dt};
}

}  // namespace velkan::globe
