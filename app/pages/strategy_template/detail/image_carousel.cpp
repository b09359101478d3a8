/*
 * Shows network images as a sliding carousel. Each image loads through the shared loader into its
 * own slot, and a clock advances one slide per interval while the widget is visible. A horizontal
 * drag moves the slides, then settles on a neighbour or springs back. offset_ is the current
 * slide's shift in widths, and its neighbours are drawn one width to either side. slide_ eases
 * offset_ back to 0 after each turn. pressed_ and dragged_ tell a tap, which opens the current
 * image on the root navigator, from a drag. The clock is an interface, and TimerClock is the
 * QTimer-based one.
 */
#include "pages/strategy_template/detail/image_carousel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "pages/strategy_template/detail/image_view_page.h"
#include "utils/net_image/net_image_loader.h"
#include "widgets/nested_navigator.h"
#include "widgets/paint_helpers.h"
#include "widgets/tap_target.h"

namespace velkan::strategy_template {

namespace {

class TimerClock final : public CarouselClock {
 public:
  void start(int intervalMs, std::function<void()> tick) override {
    // Drops the previous tick connection so that restarting never runs two ticks per timeout.
    timer_.disconnect();
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    timer_.start(intervalMs);
  }
  void stop() override { timer_.stop(); }
  bool running() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

// For a 400-pixel width, a drag of more than 100 pixels turns the slide on release.
constexpr double kTurnAt = 0.25;        // of a width, to turn to a neighbour on release
constexpr double kEndResistance = 0.3;  // a drag past the ends moves the slide this much
// Pixels a press may move and still count as a tap.
constexpr int kTapSlop = 8;

}  // namespace

std::unique_ptr<CarouselClock> makeTimerClock() { return std::make_unique<TimerClock>(); }

ProductImageList::ProductImageList(const google::protobuf::RepeatedPtrField<std::string>& addresses,
                                   std::unique_ptr<CarouselClock> clock, QWidget* parent)
    : QWidget(parent), clock_(std::move(clock)), slide_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("productImageList"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setCursor(Qt::PointingHandCursor);
  // A left-button release over it ends the press (a tap or a drag); keys open the picture shown.
  makeTapTarget(this, [this] { tapped(); });
  for (const auto& address : addresses) addresses_ << QString::fromStdString(address);
  images_.resize(addresses_.size());
  for (int i = 0; i < addresses_.size(); ++i) {
    // Each callback writes to its own index, so images fill in whatever order they arrive; a slot
    // stays null until then.
    NetImageLoader::shared().load(addresses_[i], this, [this, i](const QImage& image) {
      images_[std::size_t(i)] = image;
      update();
    });
  }
  slide_->setDuration(kSlideMs);
  slide_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    offset_ = value.toDouble();
    update();
  });
}

// The clock is stopped first because its tick captures this.
ProductImageList::~ProductImageList() { clock_->stop(); }

int ProductImageList::loadedCount() const {
  return int(std::count_if(images_.begin(), images_.end(), [](const QImage& i) { return !i.isNull(); }));
}

void ProductImageList::startClock() {
  if (count() < 2) return;  // one picture stays
  clock_->start(kIntervalMs, [this] { slideTo(current_ + 1); });
}

void ProductImageList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  startClock();
}

void ProductImageList::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  clock_->stop();
}

void ProductImageList::slideTo(int index) {
  if (count() < 2) return;
  // Wraps both ways: with 3 images, slideTo(3) gives 0 and slideTo(-1) gives 2.
  const int target = ((index % count()) + count()) % count();
  if (target == current_) return;
  // The new slide comes in from the side it lies on; wrapping to the first moves on forward.
  const bool forward = target == (current_ + 1) % count() || target > current_;
  current_ = target;
  // The new current slide starts one width over on its side, plus any offset left by a running
  // slide, and eases to 0.
  animateOffset(offset_ + (forward ? 1.0 : -1.0), 0.0);
}

void ProductImageList::animateOffset(double from, double to, std::function<void()> done) {
  // All of slide_'s connections to this are dropped, including a finished handler from an earlier
  // call, so each done runs only for its own animation.
  slide_->stop();
  slide_->disconnect(this, nullptr);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    offset_ = value.toDouble();
    update();
  });
  if (done) connect(slide_, &QVariantAnimation::finished, this, std::move(done));
  // Set now so that a paint before the first valueChanged already shows the start position.
  offset_ = from;
  slide_->setStartValue(from);
  slide_->setEndValue(to);
  slide_->start();
}

