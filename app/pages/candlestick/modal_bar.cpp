/*
 * Wires a sheet page's title bar. The row, back button and title come from buildBarRow, and the
 * back button either closes the enclosing Overlay or pops the enclosing Navigator, depending on
 * the Back chosen at construction.
 */
#include "pages/candlestick/modal_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "framework/overlay.h"
#include "framework/page.h"
#include "widgets/app_bar.h"

namespace velkan {

ModalBar::ModalBar(const QString& title, Back back, QWidget* parent) : QWidget(parent) {
  const BarRow bar = buildBarRow(this, title);
  row_ = bar.row;
  back_ = bar.back;
  title_ = bar.title;
  // Both the Overlay and the Navigator are looked up at click time. If none is found, the click
  // does nothing.
  connect(back_, &QToolButton::clicked, this, [this, back] {
    if (back == Back::closeModal) {
      if (Overlay* o = Overlay::of(this)) o->closeWith();
      return;
    }
    if (Navigator* n = Navigator::of(this)) n->pop();
  });
}

void ModalBar::addAction(QWidget* action) { row_->addWidget(action); }

void ModalBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Mid), 1));
  // A 1 px line along the bar's bottom pixel row separates it from the page.
  p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace velkan
