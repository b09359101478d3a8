#include "pages/candlestick/scrolling_strip.h"

#include <QLabel>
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
  return {outer, row, scroll};
}

void replaceStripItems(const ScrollingStrip& strip, const QList<QLabel*>& old, const QList<QLabel*>& fresh) {
  // Made after everything the window held, they would come last in its order of Tab.
  QWidget* after = strip.scroll;
  for (QLabel* item : fresh) {
    QWidget::setTabOrder(after, item);
    after = item;
  }
  for (QLabel* was : old) {
    // The window's own focus, active or not: a click on a window behind another gives the focus
    // there before the window comes forward.
    if (was != was->window()->focusWidget()) continue;
    for (QLabel* item : fresh) {
      if (item->text() != was->text()) continue;
      // The row shows its new items only once the event loop turns; the focus goes now, before
      // the old one hides and the toolkit hands it on down the window.
      item->show();
      item->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
  for (QLabel* was : old) {
    was->hide();
    was->deleteLater();
  }
}

}  // namespace velkan
