#pragma once
// The picture carousel of a strategy template: one 2:1 slide per picture, moving on by itself
// every 5 s (the last back to the first) with a 300 ms ease-in-out slide, dots at the bottom
// from two pictures on, dragged by the mouse with a bounce at the ends. It stands still while
// hidden, e.g. while another page covers its own. Pressing a slide, or Return or Space once Tab
// came to the carousel, shows that picture on the whole window.
//
//   auto* carousel = new ProductImageList(info.imglist());
//   auto* clock = new ManualClock;  new ProductImageList(list, std::unique_ptr<CarouselClock>(clock));  // tests

#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include <google/protobuf/repeated_ptr_field.h>

class QVariantAnimation;

namespace velkan::strategy_template {

// What moves the carousel on: calls `tick` every `intervalMs` after start() until stop(); a
// start() begins a new period.
class CarouselClock {
 public:
  virtual ~CarouselClock() = default;
  virtual void start(int intervalMs, std::function<void()> tick) = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
};

// The event loop's timer.
std::unique_ptr<CarouselClock> makeTimerClock();

class ProductImageList : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 5000;
  static constexpr int kSlideMs = 300;

  explicit ProductImageList(const google::protobuf::RepeatedPtrField<std::string>& addresses,
                            std::unique_ptr<CarouselClock> clock = makeTimerClock(), QWidget* parent = nullptr);
  ~ProductImageList() override;

  int count() const { return int(addresses_.size()); }
  // The picture shown, or being slid to.
  int current() const { return current_; }
  bool dotsShown() const { return count() > 1; }
  // Pictures that have arrived (and decoded).
  int loadedCount() const;
  const CarouselClock& clock() const { return *clock_; }
  // Slides to picture `index` (wrapping).
  void slideTo(int index);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return width / 2; }
  QSize sizeHint() const override { return {400, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A release over it (the end of a tap or of a drag), or Return or Space.
  void tapped();
  void openCurrent();
  // The end of a press; `over` whether the button came up over the carousel.
  void endPress(bool over);
  void startClock();
  void animateOffset(double from, double to, std::function<void()> done = {});
  void drawSlide(QPainter& p, int index, double left);

  QStringList addresses_;
  std::vector<QImage> images_;
  std::unique_ptr<CarouselClock> clock_;
  QVariantAnimation* slide_;
  int current_ = 0;
  // The slides' shift from the current one, in widths (drags and slides in progress): -1 shows
  // the next one whole.
  double offset_ = 0;
  bool pressed_ = false;
  QPointF pressAt_;
  double dragFrom_ = 0;
  bool dragged_ = false;
};

}  // namespace velkan::strategy_template
