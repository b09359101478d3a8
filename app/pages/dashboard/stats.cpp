/*
 * Builds the dashboard's statistics tiles. DashboardStats watches the controller's mode, both
 * modes' figures and the failure flag; on any change it deletes every StatItem and builds one for
 * each TileSpec that dashboard::tilesFor returns for the current mode. Each StatItem shows a label
 * over a formatted value and takes the value's colour from dashboard::tileTone, working it out
 * again whenever the palette changes. The grid sits inside a Skeleton, which is told after each
 * rebuild whether the figures are still loading or have failed.
 */
#include "pages/dashboard/stats.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/observable.h"
#include "pages/dashboard/controller.h"
#include "widgets/no_data_text.h"
#include "widgets/skeleton.h"
#include "widgets/tile_grid_layout.h"

namespace velkan {

namespace {

// Spacing between tiles, given to TileGridLayout together with the tile's maximum width and fixed
// height.
constexpr int kGap = 8;

// The number comes from dashboard::shownNumber for this tile and is written in decimal, followed
// by a space and a percent sign.
QString percentTileText(const dashboard::TileSpec& tile, double value) {
  return decimal(dashboard::shownNumber(tile, value)) + QStringLiteral(" %");
}

}  // namespace

// An absent value is formatted as 0. A caller that wants other text passes a formatter that
// ignores its argument, as rebuild does for kNoFigure. number_ keeps the optional itself, so the
// tone can still tell that the figure is missing.
StatItem::StatItem(const QString& label, std::optional<double> value, bool colored,
                   std::function<QString(double)> format, QWidget* parent)
    : QFrame(parent), label_(new QLabel(label, this)), value_(new QLabel(this)), number_(value), colored_(colored) {
  setMaximumWidth(kMaxWidth);
  setFixedHeight(kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 0, 12, 0);
  column->setSpacing(2);
  // The stretches above and below centre the label and value vertically within the fixed height.
  column->addStretch(1);
  QFont small = label_->font();
  small.setPixelSize(12);
  label_->setFont(small);
  QFont big = value_->font();
  big.setPixelSize(16);
  big.setWeight(QFont::Bold);
  value_->setFont(big);
  value_->setText(format ? format(value.value_or(0)) : decimal(value.value_or(0)));
  column->addWidget(label_);
  column->addWidget(value_);
  column->addStretch(1);
  // Applied once here because no PaletteChange has arrived yet.
  restyle();
}

// Reads back the colour that restyle last set on the value label.
QColor StatItem::valueColor() const { return value_->palette().color(QPalette::WindowText); }

void StatItem::restyle() {
  QPalette lp = label_->palette();
  lp.setColor(QPalette::WindowText, hintColor(this));
  label_->setPalette(lp);
  QPalette vp = value_->palette();
  // In the Plain case the frame's own text colour is copied in, so a tile that lost its tone after
  // a palette change does not keep a stale gain or loss colour.
  switch (dashboard::tileTone(colored_, number_)) {
    case dashboard::Tone::Loss:
      vp.setColor(QPalette::WindowText, textColor(this, kLossSwatch));
      break;
    case dashboard::Tone::Gain:
      vp.setColor(QPalette::WindowText, textColor(this, kGainSwatch));
      break;
    case dashboard::Tone::Plain:
      vp.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
      break;
  }
  value_->setPalette(vp);
}

// Only a rounded fill in AlternateBase with radius 12 is painted; there is no outline, because the
// pen is NoPen.
void StatItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette().color(QPalette::AlternateBase));
  p.drawRoundedRect(QRectF(rect()), 12, 12);
}

void StatItem::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // Hint, gain, loss and plain colours all derive from the palette, so they are recomputed after
  // the base class has handled the change.
  if (event->type() == QEvent::PaletteChange) restyle();
}

DashboardStats::DashboardStats(DashboardController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  grid_ = new QWidget;
  layout_ = new TileGridLayout(grid_, StatItem::kMaxWidth, StatItem::kHeight, kGap);
  // grid_ is handed to the Skeleton rather than added to the column directly; only the Skeleton is
  // added to the layout.
  skeleton_ = new Skeleton(grid_, this);
  column->addWidget(skeleton_);
  watch(
      this, [this] { rebuild(); }, controller_->mode, controller_->realStats, controller_->simStats,
      controller_->statsFailed);
  // The watch is set up before the fetch starts, so the figures the fetch delivers reach rebuild.
  controller_->fetchStats();
}

// Only direct children of grid_ count, which are exactly the tiles rebuild creates with grid_ as
// parent.
QList<StatItem*> DashboardStats::tiles() const { return grid_->findChildren<StatItem*>(Qt::FindDirectChildrenOnly); }

bool DashboardStats::loading() const { return !controller_->stats().has_value(); }

void DashboardStats::rebuild() {
  // Tiles are rebuilt from scratch on every change rather than updated in place.
  for (StatItem* tile : tiles()) delete tile;
  const auto& stats = controller_->stats();
  for (const dashboard::TileSpec& tile : dashboard::tilesFor(controller_->mode())) {
    std::optional<double> value;
    std::function<QString(double)> format;
    // The TileSpec is captured by value because the formatter outlives this loop iteration.
    if (tile.asPercent) format = [tile](double v) { return percentTileText(tile, v); };
    if (stats) {
      // tileFigure may return nothing even when stats exist; the kNoFigure formatter below then
      // replaces any percent formatter.
      value = dashboard::tileFigure(tile, *stats);
      // A figure that cannot be true, or rests on nothing, is no figure and has no colour.
      if (!value) format = [](double) { return utf8Text(kNoFigure); };
    }
    layout_->addWidget(new StatItem(QString::fromUtf8(tile.label.data(), qsizetype(tile.label.size())), value,
                                    tile.colored, format, grid_));
  }
  // Failure text appears only when there are no stats and the fetch failed. Otherwise the skeleton
  // loads exactly while stats are missing; for example, with stats present it gets
  // setLoading(false).
  if (!stats && controller_->statsFailed())
    skeleton_->setFailed(noDataText(true));
  else
    skeleton_->setLoading(!stats);
}

}  // namespace velkan
