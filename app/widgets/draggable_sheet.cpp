/*
 * Shows a bottom sheet inside `area`, with a grabber bar above the child. The sheet's height is
 * kept as a fraction of the area's height in size_. Vertical mouse drags change that fraction
 * through dragBy. relayout turns the fraction into geometry pinned to the area's bottom edge, and
 * the event filter reruns it whenever the area resizes. The fraction never drops below minSize_,
 * which keeps at least 56 px showing.
 */
#include "widgets/draggable_sheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "widgets/paint_helpers.h"

namespace velkan {
namespace {

// The bar at the top of a draggable sheet; painted from the current theme, so it follows a
// switch between light and dark.
class Grabber : public QWidget {
 public:
  Grabber() { setFixedSize(32, 3); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::PlaceholderText));
    p.drawRoundedRect(rect(), 4, 4);
  }
};

}  // namespace

DraggableSheet::DraggableSheet(QWidget* child, QWidget* area) : QFrame(area), area_(area) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(2);
  auto* grabber = new Grabber;
  grabber->setObjectName(QStringLiteral("sheetGrabber"));
  column->addWidget(grabber, 0, Qt::AlignHCenter);
  column->addWidget(child, 1);
  setAttribute(Qt::WA_StyledBackground, false);
  area->installEventFilter(this);
  relayout();
}

void DraggableSheet::dragBy(double dy) {
  const int windowHeight = std::max(1, window()->height());
  // Dragging down (positive dy) shrinks the sheet. dy is taken over the window's height, so 100 px
  // in a 1000 px window changes size_ by 0.1.
  size_ = std::clamp(size_ - dy / windowHeight, minSize_, 1.0);
  relayout();
}

void DraggableSheet::relayout() {
  const int h = area_->height();
  if (h != lastHeight_ && h > 0) {
    lastHeight_ = h;
    // A 560 px area gives minSize_ 0.1; an area under 56 px gives 1.0, the whole area.
    minSize_ = std::min(1.0, 56.0 / h);
    size_ = std::max(size_, minSize_);
  }
  // A 0.5 fraction of a 600 px area makes a 300 px sheet placed at y 300.
  const int sheet = static_cast<int>(std::lround(std::max(size_, minSize_) * h));
  setGeometry(0, h - sheet, area_->width(), sheet);
}

bool DraggableSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Resize) relayout();
  return QFrame::eventFilter(watched, event);
}

// Each move is measured from this y, in global coordinates, so the sheet's own movement does not
// shift the reference.
void DraggableSheet::mousePressEvent(QMouseEvent* event) { lastY_ = event->globalPosition().y(); }

void DraggableSheet::mouseMoveEvent(QMouseEvent* event) {
  const double y = event->globalPosition().y();
  dragBy(y - lastY_);
  lastY_ = y;
}

void DraggableSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The bottom is extended 16 px past the widget so that only the top corners show rounded.
  const QRectF r = QRectF(rect()).adjusted(0.15, 0.15, -0.15, 16);
  path.addRoundedRect(r, 16, 16);
  p.fillPath(path, palette().color(QPalette::Window));
  p.setPen(QPen(paint::divider(this), 0.3));
  p.drawPath(path);
}

}  // namespace velkan
