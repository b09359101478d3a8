/*
 * Builds a 56-pixel row of a round back button and a stretching title, which AppBar wraps. The
 * button pops the bar's page and is shown only when that page has another page below it on its
 * navigator. A one-pixel divider is painted along the bar's bottom edge.
 */
#include "widgets/app_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "framework/page.h"
#include "widgets/line_icons.h"
#include "widgets/paint_helpers.h"

namespace velkan {

BarRow buildBarRow(QWidget* bar, const QString& title) {
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(8);
  auto* back = new QToolButton;
  back->setIcon(icons::back());
  back->setIconSize({24, 24});
  back->setAutoRaise(true);
  back->setFixedSize(36, 36);
  back->setCursor(Qt::PointingHandCursor);
  back->setStyleSheet(
      QStringLiteral("QToolButton{border:none;border-radius:18px;}QToolButton:hover{background:palette(midlight);}"));
  row->addWidget(back);
  auto* label = new QLabel(title);
  QFont f = label->font();
  f.setPixelSize(20);
  label->setFont(f);
  // Stretch factor 1: the title takes all the width the button leaves.
  row->addWidget(label, 1);
  return {row, back, label};
}

AppBar::AppBar(const QString& title, QWidget* parent) : QWidget(parent) {
  const BarRow bar = buildBarRow(this, title);
  back_ = bar.back;
  title_ = bar.title;
  // Hidden until showEvent, when the bar's place on a navigator can be found.
  back_->hide();
  connect(back_, &QToolButton::clicked, this, [this] { pop(this); });
}

void AppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page below this one on its navigator can be returned to.
  Navigator* nav = Navigator::of(this);
  QWidget* page = this;
  while (page && page->parentWidget() != nav) page = page->parentWidget();
  // The first page (index 0), or a widget not on the navigator (−1), gets no back button.
  back_->setVisible(nav && page && nav->indexOf(page) > 0);
}

void AppBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(paint::divider(this), 1));
  p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace velkan
