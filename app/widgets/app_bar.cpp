#include "widgets/app_bar.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/page.h"

namespace velkan {

AppBar::AppBar(const QString& title, QWidget* parent)
    : QWidget(parent), back_(new QToolButton), title_(new QLabel(title)) {
  setFixedHeight(48);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(8);
  back_->setArrowType(Qt::LeftArrow);
  back_->setAutoRaise(true);
  back_->setToolTip(QStringLiteral("返回"));
  back_->hide();
  connect(back_, &QToolButton::clicked, this, [this] { pop(this); });
  QFont f = title_->font();
  f.setPixelSize(20);
  title_->setFont(f);
  row->addWidget(back_);
  row->addWidget(title_, 1);
}

void AppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only a page that something opened can go back.
  Navigator* nav = Navigator::of(this);
  bool opened = false;
  if (nav && nav->depth() > 1) {
    for (QWidget* w = this; w; w = w->parentWidget())
      if (w->parentWidget() == nav) {
        opened = nav->indexOf(w) > 0;
        break;
      }
  }
  back_->setVisible(opened);
}

QWidget* titledScrollPage(QWidget* page, const QString& title, QWidget* content) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(title));
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* inner = new QVBoxLayout(body);
  inner->setContentsMargins(16, 16, 16, 16);
  inner->addWidget(content);
  inner->addStretch();
  scroll->setWidget(body);
  column->addWidget(scroll, 1);
  return page;
}

}  // namespace velkan
