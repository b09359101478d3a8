/*
 * Turns recommendations and the latest bar of each one's instrument into chips, each painted off
 * screen into a pixmap for the globe. update rebuilds the chip list in the given order, carrying a
 * chip's kept picture over by its ID, and asks schedule for one deferred pass. renderChanged then
 * repaints only the chips whose content, theme darkness or pixel ratio differ from what their
 * picture was painted from. Nothing is painted before the host has been shown, and picturesChanged
 * tells the owner to read children() again.
 */
#include "pages/recommend/globe_recommend_items.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "pages/recommend/recommend_rules.h"
#include "utils/format/format.h"

namespace velkan {

namespace {

bool sameClose(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  // A Close that is not a number paints the same text each time.
  return *a == *b || (std::isnan(*a) && std::isnan(*b));
}

// Without a close only the label and ID are drawn, so a change of the stale flag alone needs no
// repaint; with a close it changes the price colour.
bool samePicture(const ChipContent& a, const ChipContent& b) {
  return a.label == b.label && a.instrumentId == b.instrumentId && sameClose(a.close, b.close) &&
         (a.old == b.old || !a.close);
}

}  // namespace

QPixmap paintGlobeRecommendItem(const ChipContent& content, const ChipStyle& style, qreal devicePixelRatio) {
  QFont labelFont = style.font;
  QFont smallFont = style.font;
  smallFont.setPixelSize(12);
  QFont boldFont = style.font;
  boldFont.setBold(true);
  const QFontMetrics labelMetrics(labelFont), smallMetrics(smallFont), boldMetrics(boldFont);

  QString price, change;
  QColor changeColor = style.hint;
  if (content.close) {
    const Change c = calcChange(content.preSettlementPrice, *content.close, style.hint);
    price = decimal(*content.close, FigureKind::price);
    change = QString::fromStdString(recommend::changeText(c.percent).value_or(std::string()));
    // A stale bar draws price and change in the hint colour instead of the rise or fall colour
    // from calcChange.
    changeColor = content.old ? style.hint : c.color;
  }
  // Price and change share one line, 8 pixels apart; the chip is as wide as the widest of its
  // three lines, and at least 1, so the pixmap never has zero width.
  const int priceWidth =
      content.close ? labelMetrics.horizontalAdvance(price) + 8 + boldMetrics.horizontalAdvance(change) : 0;
  const int width = std::max({labelMetrics.horizontalAdvance(content.label),
                              smallMetrics.horizontalAdvance(content.instrumentId), priceWidth, 1});
  const int height = GlobeRecommendItems::kContentHeight;

  // The pixmap is sized in device pixels: a 120×60 chip at ratio 1.5 becomes 180×90. Setting the
  // ratio lets the painter keep working in logical units.
  QPixmap picture(QSize(int(std::ceil(width * devicePixelRatio)), int(std::ceil(height * devicePixelRatio))));
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Each line's baseline is its top plus the font ascent, and y moves down by the full line
  // height.
  int y = 0;
  p.setFont(labelFont);
  p.setPen(style.text);
  p.drawText(QPoint(0, y + labelMetrics.ascent()), content.label);
  y += labelMetrics.height();
  p.setFont(smallFont);
  p.setPen(style.hint);
  p.drawText(QPoint(0, y + smallMetrics.ascent()), content.instrumentId);
  y += smallMetrics.height();
  if (content.close) {
    p.setPen(changeColor);
    p.setFont(labelFont);
    p.drawText(QPoint(0, y + labelMetrics.ascent()), price);
    p.setFont(boldFont);
    p.drawText(QPoint(labelMetrics.horizontalAdvance(price) + 8, y + labelMetrics.ascent()), change);
  }
  return picture;
}

GlobeRecommendItems::GlobeRecommendItems(QWidget* host) : QObject(host), host_(host) {
  host->installEventFilter(this);
  if (host->isVisible()) {
    started_ = true;
    schedule();
  }
}

void GlobeRecommendItems::update(const std::vector<goproto::quant::invest_recommend::InvestRecommendInfoItem>& items,
                                 const fetch::BarMap& bars, bool stale) {
  std::vector<Chip> next;
  next.reserve(items.size());
  for (const auto& item : items) {
    const auto& info = item.info();
    auto old = std::find_if(chips_.begin(), chips_.end(), [&](const Chip& c) { return c.id == info.id(); });
    // Moving the old chip keeps its picture and what that picture was painted from, so a chip
    // whose content is unchanged is not painted again.
    Chip chip = old != chips_.end() ? std::move(*old) : Chip{};
    chip.id = info.id();
    // The close is reset here, so an instrument missing from this bar map loses its price line.
    chip.content = {QString::fromStdString(info.label()), QString::fromStdString(info.instrumentid()), std::nullopt, 0};
    chip.content.old = stale;
    if (auto bar = bars.find(info.instrumentid()); bar != bars.end()) {
      chip.content.close = bar->second.close();
      chip.content.preSettlementPrice = bar->second.presettlementprice();
    }
    next.push_back(std::move(chip));
  }
  // The counts must be compared before chips_ is replaced.
  const bool sameCount = next.size() == chips_.size();
  chips_ = std::move(next);
  schedule();
  // A new count places the globe's items afresh; pictures follow when they are made.
  if (!sameCount) emit picturesChanged();
}

QList<GlobeChild> GlobeRecommendItems::children() const {
  QList<GlobeChild> out;
  out.reserve(qsizetype(chips_.size()));
  for (const Chip& chip : chips_) {
    QSizeF size;
    if (!chip.picture.isNull()) {
      const QSizeF logical = chip.picture.deviceIndependentSize();
      // Scaled to 36 pixels high at the same aspect: a 120×60 logical picture shows as 60×36. A
      // null picture gives an empty size.
      size = QSizeF(logical.width() * kShownHeight / logical.height(), kShownHeight);
    }
    out.append({chip.picture, size});
  }
  return out;
}

bool GlobeRecommendItems::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_) {
    switch (event->type()) {
      case QEvent::Show:
        started_ = true;
        schedule();
        break;
      case QEvent::PaletteChange:
        schedule();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

void GlobeRecommendItems::schedule() {
  // Before the first show nothing is queued; the Show event calls schedule again once started_ is
  // set.
  if (!started_ || scheduled_) return;
  scheduled_ = true;
  // After the frame that showed the globe or the new bars; several changes in one turn of the
  // event loop paint once.
  QTimer::singleShot(0, this, [this] {
    scheduled_ = false;
    renderChanged();
  });
}

void GlobeRecommendItems::renderChanged() {
  // host_ is a QPointer, so once the host is destroyed no more pictures are painted.
  if (!host_) return;
  const qreal ratio = host_->devicePixelRatioF();
  const bool dark = isDark(host_);
  const ChipStyle style{host_->font(), host_->palette().color(QPalette::WindowText), hintColor(host_)};
  bool changed = false;
  for (Chip& chip : chips_) {
    // The ratio is compared exactly, so moving to a screen with another pixel ratio repaints every
    // chip.
    if (chip.painted && samePicture(*chip.painted, chip.content) && chip.paintedDark == dark &&
        chip.paintedRatio == ratio)
      continue;
    QPixmap picture = paintGlobeRecommendItem(chip.content, style, ratio);
    // The count includes paints that returned a null picture.
    ++renders_;
    // A picture that could not be made leaves the one the chip had.
    if (picture.isNull()) continue;
    chip.picture = std::move(picture);
    chip.painted = chip.content;
    chip.paintedDark = dark;
    chip.paintedRatio = ratio;
    changed = true;
  }
  if (changed) emit picturesChanged();
}

}  // namespace velkan