void ProductImageList::drawSlide(QPainter& p, int index, double left) {
  const QRectF box(left, 0, width(), height());
  // Slides lying wholly outside the view are skipped.
  if (box.right() <= 0 || box.left() >= width()) return;
  // The focus colour behind every slide, also while its picture loads or when it failed.
  p.fillRect(box, paint::mix(palette().color(QPalette::Base), paint::secondary(this), 0.12));
  const QImage& image = images_[std::size_t(index)];
  if (image.isNull()) return;
  // Full width, centred in height.
  const double h = box.width() * image.height() / std::max(1, image.width());
  p.drawImage(QRectF(box.left(), box.center().y() - h / 2, box.width(), h), image);
}

void ProductImageList::paintEvent(QPaintEvent*) {
  if (addresses_.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setClipRect(rect());
  const double w = width();
  // The current slide sits at offset_ widths, the next one width to its right and the previous one
  // width to its left; with a single image only the current slide is drawn.
  drawSlide(p, current_, offset_ * w);
  if (count() > 1) {
    drawSlide(p, (current_ + 1) % count(), (offset_ + 1) * w);
    drawSlide(p, (current_ - 1 + count()) % count(), (offset_ - 1) * w);
  }
  if (!dotsShown()) return;
  constexpr double kDot = 8, kGap = 6;
  // With 3 dots the row is 3·8 + 2·6 = 36 pixels wide, centred and placed 12 pixels above the
  // bottom edge.
  const double row = count() * kDot + (count() - 1) * kGap;
  double x = (w - row) / 2;
  const double y = height() - 12 - kDot;
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count(); ++i, x += kDot + kGap) {
    p.setBrush(i == current_ ? QColor(255, 255, 255, 230) : QColor(255, 255, 255, 110));
    p.drawEllipse(QRectF(x, y, kDot, kDot));
  }
}

void ProductImageList::mousePressEvent(QMouseEvent* event) {
  // Other buttons, and presses on an empty carousel, get the default handling and start no press.
  if (event->button() != Qt::LeftButton || addresses_.isEmpty()) return QWidget::mousePressEvent(event);
  pressed_ = true;
  dragged_ = false;
  pressAt_ = event->position();
  // A press freezes any slide in motion and the clock; the drag starts from the offset where the
  // slide stopped.
  slide_->stop();
  dragFrom_ = offset_;
  clock_->stop();
}

void ProductImageList::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return QWidget::mouseMoveEvent(event);
  const double dx = event->position().x() - pressAt_.x();
  // Once past the slop, the press stays a drag even if the pointer comes back.
  if (std::abs(dx) > kTapSlop) dragged_ = true;
  if (!dragged_ || width() <= 0) return;
  double shift = dragFrom_ + dx / width();
  const bool pastStart = shift > 0 && current_ == 0;
  const bool pastEnd = shift < 0 && current_ == count() - 1;
  if (pastStart || pastEnd) shift *= kEndResistance;
  // Clamped so that one drag moves at most one slide.
  offset_ = std::clamp(shift, -1.0, 1.0);
  update();
}

void ProductImageList::tapped() {
  // With no press under way the tap came from the keyboard, so it opens the picture directly.
  if (!pressed_) return openCurrent();
  // A key while the button is still down is not its release, which is still to come.
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
  endPress(/*over*/ true);
}

void ProductImageList::openCurrent() {
  if (addresses_.isEmpty()) return;
  toRoot(this, new ImageViewPage(addresses_[current_]));
}

void ProductImageList::mouseReleaseEvent(QMouseEvent* event) {
  // The release over the carousel is the tap target's (tapped); this one is outside it.
  if (!pressed_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // A release outside still ends the press and settles the drag, but opens nothing.
  endPress(/*over*/ false);
}

void ProductImageList::endPress(bool over) {
  pressed_ = false;
  // A press that never dragged resets the offset; the clock restarts only while the widget is
  // visible.
  if (!dragged_) {
    offset_ = 0;
    if (over) openCurrent();
    if (isVisible()) startClock();
    return;
  }
  // A turn needs more than a quarter width and a neighbour on that side, so drags do not wrap past
  // the ends. The index changes first and the offset shifts by one width, so the picture stays in
  // place and then eases to 0.
  if (offset_ < -kTurnAt && current_ < count() - 1) {
    ++current_;
    animateOffset(offset_ + 1, 0);
  } else if (offset_ > kTurnAt && current_ > 0) {
    --current_;
    animateOffset(offset_ - 1, 0);
  } else {
    animateOffset(offset_, 0);  // back, or the bounce at an end
  }
  // The clock restarts after every drag; startClock() does nothing with fewer than two images.
  startClock();
}

}  // namespace velkan::strategy_template
