#include "widgets/app_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "framework/page.h"
#include "widgets/paint_helpers.h"

namespace velkan {

AppBar::AppBar(const QString& title, QWidget* parent) : QWidget(parent) {
  setFixedHeight(56);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 16, 0);
  row->setSpacing(8);
  back_ = new QToolButton;
  back_->setText(QStringLiteral("‹"));
  back_->setAutoRaise(true);
  back_->setFixedSize(36, 36);
  back_->setCursor(Qt::PointingHandCursor);
  back_->setStyleSheet(
      QStringLiteral("QToolButton{font-size:26px;border:none;border-radius:18px;padding-bottom:4px;}"
                     "QToolButton:hover{background:palette(midlight);}"));
  back_->hide();
  connect(back_, &QToolButton::clicked, this, [this] { pop(this); });
  row->addWidget(back_);
  title_ = new QLabel(title);
  QFont f = title_->font();
  f.setPixelSize(20);
  title_->setFont(f);
  row->addWidget(title_, 1);
}

void AppBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page below this one on its navigator can be returned to.
  Navigator* nav = Navigator::of(this);
  QWidget* page = this;
  while (page && page->parentWidget() != nav) page = page->parentWidget();
  back_->setVisible(nav && page && nav->indexOf(page) > 0);
}

void AppBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(paint::divider(this), 1));
  p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace velkan
