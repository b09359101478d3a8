/*
 * Paints the order marks on a chart bar: price dots, an anchor with a dashed stem, and a column of
 * one label per order kind, each with a count if there is more than one. layOut works out, for the
 * visible bars, how far each column must move out so no two label columns overlap, or drops a
 * column's labels when it finds no room. paint runs once per bar and reruns layOut when a new pass
 * begins. The labels are drawn later through postDraw, and text() caches each laid-out label by
 * string and colour. drawn_ collects where each label ended up in device coordinates.
 */
#include "pages/candlestick/trade_marks.h"

#include <QPainterPath>
#include <algorithm>
#include <array>

#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/constants.h"

namespace velkan {

// Fill for the price dots of buy orders. Other directions get white dots.
const QColor TradeMarks::kBuyDotColor = QColor::fromRgba(0xFFFFF176);

// The mapping is: a nonzero type with a direction other than 1 is buy, and with 1 it is sell. Type
// 0 with a nonzero direction is closeRed, and with 0 it is closeGreen.
TradeMarks::Kind TradeMarks::kindOf(const goproto::quant::db_model::Order& order) {
  // OrderType 0 is a close; BuyDirection 0 a buy, 1 a sell.
  if (order.ordertype() != 0) return order.buydirection() != 1 ? buy : sell;
  return order.buydirection() != 0 ? closeRed : closeGreen;
}

const TradeMarks::Text& TradeMarks::text(const QString& s, const QColor& color) {
  // The key joins the text and the colour's rgba number, so the same label in two colours gets two
  // entries.
  const QString key = s + QString::number(color.rgba());
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    Text t;
    t.font = font;
    t.color = color;
    t.text = QStaticText(s);
    t.text.setTextFormat(Qt::PlainText);
    // The layout is prepared up front so its size is known for measuring in column() before
    // anything is drawn.
    t.text.prepare(QTransform(), font);
    t.size = t.text.size();
    it = cache_.insert(key, t);
  }
  return *it;
}

void TradeMarks::draw(QPainter& canvas, QPointF at, const Text& text) {
  // A laid-out text takes its font and colour from the painter.
  canvas.setFont(text.font);
  canvas.setPen(text.color);
  canvas.drawStaticText(at, text.text);
}

namespace {

// Indexed by Kind. The two close kinds share one label and differ only in colour.
const QString kLabels[4] = {QStringLiteral("买"), QStringLiteral("卖"), QStringLiteral("平"), QStringLiteral("平")};

QColor kindColor(int kind, bool dark) {
  static const Swatch red = colorSwatch(QStringLiteral("red"));
  static const Swatch green = colorSwatch(QStringLiteral("green"));
  // buy and closeRed are red, and sell and closeGreen are green. Dark mode uses the lighter 300
  // shade.
  const Swatch& swatch = kind == TradeMarks::buy || kind == TradeMarks::closeRed ? red : green;
  return dark ? swatch.shade300 : swatch.shade700;
}

// buy and sell labels are filled boxes with white text, while the close kinds are outlined boxes
// with text in their colour.
bool filledKind(int kind) { return kind == TradeMarks::buy || kind == TradeMarks::sell; }

}  // namespace

TradeMarks::Column TradeMarks::column(ChartPainter& painter, const CandlestickData& bar,
                                      const std::vector<goproto::quant::db_model::Order>& orders, bool dark) {
  Column c;
  const MaxMin range = painter.range();
  // The marks go where the bar leaves more room.
  c.above = range.max - bar.high > bar.low - range.min;
  c.y = painter.y(c.above ? bar.high : bar.low);
  for (const auto& order : orders)
    if (order.ordertradedvolume() != 0) ++c.counts[kindOf(order)];
  for (int kind = 0; kind < 4; ++kind) {
    if (c.counts[kind] == 0) continue;
    ++c.kinds;
    const QColor color = kindColor(kind, dark);
    const Text& label = text(kLabels[kind], filledKind(kind) ? QColor(Qt::white) : color);
    const double half = label.size.width() / 2;
    // A row is never lower than its label: a font taller than the row would lay one over the next.
    c.step = std::max(c.step, label.size.height());
    // left and right are offsets from the bar's centre. The label box reaches half its width plus
    // 1 on each side, and a count adds 2 px of gap plus its own width on the right only.
    c.left = std::min(c.left, -half - 1);
    c.right = std::max(c.right, half + 1);
    if (c.counts[kind] > 1)
      c.right =
          std::max(c.right, half + 2 + text(QStringLiteral("×") + QString::number(c.counts[kind]), color).size.width());
  }
  return c;
}

