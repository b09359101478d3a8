/*
 * Draws a legend row of coloured texts laid side by side, each after a fixed gap, and scrolls that
 * row sideways. setEntries and setDefaultColor store their value and ask for a repaint. paintEvent
 * walks the entries starting from the scroll offset and draws only those that overlap the widget.
 * wheelEvent moves scroll_ within the amount by which the content is wider than the widget.
 */
#include "indicators_info.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace velkan {

IndicatorsInfo::IndicatorsInfo(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_NoSystemBackground);
}

void IndicatorsInfo::setEntries(QList<LegendEntry> entries) {
  // An unchanged list returns before any repaint is requested.
  if (entries == entries_) return;
  entries_ = std::move(entries);
  // Measuring costs text layout, so only a scrolled row measures again.
  if (scroll_ > 0) scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, contentWidth() - width()));
  update();
}

void IndicatorsInfo::setDefaultColor(QColor color) {
  defaultColor_ = color;
  update();
}

double IndicatorsInfo::contentWidth() const {
  const QFontMetricsF metrics(font());
  double width = 0;
  for (const LegendEntry& e : entries_) width += kPadding + metrics.horizontalAdvance(e.text);
  return width;
}

void IndicatorsInfo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetricsF metrics(font());
  double x = -scroll_;
  // Centres the line box vertically, so the baseline sits at the box's top plus the font's ascent.
  const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
  for (const LegendEntry& e : entries_) {
    x += kPadding;
    const double w = metrics.horizontalAdvance(e.text);
    if (x + w > 0 && x < width()) {
      painter.setPen(e.color.isValid() ? e.color : defaultColor_);
      painter.drawText(QPointF(x, baseline), e.text);
    }
    x += w;
  }
}

void IndicatorsInfo::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // A plain vertical wheel counts as sideways only while shift is held.
  const int sideways = delta.x() != 0 ? delta.x() : (event->modifiers() & Qt::ShiftModifier ? delta.y() : 0);
  const double room = std::max(0.0, contentWidth() - width());
  if (sideways == 0 || room == 0) {
    event->ignore();  // the chart zooms
    return;
  }
  // A delta of 120 moves the row by 30 px; a positive delta moves scroll_ toward 0.
  scroll_ = std::clamp(scroll_ - sideways / 4.0, 0.0, room);
  update();
  event->accept();
}

}  // namespace velkan
