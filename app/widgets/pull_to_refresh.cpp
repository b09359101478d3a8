/*
 * Lets a scroll area be pulled down past its top, by a left-button drag or by turning the wheel
 * up, with the content shifted by the pull and a round indicator shown in the gap. viewportEvent
 * turns those inputs into setPull, which moves the content widget and calls placeIndicator.
 * release, reached on mouse-up or when the wheel-settle timer fires, sets the pull back to 0 and
 * calls refresh if the threshold was reached. refresh sets refreshing_, increases generation_ and
 * hands the action a done callback; that callback finishes the refresh only if it belongs to the
 * latest run and the widget still exists.
 */
#include "widgets/pull_to_refresh.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace velkan {

namespace {
constexpr int kIndicatorSize = 36;
// Pulling feels heavier the further it goes: half of the pointer's travel moves the content.
constexpr double kDragResistance = 0.5;
// The pull is capped at twice the threshold, 160 pixels.
constexpr double kMaxPull = 2 * PullToRefresh::kThreshold;
}  // namespace

// A disc with an arc that fills as the pull nears the threshold and turns while refreshing.
class PullToRefresh::Indicator : public QWidget {
 public:
  explicit Indicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(kIndicatorSize, kIndicatorSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spin_.setInterval(16);
    connect(&spin_, &QTimer::timeout, this, [this] {
      angle_ = (angle_ + 12) % 360;
      update();
    });
  }
  void setProgress(double progress, bool spinning) {
    progress_ = progress;
    if (spinning && !spin_.isActive()) spin_.start();
    if (!spinning) spin_.stop();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    p.setPen(QPen(palette().color(QPalette::Highlight), 2.5, Qt::SolidLine, Qt::RoundCap));
    const QRectF arc = QRectF(rect()).adjusted(10, 10, -10, -10);
    // While spinning, a fixed 270 degree arc is drawn; otherwise the progress, clamped to 0..1,
    // scales up to 300 degrees. A 40 pixel pull gives progress 0.5 and a 150 degree arc.
    const int span = spin_.isActive() ? 270 : int(std::clamp(progress_, 0.0, 1.0) * 300);
    // Qt takes angles in sixteenths of a degree; the arc starts at twelve o'clock less angle_, and
    // the negative span runs clockwise.
    p.drawArc(arc, (90 - angle_) * 16, -span * 16);
  }

 private:
  QTimer spin_;
  double progress_ = 0;
  int angle_ = 0;
};

PullToRefresh::PullToRefresh(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(content);
  indicator_ = new Indicator(viewport());
  indicator_->hide();
  wheelSettle_.setSingleShot(true);
  wheelSettle_.setInterval(150);
  connect(&wheelSettle_, &QTimer::timeout, this, [this] { release(); });
}

QWidget* PullToRefresh::indicator() const { return indicator_; }

bool PullToRefresh::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }

void PullToRefresh::setPull(double distance) {
  pull_ = std::clamp(distance, 0.0, kMaxPull);
  // The content sits at its scrolled position plus the pull, so a pull of 30 at scroll value 0
  // puts its top 30 pixels down.
  if (widget()) widget()->move(widget()->x(), -verticalScrollBar()->value() + int(pull_));
  placeIndicator();
}

void PullToRefresh::placeIndicator() {
  const bool shown = refreshing_ || pull_ > 0;
  indicator_->setVisible(shown);
  if (!shown) return;
  // While refreshing, the indicator stays at least as deep as the threshold, even after the pull
  // has gone back to 0.
  const double top = refreshing_ ? std::max(pull_, kThreshold) : pull_;
  // Centred in the revealed gap: at depth 80, y is (80 - 36) / 2 + 4 = 26. At small pulls it sits
  // partly above the viewport.
  indicator_->move((viewport()->width() - kIndicatorSize) / 2, int(top - kIndicatorSize) / 2 + 4);
  indicator_->setProgress(pull_ / kThreshold, refreshing_);
  indicator_->raise();
}

void PullToRefresh::release() {
  // Read before setPull(0), which clears pull_.
  const bool trigger = pull_ >= kThreshold;
  setPull(0);
  if (trigger) refresh();
}

void PullToRefresh::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  placeIndicator();
  // If a done from an earlier run is called late, or called twice, it does not end a later run.
  const int generation = ++generation_;
  // With no action set, the indicator is hidden again at once.
  if (!action_) {
    finish();
    return;
  }
  // The action may end at once or much later; only its own completion counts.
  action_([this, generation, guard = QPointer<PullToRefresh>(this)] {
    // The guard covers a widget destroyed before the action calls done.
    if (guard && generation == generation_) finish();
  });
}

void PullToRefresh::finish() {
  refreshing_ = false;
  placeIndicator();
}

bool PullToRefresh::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      // Without pixel deltas the angle delta is halved: one notch of 120 gives 60 pixels, which
      // pulls 30 after the resistance.
      const double dy = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() / 2.0 : wheel->pixelDelta().y();
      // Turning up at the top (or back down while pulled) moves the pull, not the content.
      if ((dy > 0 && atTop()) || pull_ > 0) {
        // While refreshing, these wheel turns are swallowed and move nothing.
        if (!refreshing_) {
          setPull(pull_ + dy * kDragResistance);
          // The timer is single-shot and restarts on each turn, so release() runs once the turns
          // stop for the settle interval.
          wheelSettle_.start();
        }
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && atTop() && !refreshing_) {
        dragging_ = true;
        // The pull is measured from this start, not summed from move deltas.
        dragStartY_ = mouse->position().y();
      }
      break;
    }
    case QEvent::MouseMove:
      if (dragging_) {
        // A drag of 100 pixels down pulls 50; moving above the start gives a negative distance,
        // which setPull clamps to 0.
        setPull((static_cast<QMouseEvent*>(event)->position().y() - dragStartY_) * kDragResistance);
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (dragging_) {
        dragging_ = false;
        release();
        return true;
      }
      break;
    default:
      break;
  }
  return QScrollArea::viewportEvent(event);
}

void PullToRefresh::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The indicator's horizontal centre follows the viewport width.
  placeIndicator();
}

}  // namespace velkan