void TradeMarks::layOut(ChartPainter& painter, const CandlestickChartController& page, bool dark) {
  // Each run starts from nothing, so bars that scrolled out of view leave no stale shifts or label
  // rects behind.
  shifts_.clear();
  unlabelled_.clear();
  drawn_.clear();
  const double paneHeight = painter.size().height();
  const OrderMap& orders = page.orderMap();
  const auto& bars = painter.controller().data();
  const double w = painter.controller().itemWidth();
  std::vector<QRectF> placed;
  // Only the bars the painter reports as visible, first to last inclusive, are laid out.
  for (int i = painter.first(); i <= painter.last(); ++i) {
    const CandlestickData& bar = bars[static_cast<size_t>(i)];
    const auto entry = orders.find(bar.timeKey);
    if (entry == orders.end()) continue;
    const Column c = column(painter, bar, entry->second, dark);
    double shift = 0;
    if (c.kinds > 0) {
      const double height = c.step * c.kinds;
      // Above the bar, the column ends kStem above the anchor point. Below it, the column starts
      // kStem under it.
      const double top = c.above ? c.y - (kStem + height) : c.y + kStem;
      QRectF r(painter.slotLeft(i) + w / 2 + c.left, top, c.right - c.left, height);
      const auto meets = [&] {
        return std::any_of(placed.begin(), placed.end(),
                           [&](const QRectF& other) { return other.intersects(r.adjusted(-1, -1, 1, 1)); });
      };
      const auto inPane = [&] { return r.top() >= 0 && r.bottom() <= paneHeight; };
      // Out, one row at a time, while the column stays in the pane. One that finds no room there
      // keeps its anchor and stem and goes without labels: a label is never drawn over another,
      // nor moved out of sight.
      bool labelled = true;
      if (meets()) {
        do {
          shift += c.step;
          r.translate(0, c.above ? -c.step : c.step);
        } while (meets() && inPane());
        // Labels are kept only if the last step of the move still fits inside the pane.
        labelled = inPane();
      }
      if (labelled) {
        placed.push_back(r);
      } else {
        // An unlabelled column keeps shift 0, so its stem stays its normal length.
        shift = 0;
        unlabelled_.insert(i);
      }
    }
    // Every visible bar with orders gets an entry, even one with no traded kinds, so paint's
    // contains check finds it and does not lay out again.
    shifts_.insert(i, shift);
  }
}

