/*
 * Implements the shared small widgets: a page title bar whose back button appears only when its
 * page sits above another on its navigator, a bordered text tag, an information button that shows
 * its message as a long-lived tooltip, a help button that opens a topic of the help wiki, a
 * spinning arc, a sheet pinned to the bottom of an area and resized by dragging, and a collapsible
 * tile. Colours come from the current palette, and each widget that bakes a colour into a style
 * sheet or pixmap rebuilds it on a palette change. The tile's open state starts from its
 * constructor argument, is replaced by the value kept in its page's storage once the tile is on a
 * page, and is shown through an animation from 0 to 1; the body is built before opening and
 * deleted after closing.
 */
#include "widgets/widgets.h"

#include "framework/page.h"

#include <spdlog/spdlog.h>

#include <QApplication>
#include <QEasingCurve>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QUrl>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <algorithm>

namespace velkan {
namespace {

// The palette's Link role serves as the secondary accent colour and Mid as the divider colour;
// both are read at paint or restyle time, so a theme switch is picked up.
QColor secondary(const QWidget* w) { return w->palette().color(QPalette::Link); }
QColor divider(const QWidget* w) { return w->palette().color(QPalette::Mid); }

// An outlined circle with a glyph ("i" or "?") drawn at `size` pixels.
QIcon outlineIcon(const QString& glyph, const QColor& color, int size) {
  // The pixmap is sized in device pixels and tagged with the ratio, so at a ratio of 2 a 14-pixel
  // icon is painted on 28 by 28 pixels and stays sharp; without an application object the ratio is
  // 1.
  const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.3));
  // The 0.8 inset keeps the 1.3-pixel pen, which reaches about 0.65 pixels either side of the
  // path, inside the pixmap.
  p.drawEllipse(QRectF(0.8, 0.8, size - 1.6, size - 1.6));
  QFont f = p.font();
  // The glyph is 4 pixels smaller than the circle, so a 14-pixel icon holds a 10-pixel glyph.
  f.setPixelSize(size - 4);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
  return QIcon(pm);
}

// `a` at 0, `b` at 1, alpha included.
QColor mix(const QColor& a, const QColor& b, double t) {
  // Each channel moves linearly from `a` to `b`; at t = 0.5, an alpha of 0 and an alpha of 1 give
  // 0.5.
  auto lerp = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(static_cast<float>(lerp(a.redF(), b.redF())), static_cast<float>(lerp(a.greenF(), b.greenF())),
                          static_cast<float>(lerp(a.blueF(), b.blueF())), static_cast<float>(lerp(a.alphaF(), b.alphaF())));
}

// The bar at the top of a draggable sheet; painted from the current theme, so it follows a
// switch between light and dark.
class Grabber : public QWidget {
 public:
  Grabber() { setFixedSize(32, 3); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::PlaceholderText));
    p.drawRoundedRect(rect(), 4, 4);
  }
};

// The wiki's address belongs to the deployment, like the gateway's: none is built in.
QString& wikiBase() {
  // Read once, on the first call; it is empty when the variable is not set, and setWikiBaseUrl
  // overwrites it for the rest of the run.
  static QString base = QString::fromUtf8(qgetenv("VELKAN_HELP_WIKI_URL"));
  return base;
}

// Where a tile's state is kept in its page's storage.
QString tileStorageKey(const QString& key) { return QStringLiteral("expansion-tile/") + key; }

}  // namespace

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
  back_->setStyleSheet(QStringLiteral("QToolButton{font-size:26px;border:none;border-radius:18px;padding-bottom:4px;}"
                                      "QToolButton:hover{background:palette(midlight);}"));
  // Hidden until showEvent finds a page below this one.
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
  // Only a 1-pixel divider along the bottom row is drawn; the bar's background is left to its
  // parent.
  p.setPen(QPen(divider(this), 1));
  p.drawLine(0, height() - 1, width(), height() - 1);
}

Tag::Tag(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Its own size in any row: a taller neighbour (a button) must not stretch the box.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  restyle();
}

void Tag::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // The colours are written into the style sheet as names, so only rebuilding the sheet makes the
  // tag follow a new palette.
  if (event->type() == QEvent::PaletteChange) restyle();
}

void Tag::restyle() {
  const QString style = QStringLiteral("QLabel{font-size:12px;color:%1;padding:1px 4px;border:1px solid %2;border-radius:8px;}")
                            .arg(secondary(this).name(), divider(this).name());
  // Skips a sheet equal to the current one, so a palette change that leaves both colours the same
  // does not restyle the label again.
  if (styleSheet() != style) setStyleSheet(style);
}

