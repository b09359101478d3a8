#pragma once
// Sphere maths of the globe, free of Qt: where the items sit, how they turn, how far ones fade
// and shrink, how a fling slows down and how fast the pointer moved.
//
//   auto points = velkan::globe::placeOnSphere(32, 400);     // every point at distance 400
//   velkan::globe::rotate(points, 0.1, 0, 400, {0.3, 1.0});  // a turn to the right
//
// Sphere units: the radius s equals the side of the disc in pixels, so a coordinate c maps to
// the pixel (s + c) / 2 and z points at the viewer.

#include <array>
#include <span>
#include <vector>

namespace velkan::globe {

struct SpherePoint {
  double x = 0;
  double y = 0;
  double z = 0;
  double opacity = 1;
  double scale = 1;
};

struct OpacityRange {
  double min = 0.3;  // at the far pole
  double max = 1.0;  // at the near pole
};

// n points spread evenly over a sphere of radius s, as a spiral from the far pole to the near one.
std::vector<SpherePoint> placeOnSphere(int n, double s);
// The same into `points`, reusing its storage.
void placeOnSphere(std::vector<SpherePoint>& points, int n, double s);

double opacityAt(double z, double s, OpacityRange range);
// Near points grow, far ones shrink: 2 at the near pole, 1 on the equator, 2/3 at the far pole.
double scaleAt(double z, double s);

// Turns every point in place: about the x axis by -b, then about the y axis by -a (a from a
// horizontal movement, b from a vertical one), then refreshes opacity and scale.
void rotate(std::span<SpherePoint> points, double a, double b, double s, OpacityRange range);

// The angle the automatic turn covers in `elapsedSeconds`: `perFrame` for each frame of a 60 Hz
// display. A stall counts as at most kMaxTurnFrames frames so that the globe does not jump.
inline constexpr double kTurnFrameRate = 60;
inline constexpr double kMaxTurnFrames = 6;
double frameTurn(double perFrame, double elapsedSeconds);

// A fling slowed by friction: position (v / s)(drag^t - 1) / ln drag and velocity (v / s) drag^t,
// with the start velocity in radians per second and t in seconds.
struct FrictionFling {
  double startVelocity = 0;
  double drag = 0.1;
  double position(double t) const;
  double velocity(double t) const;
};

// Release speeds below this are a release at rest; above the maximum they are capped (pixels per
// second), as the platform's fling gestures do.
inline constexpr double kMinFlingSpeed = 50;
inline constexpr double kMaxFlingSpeed = 8000;
double flingSpeed(double vx, double vy);

struct Velocity {
  double x = 0;
  double y = 0;
};

// Pointer velocity from the moves of the last 100 ms. A pause of more than 40 ms between moves,
// or before the moment asked about, means the pointer rested: older moves do not count.
class VelocityTracker {
 public:
  static constexpr double kWindowSeconds = 0.100;
  static constexpr double kRestSeconds = 0.040;

  void reset() { count_ = 0; }
  void add(double seconds, double x, double y);
  // Pixels per second at `nowSeconds`.
  Velocity estimate(double nowSeconds) const;

 private:
  struct Sample {
    double t = 0;
    double x = 0;
    double y = 0;
  };
  std::array<Sample, 20> ring_{};
  int next_ = 0;
  int count_ = 0;
};

}  // namespace velkan::globe
