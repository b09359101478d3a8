/*
 * Builds and paints one recommendation card and its two-part long/short bar. The constructor
 * derives the shares once from the scores, lays out the labels and gives the bar its weights; the
 * change label starts hidden. setBar keeps its own copy of the newest bar, and restyle recomputes
 * the change text, its colour and the hint colours from that copy. restyle runs again on every
 * palette change, so the colours follow the theme.
 */
#include "pages/recommend/recommend_list_item.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "utils/format/format.h"
#include "widgets/stale_mark.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace {

constexpr int kShareBoxWidth = 56;
constexpr int kBarHeight = 8;

QLabel* smallLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont f = label->font();
  f.setPixelSize(12);
  label->setFont(f);
  return label;
}

void setTextColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

}  // namespace

ShareBar::ShareBar(recommend::BarWeights weights, QWidget* parent) : QWidget(parent), weights_(weights) {
  setFixedHeight(kBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Example: weights 75 and 25 in a 200-wide bar give lround(200 * 75 / 100) = 150 for the long
// part; with no weight at all each side gets half the width.
int ShareBar::longWidth(int width) const {
  const int total = weights_.longWeight + weights_.shortWeight;
  return total > 0 ? int(std::lround(double(width) * weights_.longWeight / total)) : width / 2;
}

void ShareBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const int split = longWidth(width());
  // The radius is capped at half the height, so with height 8 each outer end is a half circle of
  // radius 4.
  const double radius = std::min(16.0, height() / 2.0);
  // Each part is rounded at its outer end only: a rounded rectangle with its inner end squared off.
  auto part = [&](QRectF r, bool roundLeft, const QColor& color) {
    // A part of zero width, as when the split falls at an edge, draws nothing.
    if (r.width() <= 0) return;
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    QPainterPath square;
    // The square covers the inner half of the part; united with the rounded rectangle it squares
    // off the inner corners and leaves the outer end round.
    square.addRect(roundLeft ? r.adjusted(r.width() / 2, 0, 0, 0) : r.adjusted(0, 0, -r.width() / 2, 0));
    p.setBrush(color);
    p.drawPath(path.united(square));
  };
  part(QRectF(0, 0, split, height()), true, kRiseColor);
  part(QRectF(split, 0, width() - split, height()), false, kFallColor);
}

// shares_ is computed from info_ in the initialiser list, which works only because info_ is
// declared before shares_.
RecommendListItem::RecommendListItem(const goproto::quant::invest_recommend::InvestRecommendInfoItem& item,
                                     QWidget* parent)
    : QWidget(parent), info_(item.info()), shares_(recommend::cardShares(info_.longscore(), info_.shortscore())) {
  setMaximumSize(kMaxWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // A card opens its instrument for the keyboard as for the hand, as a row of the lists does.
  makeTapTarget(this, [this] { emit tapped(); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(0);

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  title_ = new QLabel(QString::fromStdString(info_.label()), this);
  title_->setObjectName("recommendTitle");
  // With an ignored horizontal size hint, a long title shrinks into the space left beside the
  // change label rather than widening the row.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  change_ = new QLabel(this);
  change_->setObjectName("recommendChange");
  QFont bold = change_->font();
  bold.setBold(true);
  change_->setFont(bold);
  // Stays hidden until restyle finds a change text to show.
  change_->hide();
  head->addWidget(title_, 1);
  head->addWidget(change_);
  column->addLayout(head);

  instrument_ = smallLabel(this);
  instrument_->setObjectName("recommendInstrument");
  instrument_->setText(QString::fromStdString(info_.instrumentid()));
  column->addWidget(instrument_);
  column->addSpacing(8);

  auto* shareRow = new QHBoxLayout;
  shareRow->setSpacing(0);
  longText_ = smallLabel(this);
  longText_->setObjectName("recommendLong");
  // Unknown scores show "--", not the default 50 / 50 that the bar still uses.
  longText_->setText(shares_.known ? QStringLiteral("多 %1%").arg(shares_.longShare) : QStringLiteral("多 --"));
  // Fixed widths on both share labels keep every card's bar the same length, whatever digits the
  // shares have.
  longText_->setFixedWidth(kShareBoxWidth);
  setTextColor(longText_, kRiseColor);
  shortText_ = smallLabel(this);
  shortText_->setObjectName("recommendShort");
  shortText_->setText(shares_.known ? QStringLiteral("空 %1%").arg(shares_.shortShare) : QStringLiteral("空 --"));
  shortText_->setFixedWidth(kShareBoxWidth);
  shortText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setTextColor(shortText_, kFallColor);
  auto* bar = new ShareBar(recommend::barWeights(shares_), this);
  bar->setObjectName("recommendShareBar");
  shareRow->addWidget(longText_);
  shareRow->addWidget(bar, 1, Qt::AlignVCenter);
  shareRow->addWidget(shortText_);
  column->addLayout(shareRow);
  column->addSpacing(8);

  time_ = smallLabel(this);
  time_->setObjectName("recommendTime");
  time_->setText(QStringLiteral("更新时间: ") + dateTimeString(info_.insettime()));
  time_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  column->addWidget(time_);
  column->addStretch(1);
  // Runs last because it writes to instrument_, time_ and change_, which must already exist.
  restyle();
}

// The bar is copied, so the pointer only has to live through the call; null clears the stored bar,
// and restyle then hides the change.
void RecommendListItem::setBar(const goproto::quant::quote::BarInfo* bar) {
  if (bar)
    bar_ = *bar;
  else
    bar_.reset();
  restyle();
}

void RecommendListItem::setOld(bool old) { showAsOld(change_, old); }

void RecommendListItem::restyle() {
  const QColor hint = hintColor(this);
  setTextColor(instrument_, hint);
  setTextColor(time_, hint);
  std::optional<std::string> text;
  if (bar_) {
    // The change is taken from the previous settlement price to the close, and its colour comes
    // with it.
    const Change change = calcChange(this, bar_->presettlementprice(), bar_->close());
    text = recommend::changeText(change.percent);
    // When changeText gives nothing for an impossible figure, the colour is left as it was and the
    // label is hidden below.
    if (text) setTextColor(change_, change.color);
  }
  change_->setText(text ? QString::fromStdString(*text) : QString());
  change_->setVisible(text.has_value());
}

void RecommendListItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QColor fill = palette().color(QPalette::AlternateBase);
  // underMouse is repainted on enter and leave because WA_Hover is set in the constructor.
  if (underMouse()) fill = palette().color(QPalette::Midlight);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()), 10, 10);
}

void RecommendListItem::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // setTextColor writes explicit palette colours, which would keep the old theme's hint without
  // this recolouring.
  if (event->type() == QEvent::PaletteChange) restyle();
}

}  // namespace velkan