Tip::Tip(const QString& message, QMargins padding, QWidget* parent) : QToolButton(parent), message_(message) {
  setAutoRaise(true);
  setIcon(outlineIcon(QStringLiteral("i"), secondary(this), 14));
  setIconSize({14, 14});
  setToolTip(message);
  // The button's size is the 14-pixel icon plus the padding, so a padding of 4 on every side gives
  // 22 by 22.
  setFixedSize(14 + padding.left() + padding.right(), 14 + padding.top() + padding.bottom());
  // The padding is passed in style-sheet shorthand order: top, right, bottom, left.
  setStyleSheet(QStringLiteral("QToolButton{border:none;padding:%1px %2px %3px %4px;}")
                    .arg(padding.top())
                    .arg(padding.right())
                    .arg(padding.bottom())
                    .arg(padding.left()));
  setCursor(Qt::PointingHandCursor);
  // The tooltip set above appears on hover; the click shows the same message at once, for a tap.
  connect(this, &QToolButton::clicked, this, &Tip::showTip);
}

void Tip::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  // The icon is a pixmap with the colour painted in, so it is redrawn in the new secondary colour.
  if (event->type() == QEvent::PaletteChange) setIcon(outlineIcon(QStringLiteral("i"), secondary(this), 14));
}

void Tip::showTip() {
  // Stays up for an hour, as long as the user reads it; 16 pixels from the window's sides.
  const QRect screen = window()->geometry().adjusted(16, 0, -16, 0);
  QPoint at = mapToGlobal(QPoint(width() / 2, height()));
  // The anchor is the point below the button's centre, with x kept inside the window's edges inset
  // by 16: a window spanning 100 to 599 keeps x between 116 and 583. std::max stops the upper
  // bound from falling below the lower one when the window is narrower than 32 pixels.
  at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right())));
  QToolTip::showText(at, message_, this, {}, 3600 * 1000);
}

QString wikiBaseUrl() { return wikiBase(); }
void setWikiBaseUrl(const QString& base) { wikiBase() = base; }
// Base B and topic "strategy/conditions" give B followed by "#/strategy/conditions"; no slash or
// separator is added.
QString wikiUrl(const QString& topic) { return wikiBase() + QStringLiteral("#/") + topic; }

bool showWikiTip(const QString& topic) {
  const QUrl url(wikiUrl(topic));
  // An empty base or a scheme other than http or https is logged and refused with false; otherwise
  // the result of QDesktopServices::openUrl is returned as it is.
  if (wikiBase().isEmpty() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    spdlog::warn("help wiki address not configured or not a web address");
    return false;
  }
  return QDesktopServices::openUrl(url);
}

WikiTip::WikiTip(const QString& wikiKey, QWidget* parent) : QToolButton(parent), key_(wikiKey) {
  setAutoRaise(true);
  setIcon(outlineIcon(QStringLiteral("?"), secondary(this), 14));
  setIconSize({14, 14});
  setMinimumSize(16, 16);
  // The 2-pixel left margin keeps the icon off the text placed before it.
  setStyleSheet(QStringLiteral("QToolButton{border:none;margin-left:2px;}"));
  setCursor(Qt::PointingHandCursor);
  // The click ignores the result of showWikiTip; a refused address is only logged there.
  connect(this, &QToolButton::clicked, this, [this] { showWikiTip(key_); });
}

void WikiTip::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) setIcon(outlineIcon(QStringLiteral("?"), secondary(this), 14));
}

Loading::Loading(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void Loading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color(), 2, Qt::SolidLine, Qt::RoundCap));
  // Angles are in sixteenths of a degree; the arc covers 270 degrees, leaving a 90-degree gap that
  // shows the turn, and the 12 by 12 box inset by 2 keeps the 2-pixel pen inside the 16 by 16
  // widget.
  p.drawArc(QRectF(2, 2, 12, 12), angle_ * 16, 270 * 16);
}

QColor Loading::color() const {
  // The surface colour suits a filled button; a disabled button (busy) has a pale surface of
  // its own, on which only its disabled text colour shows.
  return isEnabled() ? palette().color(QPalette::Base) : palette().color(QPalette::Disabled, QPalette::ButtonText);
}

