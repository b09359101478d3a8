#pragma once
// A disc that shows pictures laid out on a sphere and turns slowly by itself. A drag turns it, a
// fling spins it until friction hands it back to the slow turn. Far pictures are smaller, faded
// towards the background and ignore taps; near ones are larger and tappable.
//
// For the keyboard the globe is one stop of Tab: it stands still while it has the focus, with the
// front item marked by the keyboard's ring; the arrows move the mark among the items in front
// (Left and Right across, Up and Down down the disc) and Return or Enter taps the marked one.
//
//   auto* globe = new velkan::GlobeView;
//   globe->setParams({.backgroundColor = velkan::containerColor(dark)});
//   globe->setChildren({{chipPicture, QSizeF(90, 36)}, ...});
//   connect(globe, &velkan::GlobeView::itemTapped, page, [](int index) { ... });
//
// The disc's side is the smaller side of the contents rectangle; contents margins leave room for
// its shadow.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <vector>

#include "globe_view/globe_math.h"

namespace velkan {

// One picture on the globe, shown at `size` (its own device-independent size when empty) before
// the depth scale. A null picture shows nothing and takes no taps.
struct GlobeChild {
  QPixmap picture;
  QSizeF size;
};

enum class GlobeClip { None, HardEdge, AntiAlias };

struct GlobeViewParams {
  double minOpacity = 0.3;       // at the far pole
  double maxOpacity = 1.0;       // at the near pole
  double rotationSpeed = 0.002;  // radians per 60 Hz frame; a fling ends below it
  QPointF itemOffset{-10, -8};   // moves each picture's top-left corner
  double elevation = 4;
  GlobeClip clipBehavior = GlobeClip::HardEdge;
  Qt::Alignment alignment = Qt::AlignTop | Qt::AlignHCenter;
  QColor backgroundColor;  // invalid: the theme's container colour
};

class GlobeView : public QWidget {
  Q_OBJECT
 public:
  // A monotonic time; tests inject their own.
  using Clock = std::function<std::chrono::nanoseconds()>;
  // Frames of a fling, and the fastest the automatic turn draws: a 60 Hz display's.
  static constexpr std::chrono::milliseconds kFrameInterval{16};
  // The slowest the automatic turn draws, so that it never looks like a slide show.
  static constexpr std::chrono::milliseconds kSlowestFrameInterval{83};
  // How far the automatic turn moves the fastest picture between two frames, in device pixels:
  // the page's globe at rest then draws twelve frames a second, which still read as a turn, and
  // stays under 3 % of a core (a frame costs the app about a millisecond, and the window system
  // as much again).
  static constexpr double kTurnStepPixels = 2.5;

  explicit GlobeView(QWidget* parent = nullptr);

  void setParams(const GlobeViewParams& params);
  const GlobeViewParams& params() const { return params_; }
  // The same number of children keeps the positions; another number places the items afresh.
  void setChildren(QList<GlobeChild> children);
  void setClock(Clock clock);

  // Turns every item: a from a horizontal movement, b from a vertical one (radians).
  void rotate(double a, double b);

  // Items in child order.
  const std::vector<globe::SpherePoint>& points() const { return points_; }
  double radius() const { return radius_; }
  QPointF direction() const { return direction_; }
  QRectF discRect() const;
  // Where item `index` is drawn, in widget coordinates; empty when it is not drawn.
  QRectF itemRect(int index) const;
  // The front-most tappable item at `pos`, or -1.
  int itemAt(const QPointF& pos) const;
  bool isTurning() const { return turning_; }
  // The item the keyboard marks (Return or Enter opens it), or -1.
  int keyboardItem() const { return keyboardItem_; }
  bool isFlinging() const { return flinging_; }
  bool frameTimerActive() const { return frames_.isActive(); }
  // How often the globe draws now: the automatic turn once its fastest picture has moved about
  // kTurnStepPixels device pixels (within the bounds above), a fling at every frame of the display.
  std::chrono::milliseconds frameInterval() const;

 signals:
  void itemTapped(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Stops the globe under the keyboard, with the front item marked.
  void holdForKeyboard();
  // Whether item `index` takes taps now: drawn, on the near half.
  bool tappable(int index) const;
  // The keyboard's mark on the front-most item that takes taps, unless it is on one already.
  void markFrontItem();
  // Moves the keyboard's mark to the neighbouring item in front along x (`across`) or y.
  void stepMark(bool across, int delta);
  void updateItems(bool force);
  void updateRadius(double s);
  void syncRadius();
  void startTurning();
  void syncTimer();
  void frame();
  void flingStep(double t);
  double seconds() const;
  globe::OpacityRange opacityRange() const { return {params_.minOpacity, params_.maxOpacity}; }
  QColor backgroundColor() const;
  void drawItem(QPainter& painter, int index, const QRectF& target, const QColor& background, bool dark);
  static QPixmap paintBackdrop(int side, int margin, const QColor& background, double elevation, qreal dpr);

  GlobeViewParams params_;
  QList<GlobeChild> children_;
  std::vector<globe::SpherePoint> points_;
  std::vector<int> paintOrder_;

  // A child's picture faded towards the background: `blended` at full strength, kept while the
  // picture and the colours stay, and `faded` at `strength`.
  struct Veil {
    qint64 pictureKey = 0;
    QRgb background = 0;
    bool dark = false;
    QImage source;
    QImage blended;
    QImage faded;
    double strength = -1;
  };
  std::vector<Veil> veils_;
  struct LayerKey {
    int side = 0;
    QRgb color = 0;
    double elevation = 0;
    qreal dpr = 0;
    bool operator==(const LayerKey&) const = default;
  };
  QPixmap backdrop_;
  LayerKey backdropKey_;
  QPixmap outline_;
  LayerKey outlineKey_;
  double radius_ = 0;
  QPointF direction_{0.7071067811865476, 0.7071067811865476};

  QTimer frames_;
  Clock clock_;
  double lastFrame_ = 0;
  bool shown_ = false;
  bool turning_ = true;
  bool flinging_ = false;
  globe::FrictionFling fling_;
  double flingStart_ = 0;
  double lastFlingValue_ = 0;

  int keyboardItem_ = -1;
  bool keyboardHeld_ = false;
  bool pressed_ = false;
  bool dragging_ = false;
  QPointF pressPos_;
  QPointF lastPos_;
  globe::VelocityTracker velocity_;
};

}  // namespace velkan
