#include "widgets/expansion_tile.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "framework/page.h"
#include "widgets/paint_helpers.h"
#include "widgets/tap_target.h"

namespace velkan {
namespace {

// Where a tile's state is kept in its page's storage.
QString tileStorageKey(const QString& key) { return QStringLiteral("expansion-tile/") + key; }

}  // namespace

ExpansionTile::ExpansionTile(QWidget* title, Builder children, const QString& storageKey, bool initiallyExpanded,
                             std::optional<QColor> headerColor, std::optional<QColor> iconColor, QWidget* parent)
    : QWidget(parent),
      title_(title),
      builder_(std::move(children)),
      key_(storageKey),
      expanded_(initiallyExpanded),
      iconColor_(iconColor),
      anim_(new QVariantAnimation(this)) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 1);  // room for the divider below
  layout_->setSpacing(0);
  header_ = new QWidget;
  header_->setObjectName(QStringLiteral("expansionHeader"));
  header_->setAttribute(Qt::WA_StyledBackground);
  if (headerColor)
    header_->setStyleSheet(QStringLiteral("#expansionHeader{background:%1;}").arg(headerColor->name(QColor::HexArgb)));
  header_->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(16, 8, 12, 8);
  row->addWidget(title, 1);
  arrow_ = new QLabel;
  arrow_->setFixedSize(20, 20);
  row->addWidget(arrow_);
  // A button for the keyboard as for the hand: Tab comes to the header, Return or Space toggles.
  makeTapTarget(header_, [this] { toggle(); });
  layout_->addWidget(header_);
  anim_->setDuration(200);
  anim_->setStartValue(0.0);
  anim_->setEndValue(1.0);
  connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toDouble()); });
  connect(anim_, &QVariantAnimation::finished, this, [this] {
    if (!expanded_) drop();
  });
  restoreSavedState();
  if (expanded_) build();
  apply(expanded_ ? 1.0 : 0.0);
}

void ExpansionTile::restoreSavedState() {
  if (restored_ || key_.isEmpty()) return;
  Page* page = Page::of(parentWidget());
  if (!page) return;
  restored_ = true;
  const QVariant saved = page->storage().value(tileStorageKey(key_));
  if (!saved.isValid() || saved.toBool() == expanded_) return;
  // Put on the page after it was made: the saved state applies at once, without animation.
  expanded_ = saved.toBool();
  anim_->stop();
  if (expanded_)
    build();
  else
    drop();
  apply(expanded_ ? 1.0 : 0.0);
}

void ExpansionTile::toggle() {
  expanded_ = !expanded_;
  if (!key_.isEmpty())
    if (Page* page = Page::of(this)) page->storage().insert(tileStorageKey(key_), expanded_);
  if (expanded_) build();
  anim_->stop();
  anim_->setDirection(expanded_ ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
  anim_->start();
}

void ExpansionTile::build() {
  if (body_) return;
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : builder_()) column->addWidget(w);
  layout_->addWidget(body_);
}

void ExpansionTile::drop() {
  if (body_) body_->deleteLater();
  body_ = nullptr;
}

void ExpansionTile::apply(double t) {
  progress_ = t;
  const double in = QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
  const QPalette& pal = palette();
  const QColor selected = paint::secondary(this);
  // The header's text and arrow turn to the secondary colour as the tile opens.
  QPalette titlePalette = title_->palette();
  const QColor text = paint::mix(pal.color(QPalette::Text), selected, in);
  titlePalette.setColor(QPalette::WindowText, text);
  titlePalette.setColor(QPalette::Text, text);
  title_->setPalette(titlePalette);
  const QColor icon = iconColor_.value_or(paint::mix(pal.color(QPalette::PlaceholderText), selected, in));
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(10, 10);
  p.rotate(180.0 * in);
  p.setPen(QPen(icon, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(-5, -2.5), QPointF(0, 2.5), QPointF(5, -2.5)}));
  p.end();
  arrow_->setPixmap(pm);
  if (body_) body_->setMaximumHeight(t >= 1.0 ? QWIDGETSIZE_MAX : static_cast<int>(body_->sizeHint().height() * in));
  update();
}

void ExpansionTile::paintEvent(QPaintEvent*) {
  // An open tile stands on the surface colour with a divider below it; a closed one on nothing.
  const double out = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(progress_);
  if (out <= 0) return;
  QPainter p(this);
  const QColor none(0, 0, 0, 0);
  p.fillRect(rect(), paint::mix(none, palette().color(QPalette::Base), out));
  p.fillRect(QRect(0, height() - 1, width(), 1), paint::mix(none, paint::divider(this), out));
}

void ExpansionTile::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) apply(progress_);  // the theme changed
  if (event->type() == QEvent::ParentChange) restoreSavedState();
}

void ExpansionTile::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  restoreSavedState();  // a container holding the tile may have been put on the page since
}

}  // namespace velkan
