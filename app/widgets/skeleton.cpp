/*
 * Wraps a child view in a margin-free layout and lays a Cover widget over it while loading or
 * after a failure. setLoading and setFailed set the two flags, size the Cover to the whole widget
 * and raise it; resizeEvent keeps it sized, since the Cover is not in a layout. While loading, the
 * Cover fills with the window colour and draws a grey rounded shape for each rectangle from
 * shapes(). After a failure it draws only the fill, and the centred notice label shows the text.
 * shapes() walks the child and its visible descendants and measures labels, ShrinkLabels, buttons
 * and line edits in Skeleton coordinates.
 */
#include "widgets/skeleton.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/shrink_label.h"

namespace velkan {
namespace {

// Where a text of `font` starts and how wide it runs inside `area`, by the alignment.
QRect textBar(const QRect& area, const QFont& font, const QString& text, Qt::Alignment alignment) {
  const QFontMetrics m(font);
  // An empty text is measured as a run of five dashes; the width is kept between 8 and the area's
  // width.
  const int width = std::clamp(m.horizontalAdvance(text.isEmpty() ? QStringLiteral("—————") : text), 8, area.width());
  const int height = std::min(area.height(), std::max(6, m.ascent() - 2));
  int x = area.left();
  if (alignment & Qt::AlignRight) x = area.right() - width + 1;
  // Checked after AlignRight, so centring wins if both flags are set.
  if (alignment & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
  return {x, area.top() + (area.height() - height) / 2, width, height};
}

}  // namespace

// Paints over the child and keeps clicks away from it while loading.
class Skeleton::Cover : public QWidget {
 public:
  explicit Cover(Skeleton* owner) : QWidget(owner), owner_(owner) { setAutoFillBackground(false); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The opaque fill hides the child completely.
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (owner_->failed()) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor grey = palette().color(QPalette::PlaceholderText);
    // Placeholder colour at 35 percent opacity.
    grey.setAlphaF(0.35f);
    p.setBrush(grey);
    for (const QRect& r : owner_->shapes()) p.drawRoundedRect(r, 4, 4);
  }

 private:
  Skeleton* owner_;
};

Skeleton::Skeleton(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(child);
  cover_ = new Cover(this);
  auto* centre = new QVBoxLayout(cover_);
  notice_ = new QLabel(cover_);
  notice_->setObjectName(QStringLiteral("skeletonNotice"));
  notice_->setTextFormat(Qt::PlainText);
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
  notice_->setForegroundRole(QPalette::PlaceholderText);
  notice_->hide();
  centre->addWidget(notice_);
  cover_->hide();
}

void Skeleton::setLoading(bool loading) {
  loading_ = loading;
  // Either value clears a failure, so setLoading(false) also takes the failure cover away.
  failed_ = false;
  notice_->hide();
  cover_->setGeometry(rect());
  cover_->setVisible(loading);
  if (loading) cover_->raise();
  cover_->update();
}

void Skeleton::setFailed(const QString& text) {
  loading_ = false;
  failed_ = true;
  notice_->setText(text);
  notice_->show();
  cover_->setGeometry(rect());
  cover_->show();
  cover_->raise();
  cover_->update();
}

void Skeleton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cover_->setGeometry(rect());
}

QList<QRect> Skeleton::shapes() const {
  QList<QRect> out;
  // The view itself counts too: a placeholder row may be a single label.
  QList<QWidget*> widgets{child_};
  widgets += child_->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    // Descendants hidden within the child are skipped; the child itself always counts unless it
    // has no size.
    if ((w != child_ && !w->isVisibleTo(child_)) || w->width() <= 0 || w->height() <= 0) continue;
    // The contents rectangle, mapped from the widget into this Skeleton's coordinates.
    const QRect area(w->mapTo(this, w->contentsRect().topLeft()), w->contentsRect().size());
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // A label that shows a pixmap gives no shape.
      if (label->pixmap().isNull()) out << textBar(area, label->font(), label->text(), label->alignment());
    } else if (auto* shrink = qobject_cast<ShrinkLabel*>(w)) {
      // A ShrinkLabel's bar is always left-aligned, whatever alignment it has.
      out << textBar(area, shrink->font(), shrink->text(), Qt::AlignLeft);
    } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)) {
      // Buttons and line edits are covered by a block over their whole contents area.
      out << area;
    }
  }
  return out;
}

}  // namespace velkan
