/*
 * Builds the shared layout of the formula settings page and the formula editor: a ModalBar with a
 * save button on top, and under it a scroll area whose body column is handed back for the caller
 * to fill. The caller connects the save button itself. hintLabel gives section headings the hint
 * colour taken from a context widget's palette.
 */
#include "pages/candlestick/indicators_config/formula_page_frame.h"

#include <QScrollArea>

#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/page_icons.h"
#include "utils/format/format.h"

namespace velkan {

FormulaPageFrame buildFormulaPageFrame(QWidget* page, const QString& title) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new ModalBar(title, ModalBar::Back::popPage);
  auto* save = new QToolButton;
  // The check icon is tinted once, from the page's text colour at build time.
  save->setIcon(candlestick_icons::check(page->palette().color(QPalette::WindowText)));
  save->setIconSize({22, 22});
  save->setAutoRaise(true);
  save->setToolTip(QStringLiteral("保存"));
  save->setAccessibleName(QStringLiteral("保存"));
  save->setCursor(Qt::PointingHandCursor);
  bar->addAction(save);
  column->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Resizable with the horizontal bar off: the body takes the viewport width, and rows never
  // scroll sideways.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* body = new QWidget;
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(16, 8, 16, 16);
  list->setSpacing(8);
  scroll->setWidget(body);
  // Stretch 1 gives the scroll area all the height left under the bar.
  column->addWidget(scroll, 1);
  return {bar, save, list};
}

QLabel* hintLabel(const QString& text, QWidget* context) {
  auto* l = new QLabel(text);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, hintColor(context));
  l->setPalette(p);
  return l;
}

}  // namespace velkan
