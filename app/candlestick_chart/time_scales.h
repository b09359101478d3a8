#pragma once
// The time axis under the panes: a bar's time every 100 px ("MM-dd HH:mm"), each whole inside the
// row, and the selected bar's time highlighted in place of the ones it would cover.

#include <QHash>
#include <QPainter>
#include <QStaticText>

#include "candlestick_chart/chart_style.h"
#include "candlestick_chart/controller.h"

namespace velkan {

class TimeScales {
 public:
  static constexpr int kHeight = 20;
  static constexpr int kSpacing = 100;

  // The x positions of labels on a row `width` wide: width / count * i for i = 0..count with
  // count = width / 100; a row narrower than 100 px gets one label at x = 0.
  static QVector<double> labelPositions(double width);
  // "MM-dd HH:mm" at the exchanges (UTC+8), whatever the machine's zone.
  static QString label(const CandlestickData& bar);

  void paint(QPainter& painter, const QRectF& row, const CandlestickController& controller, const ChartStyle& style);
  void clearCache() { cache_.clear(); }

 private:
  struct Text {
    QStaticText text;
    QSizeF size;
  };
  Text layout(const QString& s, const QFont& font);

  QHash<QString, Text> cache_;
};

// The vertical grid lines across the chart area, at the axis labels' inner positions, where a bar
// lies under them.
void paintGridLines(QPainter& painter, const QRectF& area, const CandlestickController& controller,
                    const ChartStyle& style);

// The translucent column over the selected bar's slot.
void paintCursor(QPainter& painter, const QRectF& area, const CandlestickController& controller,
                 const ChartStyle& style);

}  // namespace velkan
