/*
 * Draws a long-against-short split. PKBar keeps the shares from pkShares and the two percentage
 * labels. Its private Strip reads those shares only at paint time to split its width by
 * longParts:shortParts. setValues and setUnknown rewrite the labels and schedule a repaint of the
 * strip. partLengths reports the same lengths the paint uses.
 */
#include "pages/quote_detail/pk_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "utils/format/format.h"

namespace velkan {

class PKBar::Strip : public QWidget {
 public:
  explicit Strip(PKBar* bar) : QWidget(bar), bar_(bar) { setFixedHeight(8); }

  std::pair<double, double> lengths() const {
    const PkShares& s = bar_->shares();
    const int total = s.longParts + s.shortParts;
    if (total <= 0) return {0, 0};
    // Width 200 with parts 3 and 1 gives 150 and 50; a total of zero gives two zero lengths and so
    // the empty track.
    const double longLength = width() * double(s.longParts) / total;
    return {longLength, width() - longLength};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const auto [longLength, shortLength] = lengths();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The outer ends are rounded and the seam square: each part is the rounded whole bar cut
    // to its own stretch.
    QPainterPath whole;
    // The radius is capped at half the height, so the 8 px strip gets 4 px ends.
    const double radius = std::min(16.0, height() / 2.0);
    whole.addRoundedRect(QRectF(rect()), radius, radius);
    // Nothing known: the empty track.
    if (longLength <= 0 && shortLength <= 0) p.fillPath(whole, palette().color(QPalette::Midlight));
    if (longLength > 0) {
      // save and restore drop the long part's clip before the short part is clipped.
      p.save();
      p.setClipRect(QRectF(0, 0, longLength, height()));
      p.fillPath(whole, kRiseColor);
      p.restore();
    }
    if (shortLength > 0) {
      // The short part starts exactly where the long part ends, so the two parts meet at a square
      // seam.
      p.setClipRect(QRectF(longLength, 0, shortLength, height()));
      p.fillPath(whole, kFallColor);
    }
  }

 private:
  PKBar* bar_;
};

PKBar::PKBar(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  long_ = new QLabel(this);
  short_ = new QLabel(this);
  long_->setStyleSheet(QStringLiteral("color: %1;").arg(kRiseColor.name()));
  short_->setStyleSheet(QStringLiteral("color: %1;").arg(kFallColor.name()));
  row->addWidget(long_);
  row->addStretch(1);
  row->addWidget(short_);
  column->addLayout(row);
  strip_ = new Strip(this);
  column->addWidget(strip_);
  // The labels and shares are filled before the first show, through the same path as any later
  // update.
  setValues(0, 0);
}

void PKBar::setValues(double longValue, double shortValue) {
  const std::optional<PkShares> shares = pkShares(longValue, shortValue);
  // Input that pkShares rejects ends in the unknown state rather than keeping the old shares.
  if (!shares) return setUnknown();
  shares_ = *shares;
  // The label shows the share to one decimal place, while the strip is split by the integer parts.
  long_->setText(QStringLiteral("多 ") + QString::number(shares_.longShare, 'f', 1) + QLatin1Char('%'));
  short_->setText(QStringLiteral("空 ") + QString::number(shares_.shortShare, 'f', 1) + QLatin1Char('%'));
  strip_->update();
}

void PKBar::setUnknown() {
  // NaN shares and zero parts make Strip::lengths return zeros, so only the empty track is drawn.
  shares_ = {.longShare = std::nan(""), .shortShare = std::nan(""), .longParts = 0, .shortParts = 0};
  long_->setText(QStringLiteral("多 ") + utf8Text(kNoFigure));
  short_->setText(QStringLiteral("空 ") + utf8Text(kNoFigure));
  strip_->update();
}

std::pair<double, double> PKBar::partLengths() const { return strip_->lengths(); }

}  // namespace velkan
