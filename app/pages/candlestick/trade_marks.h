#pragma once
// The order marks on the main pane: for a bar with orders, a dot at each traded order's price
// inside the bar, an anchor dot and a dashed stem at the bar's roomier end, and a column of
// labels ("买", "卖", "平") with their counts. Columns of neighbouring bars never lie over each
// other: from the oldest visible bar on, a column that would meet one placed before it moves
// further out, its stem longer, one label row at a time, as long as it stays in the pane; one
// that finds no room there keeps its anchor and stem and goes without labels (the info window
// lists the bar's orders).
//
//   settings.itemPainter = [&](ChartPainter& p, QPainter& c, double w, const CandlestickData& bar) {
//     marks.paint(p, c, w, bar, pageController, isDark(this), primaryColour);
//   };

#include <QColor>
#include <QHash>
#include <QSet>
#include <QStaticText>
#include <QString>
#include <array>
#include <climits>
#include <vector>

#include "candlestick_chart/chart_pane.h"
#include "pages/candlestick/order_buckets.h"

namespace velkan {

class CandlestickChartController;

class TradeMarks {
 public:
  // Label kinds in column order.
  enum Kind { buy = 0, sell = 1, closeRed = 2, closeGreen = 3 };
  static Kind kindOf(const goproto::quant::db_model::Order& order);

  static constexpr double kPriceDotRadius = 2;
  static constexpr double kAnchorRadius = 3;
  static constexpr double kStem = 20;       // from the anchor to the label column
  static constexpr double kLabelStep = 18;  // one label row
  static const QColor kBuyDotColor;         // orders with BuyDirection 0

  struct Text {
    QStaticText text;
    QSizeF size;
    QFont font;
    QColor color;
  };
  static void draw(QPainter& canvas, QPointF at, const Text& text);
  // A 12 px, weight 600 text in `color`, laid out once per text and colour.
  const Text& text(const QString& s, const QColor& color);
  int cachedTexts() const { return static_cast<int>(cache_.size()); }
  // The label boxes of the paint drawn last (a label with its count), in the coordinates of the
  // widget painted, by bar index.
  struct DrawnLabel {
    int bar;
    QRectF box;
  };
  const std::vector<DrawnLabel>& drawnLabels() const { return drawn_; }

  // Draws the marks of `bar` (canvas at the bar's slot) while the page shows trade points and
  // its order map has an entry for the bar.
  void paint(ChartPainter& painter, QPainter& canvas, double itemWidth, const CandlestickData& bar,
             const CandlestickChartController& page, bool dark, const QColor& primary);

 private:
  // A bar's label column: how many orders of each kind, on which side of the bar, its anchor's
  // row, the height of one label row and how far it reaches left and right of the bar's middle.
  struct Column {
    std::array<int, 4> counts{};
    int kinds = 0;
    bool above = false;
    double y = 0;
    double step = kLabelStep;
    double left = 0, right = 0;
  };
  Column column(ChartPainter& painter, const CandlestickData& bar,
                const std::vector<goproto::quant::db_model::Order>& orders, bool dark);
  // Where each visible bar's column goes, as the distance it moved out, for the paint that is
  // drawing now; the bars come newest first, so a bar at or after the last one drawn begins the
  // next paint.
  void layOut(ChartPainter& painter, const CandlestickChartController& page, bool dark);
  // The column's labels from `columnTop` down, centred on `cx`.
  void drawLabels(QPainter& canvas, const Column& c, double columnTop, double cx, bool dark, int bar);

  QHash<QString, Text> cache_;
  QHash<int, double> shifts_;
  QSet<int> unlabelled_;  // bars whose column found no room: anchor and stem only
  std::vector<DrawnLabel> drawn_;
  int lastIndex_ = INT_MIN;
};

}  // namespace velkan
