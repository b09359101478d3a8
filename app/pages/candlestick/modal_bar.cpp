#include "pages/candlestick/modal_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "framework/overlay.h"
#include "framework/page.h"

namespace velkan {

ModalBar::ModalBar(const QString& title, Back back, QWidget* parent) : QWidget(parent) {
  setFixedHeight(56);
  auto* row = row_ = new QHBoxLayout(this);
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
  connect(back_, &QToolButton::clicked, this, [this, back] {
    if (back == Back::closeModal) {
      if (Overlay* o = Overlay::of(this)) o->closeWith();
      return;
    }
    if (Navigator* n = Navigator::of(this)) n->pop();
  });
  row->addWidget(back_);
  title_ = new QLabel(title);
  QFont f = title_->font();
  f.setPixelSize(20);
  title_->setFont(f);
  row->addWidget(title_, 1);
}

void ModalBar::addAction(QWidget* action) { row_->addWidget(action); }

void ModalBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::Mid), 1));
  p.drawLine(0, height() - 1, width(), height() - 1);
}

}  // namespace velkan