void Loading::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A timer starts only if none is running, so repeated shows do not stack timers; at 16 ms the
  // arc moves about 60 times a second.
  if (!timer_) timer_ = startTimer(16);
}

void Loading::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (timer_) killTimer(timer_);
  // Resetting to 0 lets the next show start a fresh timer, and a hidden spinner uses no timer.
  timer_ = 0;
}

void Loading::timerEvent(QTimerEvent*) {
  // Each tick moves the start angle 12 degrees clockwise; adding 360 before the modulo keeps it
  // non-negative, so 0 becomes 348. A full turn takes 30 ticks, about 480 ms.
  angle_ = (angle_ - 12 + 360) % 360;
  update();
}

// The sheet is a child of `area` but not in its layout: it places itself with setGeometry, and the
// filter on `area` follows the area's resizes.
DraggableSheet::DraggableSheet(QWidget* child, QWidget* area) : QFrame(area), area_(area) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(2);
  auto* grabber = new Grabber;
  grabber->setObjectName(QStringLiteral("sheetGrabber"));
  column->addWidget(grabber, 0, Qt::AlignHCenter);
  column->addWidget(child, 1);
  // The background comes only from paintEvent, which draws rounded top corners.
  setAttribute(Qt::WA_StyledBackground, false);
  area->installEventFilter(this);
  relayout();
}

void DraggableSheet::dragBy(double dy) {
  const int windowHeight = std::max(1, window()->height());
  // The drag is a fraction of the window's height, with at least 1 to avoid dividing by zero; a
  // downward drag shrinks the sheet. In an 800-pixel window, dragging 80 pixels down takes the
  // size from 0.5 to 0.4, and the result stays between minSize_ and 1.
  size_ = std::clamp(size_ - dy / windowHeight, minSize_, 1.0);
  relayout();
}

void DraggableSheet::relayout() {
  const int h = area_->height();
  // The minimum is recomputed only when the area's height has changed and is positive: 56 pixels
  // of a 560-pixel area is 0.1, and an area shorter than 56 pixels gives 1, the whole area. The
  // size is raised to the new minimum if it fell below it.
  if (h != lastHeight_ && h > 0) {
    lastHeight_ = h;
    minSize_ = std::min(1.0, 56.0 / h);
    size_ = std::max(size_, minSize_);
  }
  const int sheet = static_cast<int>(std::lround(std::max(size_, minSize_) * h));
  // The sheet's height is the size times the area's height, rounded, and it is placed flush with
  // the bottom: at 560 pixels and size 0.5 it is 280 high, starting at y = 280.
  setGeometry(0, h - sheet, area_->width(), sheet);
}

bool DraggableSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Resize) relayout();
  // The event is passed on to the base filter, so the area still handles its own resize.
  return QFrame::eventFilter(watched, event);
}

// Global positions are used because the sheet moves under the pointer while it is dragged; local
// coordinates would shift with it and distort the delta.
void DraggableSheet::mousePressEvent(QMouseEvent* event) { lastY_ = event->globalPosition().y(); }

void DraggableSheet::mouseMoveEvent(QMouseEvent* event) {
  const double y = event->globalPosition().y();
  dragBy(y - lastY_);
  lastY_ = y;
}

void DraggableSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The path reaches 16 pixels below the widget, so its lower rounded corners are clipped and only
  // the top corners show as rounded; the 0.15 inset keeps the hairline outline inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.15, 0.15, -0.15, 16);
  path.addRoundedRect(r, 16, 16);
  p.fillPath(path, palette().color(QPalette::Window));
  p.setPen(QPen(divider(this), 0.3));
  p.drawPath(path);
}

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
  // HexArgb keeps the alpha of a translucent header colour in the style sheet.
  if (headerColor) header_->setStyleSheet(QStringLiteral("#expansionHeader{background:%1;}").arg(headerColor->name(QColor::HexArgb)));
  header_->setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(16, 8, 12, 8);
  row->addWidget(title, 1);
  arrow_ = new QLabel;
  arrow_->setFixedSize(20, 20);
  row->addWidget(arrow_);
  // A release on the header reaches eventFilter, which toggles the tile.
  header_->installEventFilter(this);
  layout_->addWidget(header_);
  anim_->setDuration(200);
  anim_->setStartValue(0.0);
  anim_->setEndValue(1.0);
  connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toDouble()); });
  // After a backward run, the animation ends at 0 with the tile closed and the body is deleted;
  // after a forward run the body stays.
  connect(anim_, &QVariantAnimation::finished, this, [this] {
    if (!expanded_) drop();
  });
  // The saved state can only be read here if the parent is already on a page; otherwise a later
  // ParentChange or show reads it. The body is built only when the tile is open, and apply sets
  // the end state without animating.
  restoreSavedState();
  if (expanded_) build();
  apply(expanded_ ? 1.0 : 0.0);
}

