/*
 * Paints loading placeholders over a target widget. bones() walks the target's visible widget tree
 * and returns one shape per leaf: its whole area, or a text-sized bar for a label. paintEvent
 * fills the overlay with the window colour and draws those shapes as faint rounded boxes. The
 * constructor watches the target's resize events to keep the overlay covering it, and the mouse
 * handlers accept every click so the target beneath gets none.
 */
#include "widgets/data_grid/skeleton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace velkan {
namespace {

// The shape of a text: as wide as the text (most of the label when it is empty), a little
// lower than a line, where the label's alignment puts the text.
QRect textBone(const QLabel* label, const QRect& area) {
  const QFontMetrics fm = label->fontMetrics();
  // An empty label still gets a bar, three fifths of its area: 60 px of a 100 px area.
  const int w =
      label->text().isEmpty() ? area.width() * 3 / 5 : std::min(area.width(), fm.horizontalAdvance(label->text()));
  const int h = std::max(4, fm.height() * 7 / 10);
  return QStyle::alignedRect(Qt::LeftToRight, label->alignment(), {w, h}, area);
}

void collect(const QWidget* w, const QWidget* target, QList<QRect>& out) {
  bool hasVisibleChild = false;
  for (QObject* o : w->children()) {
    auto* child = qobject_cast<const QWidget*>(o);
    // Skipping Skeleton children keeps the overlay from drawing itself as a bone.
    if (!child || child->isHidden() || qobject_cast<const Skeleton*>(child)) continue;
    hasVisibleChild = true;
    collect(child, target, out);
  }
  // Only leaves become bones; a widget with a visible child adds nothing of its own.
  if (hasVisibleChild) return;
  const QRect area(w->mapTo(target, QPoint(0, 0)), w->size());
  // Zero-sized leaves are dropped before being clipped to the target's rect.
  if (area.isEmpty()) return;
  if (auto* label = qobject_cast<const QLabel*>(w))
    out.append(textBone(label, area.intersected(target->rect())));
  else
    out.append(area.intersected(target->rect()));
}

}  // namespace

Skeleton::Skeleton(QWidget* target) : QWidget(target), target_(target) {
  target->installEventFilter(this);
  setGeometry(target->rect());
  // raise() puts the overlay above the target's existing children.
  raise();
}

QList<QRect> Skeleton::bones() const {
  QList<QRect> out;
  collect(target_, target_, out);
  return out;
}

bool Skeleton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_ && event->type() == QEvent::Resize) setGeometry(target_->rect());
  return QWidget::eventFilter(watched, event);
}

void Skeleton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  QColor bone = palette().color(QPalette::WindowText);
  bone.setAlpha(28);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(bone);
  for (const QRect& r : bones()) p.drawRoundedRect(r, 4, 4);
}

void Skeleton::mousePressEvent(QMouseEvent* event) { event->accept(); }
void Skeleton::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void Skeleton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace velkan
