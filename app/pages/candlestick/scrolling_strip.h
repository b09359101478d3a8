#pragma once
// The chart's strips (bar durations, formulas): one row of items that scrolls sideways without
// scroll bars and lets the page show through, with the strip's own buttons after it. The items
// are names that act on a tap, Return or Space, and are built anew when what they show changes.

#include <QHBoxLayout>
#include <QList>
#include <QMargins>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace velkan {

struct ScrollingStrip {
  QHBoxLayout* outer = nullptr;  // the scrolling row, then whatever the strip adds at its right end
  QHBoxLayout* row = nullptr;    // the items
  QScrollArea* scroll = nullptr;
};

ScrollingStrip buildScrollingStrip(QWidget* owner, const QMargins& margins);

// Once `fresh`, the items built anew, are in the row in place of `old` (out of the row, still in
// the window): the fresh ones come first in the strip's order of Tab, in their order, and the one
// named as the old item with the focus takes it, so that the keyboard stays on the name it acted
// on; then the old ones go, later, as the rebuild may run inside one of their own handlers.
void replaceStripItems(const ScrollingStrip& strip, const QList<QLabel*>& old, const QList<QLabel*>& fresh);

}  // namespace velkan
