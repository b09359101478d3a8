#pragma once
// The framework every pane of the chart is built on: a pane follows the controller, keeps its
// vertical value range over the visible bars (animated after scrolls, immediate after a full
// refresh) and paints through a ChartPainter that maps values to pixel rows.
//
// Panes are plain objects; the host widget calls their data steps when the controller's streams
// deliver, and paints them one after the other in one paintEvent.

#include <QColor>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "utils/format/number_text.h"

#include "candlestick_chart/axis_labels.h"
#include "candlestick_chart/chart_style.h"
#include "candlestick_chart/controller.h"

namespace velkan {

struct MaxMin {
  double max = 0;
  double min = 0;
  bool operator==(const MaxMin&) const = default;
};

// One entry of a pane's legend row; an invalid colour means the default text colour.
struct LegendEntry {
  QString text;
  QColor color;
  bool operator==(const LegendEntry&) const = default;
};

// Collects the values that count for a pane's range: max from 0, min from +infinity. Values that
// cannot be true never count: NaN is no value, and one infinite or absurd value (a division by
// zero in a formula, a bar of 1e308) would otherwise leave the pane without any usable scale.
class RangeSink {
 public:
  void add(double v) {
    if (impossibleFigure(v)) return;
    if (v > max) max = v;
    if (v < min) min = v;
  }
  // Values first..last of a series; the part beyond its end has none.
  void addSeries(const std::vector<double>& series, int first, int last) {
    const int end = std::min(last, static_cast<int>(series.size()) - 1);
    double hi = max, lo = min;
    for (int i = first; i <= end; ++i) {
      // NaN fails every comparison; the infinities and absurd values are ruled out by size.
      const double v = series[static_cast<size_t>(i)];
      if (v > hi && v <= kLargestFigure) hi = v;
      if (v < lo && v >= -kLargestFigure) lo = v;
    }
    max = hi;
    min = lo;
  }
  double max = 0;
  double min = std::numeric_limits<double>::infinity();
};

class ChartPainter;

class ChartPane {
 public:
  ChartPane(CandlestickController& controller, const ChartStyle& style);
  virtual ~ChartPane() = default;
  ChartPane(const ChartPane&) = delete;
  ChartPane& operator=(const ChartPane&) = delete;

  // Data steps: rebuild every series, or bring the newest value up to date (after an inserted or
  // replaced bar).
  virtual void addAll() {}
  virtual void syncNewest() {}
  // What the bars first..last (all within the bars) contribute to the range. One call for the
  // whole visible range, so that each series is walked in one pass.
  virtual void getValues(int first, int last, RangeSink& sink) const = 0;
  // The legend row for the selection record's index (the selected bar, or the newest).
  virtual QList<LegendEntry> legend(int index) const = 0;

  // A full refresh: the series are rebuilt and the range moves at once; range changes animate
  // again from 100 ms later.
  void onAllAdded();
  // A new or replaced newest bar.
  void onNewest();
  // Recomputes the range over the visible bars.
  void didUpdate();

  // The stored range, and the one drawn at `now` (between the two while animating).
  MaxMin range() const { return target_; }
  MaxMin displayedRange(int64_t now) const;
  bool isAnimating(int64_t now) const;

  // Paints into `rect` (the pane's area below its legend). cursorDy is the pointer's distance
  // from the pane's top, when known.
  void paint(QPainter& painter, const QRectF& rect, std::optional<double> cursorDy);

  // The labels the last paint put at the price axis, where they stood (pane coordinates); those
  // left out (axis_labels.h) are not among them.
  struct ShownAxisLabel {
    AxisLabelKind kind;
    LabelBox box;
  };
  const std::vector<ShownAxisLabel>& axisLabels() const { return axisLabels_; }

  CandlestickController& controller() const { return controller_; }
  const ChartStyle& style() const { return *style_; }
  void setStyle(const ChartStyle& style);

  struct Text {
    QStaticText text;
    QSizeF size;
  };
  enum class TextStyle { Grid, Active, Legend };
  // A laid-out text; cached ones are kept across paints (repeated labels lay out once).
  Text text(const QString& s, TextStyle style, bool cached = true);
  QColor textColor(TextStyle style) const;