void TradeMarks::paint(ChartPainter& painter, QPainter& canvas, double w, const CandlestickData& bar,
                       const CandlestickChartController& page, bool dark, const QColor& primary) {
  if (!page.showTradePoints()) return;
  const OrderMap& orders = page.orderMap();
  const auto entry = orders.find(bar.timeKey);
  if (entry == orders.end()) return;
  const auto& bars = painter.controller().data();
  // The index is found by pointer arithmetic, which holds only when bar is an element of the
  // controller's data vector.
  const int index = bars.empty() ? -1 : static_cast<int>(&bar - bars.data());
  // Layout reruns when the index does not move forward, which is a new left-to-right pass, or when
  // this bar has not been laid out yet.
  if (index >= lastIndex_ || !shifts_.contains(index)) layOut(painter, page, dark);
  lastIndex_ = index;
  const double shift = shifts_.value(index, 0);
  const Column c = column(painter, bar, entry->second, dark);
  const double y = c.y;
  const double cx = w / 2;

  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setPen(Qt::NoPen);
  for (const auto& order : entry->second) {
    if (order.ordertradedvolume() == 0) continue;
    const double price = order.orderprice();
    // A dot is drawn only for a price within the bar's low to high. Sells and closes with a
    // nonzero direction get white dots.
    if (price >= bar.low && price <= bar.high) {
      canvas.setBrush(order.buydirection() != 0 ? QColor(Qt::white) : kBuyDotColor);
      canvas.drawEllipse(QPointF(cx, painter.y(price)), kPriceDotRadius, kPriceDotRadius);
    }
  }
  canvas.setBrush(primary);
  // The anchor sits just outside the bar's extreme, with its edge touching y.
  canvas.drawEllipse(QPointF(cx, c.above ? y - kAnchorRadius : y + kAnchorRadius), kAnchorRadius, kAnchorRadius);
  canvas.restore();

  const QPen stem(primary, 2);
  if (c.above) {
    // The stem runs from the bar to the column, lengthened by the column's shift, and stops 3 px
    // short of the labels.
    painter.drawYDashLine(stem, y - kStem - 3 - shift, y, cx);
  } else {
    painter.drawYDashLine(stem, y + 3, y + kStem + shift, cx);
  }

  // This matches layOut's rect top moved by shift: up for a column above the bar, down for one
  // below.
  const double columnTop = c.above ? y - (kStem + c.step * c.kinds) - shift : y + kStem + shift;
  // The labels go over every bar's stem: a column moved out has stems of its neighbours beside it.
  if (c.kinds > 0 && !unlabelled_.contains(index))
    painter.postDraw(
        [this, c, columnTop, cx, dark, index](QPainter& over) { drawLabels(over, c, columnTop, cx, dark, index); });
}

void TradeMarks::drawLabels(QPainter& canvas, const Column& c, double columnTop, double cx, bool dark, int bar) {
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  int k = 0;
  for (int kind = 0; kind < 4; ++kind) {
    if (c.counts[kind] == 0) continue;
    const QColor color = kindColor(kind, dark);
    const bool filled = filledKind(kind);
    const Text& label = text(kLabels[kind], filled ? QColor(Qt::white) : color);
    const double tw = label.size.width();
    // k counts only the kinds that are present, so rows stack with no gaps for missing kinds.
    const double top = columnTop + c.step * k;
    // The box is 1 px wider than the text on each side, the same half + 1 that column() reserves.
    const QRectF box(cx - tw / 2 - 1, top, tw + 2, label.size.height());
    if (filled) {
      QPainterPath path;
      path.addRoundedRect(box, 2, 2);
      canvas.fillPath(path, color);
    } else {
      // The 1 px outline runs along the box's edge pixels rather than between two of them.
      canvas.setPen(QPen(color, 1));
      canvas.setBrush(Qt::NoBrush);
      // The inset pulls each edge in by half a pixel so the 1 px outline lands inside the box.
      canvas.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
    draw(canvas, QPointF(cx - tw / 2, top), label);
    QRectF drawn = box;
    if (c.counts[kind] > 1) {
      const Text& times = text(QStringLiteral("×") + QString::number(c.counts[kind]), color);
      // The count sits 2 px right of the box and 2 px lower than the label, in the kind's colour.
      draw(canvas, QPointF(cx + tw / 2 + 2, top + 2), times);
      drawn |= QRectF(QPointF(cx + tw / 2 + 2, top + 2), times.size);
    }
    // The rect is mapped through the painter's transform, so drawn_ holds device coordinates
    // tagged with the bar's index.
    drawn_.push_back({bar, canvas.transform().mapRect(drawn)});
    ++k;
  }
  canvas.restore();
}

}  // namespace velkan
