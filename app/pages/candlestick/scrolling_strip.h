#pragma once
// The chart's strips (bar durations, formulas): one row of items that scrolls sideways without
// scroll bars and lets the page show through, with the strip's own buttons after it.

#include <QHBoxLayout>
#include <QMargins>
#include <QWidget>

namespace velkan {

struct ScrollingStrip {
  QHBoxLayout* outer;  // the scrolling row, then whatever the strip adds at its right end
  QHBoxLayout* row;    // the items
};

ScrollingStrip buildScrollingStrip(QWidget* owner, const QMargins& margins);

}  // namespace velkan
