#include "pages/candlestick/scrolling_strip.h"

#include <QScrollArea>

namespace velkan {

ScrollingStrip buildScrollingStrip(QWidget* owner, const QMargins& margins) {
  auto* outer = new QHBoxLayout(owner);
  outer->setContentsMargins(margins);
  outer->setSpacing(0);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* strip = new QWidget;
  strip->setAutoFillBackground(false);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  scroll->setWidget(strip);
  outer->addWidget(scroll, 1);
  return {outer, row};
}

}  // namespace velkan