 protected:
  virtual void draw(ChartPainter& painter) = 0;

 private:
  CandlestickController& controller_;
  const ChartStyle* style_;
  MaxMin target_{-1, -1};
  MaxMin from_{-1, -1};
  int64_t animationStart_ = 0;
  bool animationRunning_ = false;
  std::optional<int64_t> fullRefreshAt_;
  QHash<QString, Text> textCache_[3];
  std::vector<ShownAxisLabel> axisLabels_;

  friend class ChartPainter;
};

// Draws one pane for one paint: value to pixel mapping, grid lines with labels, the cursor's
// horizontal line, polylines, per-bar items and drawings deferred until after the pane's own.
// Coordinates are the pane's: x = 0 at the view's left edge, so bar i's slot starts at slotLeft(i).
class ChartPainter {
 public:
  ChartPainter(ChartPane& pane, QPainter& painter, QSizeF size, MaxMin range);

  QPainter& canvas() { return painter_; }
  ChartPane& pane() { return pane_; }
  CandlestickController& controller() { return pane_.controller(); }
  const ChartStyle& style() const { return pane_.style(); }
  QSizeF size() const { return size_; }
  MaxMin range() const { return range_; }
  // Value units per pixel row; not above 0 means nothing is drawn.
  double unit() const { return unit_; }
  double y(double value) const { return (range_.max - value) / unit_; }
  double slotLeft(int index) const;
  // The visible bars: indexes first..last, both within the bars.
  int first() const { return first_; }
  int last() const { return last_; }

  // The pane's grid: lines at the range's top and bottom with their labels, and the cursor's
  // line and value when the pointer is over this pane. The labels at the price axis go on after
  // the pane's own drawing, all at once, laid out together (axis_labels.h).
  void drawGrid(std::optional<double> cursorDy);
  void drawGridLine(double value, const QPen& pen, bool withText = true);
  // A label at the price axis (right-aligned at the pane's right edge, its box filled when
  // `background` is valid), `top` where it would stand.
  void addAxisLabel(AxisLabelKind kind, const ChartPane::Text& text, QColor color, double top, QColor background = {});
  // Runs `draw` after everything else in the pane, with the canvas as it is now.
  void postDraw(std::function<void(QPainter&)> draw);
  void runPostDraws();
  // One antialiased polyline over the visible bars' values; NaN and missing values are skipped,
  // so the line bridges gaps.
  void drawLines(const std::vector<double>& values, const QPen& pen);
  void drawField(double (*field)(const CandlestickData&), const QPen& pen, bool zeroIsNone = false);
  // Calls `item` for each visible bar, newest first, with the canvas moved to the bar's slot.
  void drawItems(const std::function<void(QPainter&, double itemWidth, int index)>& item);
  // 8 px dashes 4 px apart from x0 while x < x1, at y.
  void drawDashLine(const QPen& pen, double x0, double x1, double y);
  // 2 px dashes 2 px apart from y0 while y < y1, at x.
  void drawYDashLine(const QPen& pen, double y0, double y1, double x);

  // Unantialiased, batched bars: each rect is filled in its colour.
  struct Bars {
    QVector<QRect> rise;
    QVector<QRect> fall;
    void reserve(int n) {
      rise.reserve(n);
      fall.reserve(n);
    }
  };
  void fillBars(const Bars& bars);
  // A pixel-aligned column: centred in bar `index`'s slot, `width` wide (at least 1 px), from
  // row top to row bottom; empty when it covers no whole row.
  QRect column(int index, double width, double top, double bottom) const;

 private:
  ChartPane& pane_;
  QPainter& painter_;
  QSizeF size_;
  MaxMin range_;
  double unit_;
  int first_;
  int last_;
  std::vector<std::pair<QTransform, std::function<void(QPainter&)>>> postDraws_;
  struct PendingAxisLabel {
    AxisLabelKind kind;
    ChartPane::Text text;
    QColor color;
    double top;
    QColor background;
  };
  std::vector<PendingAxisLabel> axisLabels_;
  void drawAxisLabels();
};

}  // namespace velkan
