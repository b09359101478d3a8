#include "pages/candlestick/trade_marks.h"

#include <QPainterPath>
#include <array>

#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/constants.h"

namespace velkan {

const QColor TradeMarks::kBuyDotColor = QColor::fromRgba(0xFFFFF176);

TradeMarks::Kind TradeMarks::kindOf(const goproto::quant::db_model::Order& order) {
  // OrderType 0 is a close; BuyDirection 0 a buy, 1 a sell.
  if (order.ordertype() != 0) return order.buydirection() != 1 ? buy : sell;
  return order.buydirection() != 0 ? closeRed : closeGreen;
}

const TradeMarks::Text& TradeMarks::text(const QString& s, const QColor& color) {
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

void TradeMarks::paint(ChartPainter& painter, QPainter& canvas, double w, const CandlestickData& bar,
                       const CandlestickChartController& page, bool dark, const QColor& primary) {
  if (!page.showTradePoints()) return;
  const OrderMap& orders = page.orderMap();
  const auto entry = orders.find(bar.timeKey);
  if (entry == orders.end()) return;
  const MaxMin range = painter.range();
  // The marks go where the bar leaves more room.
  const bool above = range.max - bar.high > bar.low - range.min;
  const double y = painter.y(above ? bar.high : bar.low);
  const double cx = w / 2;

  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setPen(Qt::NoPen);
  std::array<int, 4> counts{};
  for (const auto& order : entry->second) {
    if (order.ordertradedvolume() == 0) continue;
    const double price = order.orderprice();
    if (price >= bar.low && price <= bar.high) {
      canvas.setBrush(order.buydirection() != 0 ? QColor(Qt::white) : kBuyDotColor);
      canvas.drawEllipse(QPointF(cx, painter.y(price)), kPriceDotRadius, kPriceDotRadius);
    }
    ++counts[kindOf(order)];
  }
  canvas.setBrush(primary);
  canvas.drawEllipse(QPointF(cx, above ? y - kAnchorRadius : y + kAnchorRadius), kAnchorRadius, kAnchorRadius);
  canvas.restore();

  const QPen stem(primary, 2);
  if (above) {
    painter.drawYDashLine(stem, y - kStem - 3, y, cx);
  } else {
    painter.drawYDashLine(stem, y + 3, y + kStem, cx);
  }

  int kinds = 0;
  for (int n : counts) kinds += n > 0;
  const double columnTop = above ? y - (kStem + kLabelStep * kinds) : y + kStem;
  static const Swatch red = colorSwatch(QStringLiteral("red"));
  static const Swatch green = colorSwatch(QStringLiteral("green"));
  static const QString labels[4] = {QStringLiteral("买"), QStringLiteral("卖"), QStringLiteral("平"),
                                    QStringLiteral("平")};

  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  int k = 0;
  for (int kind = 0; kind < 4; ++kind) {
    if (counts[kind] == 0) continue;
    const Swatch& swatch = kind == buy || kind == closeRed ? red : green;
    const QColor c = dark ? swatch.shade300 : swatch.shade700;
    const bool filled = kind == buy || kind == sell;
    const Text& label = text(labels[kind], filled ? QColor(Qt::white) : c);
    const double tw = label.size.width();
    const double top = columnTop + kLabelStep * k;
    const QRectF box(cx - tw / 2 - 1, top, tw + 2, label.size.height());
    if (filled) {
      QPainterPath path;
      path.addRoundedRect(box, 2, 2);
      canvas.fillPath(path, c);
    } else {
      // The 1 px outline runs along the box's edge pixels rather than between two of them.
      canvas.setPen(QPen(c, 1));
      canvas.setBrush(Qt::NoBrush);
      canvas.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
    draw(canvas, QPointF(cx - tw / 2, top), label);
    if (counts[kind] > 1) {
      const Text& times = text(QStringLiteral("×") + QString::number(counts[kind]), c);
      draw(canvas, QPointF(cx + tw / 2 + 2, top + 2), times);
    }
    ++k;
  }
  canvas.restore();
}

}  // namespace velkan