void ExpansionTile::restoreSavedState() {
  // This runs at most once per tile, and only with a key. While the tile is not under a page,
  // restored_ stays false so that a later call tries again.
  if (restored_ || key_.isEmpty()) return;
  Page* page = Page::of(parentWidget());
  if (!page) return;
  restored_ = true;
  const QVariant saved = page->storage().value(tileStorageKey(key_));
  // Nothing stored, or a stored state equal to the current one, leaves the tile as it is.
  if (!saved.isValid() || saved.toBool() == expanded_) return;
  // Put on the page after it was made: the saved state applies at once, without animation.
  expanded_ = saved.toBool();
  // A running animation is stopped so that it cannot override the state set below.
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
  // The body is built before opening so that it exists to grow; when closing it stays until the
  // animation finishes and the finished handler deletes it.
  if (expanded_) build();
  anim_->stop();
  anim_->setDirection(expanded_ ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
  anim_->start();
}

void ExpansionTile::build() {
  // Building is idempotent while a body exists; after a drop, the next build calls the builder
  // again for new widgets.
  if (body_) return;
  body_ = new QWidget;
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : builder_()) column->addWidget(w);
  layout_->addWidget(body_);
}

void ExpansionTile::drop() {
  // deleteLater defers the deletion to the event loop; clearing the pointer at once lets build
  // create a new body right away, before the old one is gone.
  if (body_) body_->deleteLater();
  body_ = nullptr;
}

void ExpansionTile::apply(double t) {
  progress_ = t;
  // The linear progress is eased with InQuad, which starts slowly: t = 0.5 gives 0.25.
  const double in = QEasingCurve(QEasingCurve::InQuad).valueForProgress(t);
  const QPalette& pal = palette();
  const QColor selected = secondary(this);
  // The header's text and arrow turn to the secondary colour as the tile opens.
  QPalette titlePalette = title_->palette();
  const QColor text = mix(pal.color(QPalette::Text), selected, in);
  titlePalette.setColor(QPalette::WindowText, text);
  titlePalette.setColor(QPalette::Text, text);
  title_->setPalette(titlePalette);
  // A given icon colour fixes the arrow's colour; otherwise it shifts from the placeholder colour
  // to the secondary colour as the tile opens.
  const QColor icon = iconColor_.value_or(mix(pal.color(QPalette::PlaceholderText), selected, in));
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(10, 10);
  p.rotate(180.0 * in);
  p.setPen(QPen(icon, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The chevron points down when closed and, rotated by up to 180 degrees, points up when open.
  p.drawPolyline(QPolygonF({QPointF(-5, -2.5), QPointF(0, 2.5), QPointF(5, -2.5)}));
  p.end();
  arrow_->setPixmap(pm);
  // During the animation the body's height is capped at its preferred height times the eased
  // progress, so a 200-pixel body at t = 0.5 shows 50 pixels; at t = 1 the cap is lifted so the
  // body can grow later.
  if (body_) body_->setMaximumHeight(t >= 1.0 ? QWIDGETSIZE_MAX : static_cast<int>(body_->sizeHint().height() * in));
  update();
}

void ExpansionTile::paintEvent(QPaintEvent*) {
  // An open tile stands on the surface colour with a divider below it; a closed one on nothing.
  const double out = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(progress_);
  if (out <= 0) return;
  QPainter p(this);
  const QColor none(0, 0, 0, 0);
  // The background fades from transparent to the Base colour, and the divider fills the bottom
  // pixel kept free by the layout margin.
  p.fillRect(rect(), mix(none, palette().color(QPalette::Base), out));
  p.fillRect(QRect(0, height() - 1, width(), 1), mix(none, divider(this), out));
}

void ExpansionTile::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) apply(progress_);  // the theme changed
  // A tile moved under a new parent may now be on a page, so the saved state is looked up again.
  if (event->type() == QEvent::ParentChange) restoreSavedState();
}

void ExpansionTile::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  restoreSavedState();  // a container holding the tile may have been put on the page since
}

bool ExpansionTile::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
    toggle();
    // Consuming the release keeps the header from handling it as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace velkan
