#pragma once
// The chart's model: the bars, the horizontal geometry shared by every pane (offset, item width,
// scale, visible range), the selected bar, minute mode, and the formula engine's calculator that
// receives every bar.
//
// Geometry and selection changes emit changed() at once. Data changes are announced on four
// streams (allAdded, barInserted, barUpdated, cleared) that are always delivered later, from the
// event loop, after the operation that caused them has returned.
//
//   CandlestickController c({.onFetchMore = [&] { page.fetchMore(); }});
//   c.setViewWidth(1000);
//   c.assignAll(bars);          // offset clamps so the newest bar ends 100 px left of the edge
//   c.insert(newBar);           // fed to the engine at once; panes hear of it from the loop

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "candlestick_chart/candlestick_data.h"
#include "candlestick_chart/chart_clock.h"
#include "tarvine_binding/tarvine.h"

namespace velkan {

// Settings of a controller, fixed when it is made.
struct ChartOptions {
  double itemWidth = 8;       // the slot width of one bar at scale 1
  double paddingRight = 100;  // empty width allowed right of the newest bar
  double initialOffset = 100;
  double minuteMargin = 100;          // width kept free at the right in minute mode
  std::function<void()> onFetchMore;  // asks for older bars
  ChartClock clock;                   // steadyClock() when empty
  NativeLibrary* engine = nullptr;    // NativeLibrary::shared() when empty
};

class CandlestickController : public QObject {
  Q_OBJECT
 public:
  using Options = ChartOptions;

  static constexpr double kMinItemWidth = 3;
  // Zooming in stops here: the time axis labels every 100 px, and each label must name a bar of
  // its own.
  static constexpr double kMaxItemWidth = 64;
  static constexpr double kZoomStep = 0.2;          // one zoom button press: a factor of 2^0.2
  static constexpr double kFlingDrag = 0.001;       // share of the velocity left after one second
  static constexpr double kFlingStopVelocity = 10;  // px/s below which a fling ends
  static constexpr int kFlingIntervalMs = 16;

  explicit CandlestickController(Options options = {}, QObject* parent = nullptr);
  ~CandlestickController() override;

  const std::vector<CandlestickData>& data() const { return data_; }
  int count() const { return static_cast<int>(data_.size()); }
  const Options& options() const { return options_; }
  Tarvine& formulaEngine() { return *engine_; }
  int64_t now() const { return options_.clock(); }

  // Distance from the oldest bar's left edge to the view's left edge. Every change clamps it to
  // [0, bars * itemWidth - viewWidth + paddingRight] (0 winning when all bars fit) and asks for
  // older bars while it is below half the view.
  double offset() const { return offset_; }
  void setOffset(double x);
  double viewWidth() const { return viewWidth_; }
  // Set on every layout of the host. The bars refit to the new width: in minute mode they fit it
  // again; at the live end (or at the first layout) the newest bar keeps its distance from the
  // right edge; elsewhere the offset stays, clamped to the new width.
  void setViewWidth(double width);
  // Always itemWidth / the base item width: the zoom on screen.
  double scale() const { return scale_; }
  double itemWidth() const { return itemWidth_; }
  // First and last index whose slot reaches into the view; loops skip indexes outside the bars.
  int start() const;
  int end() const;
  std::optional<int> activeIndex() const { return activeIndex_; }
  // Vertical position (global) of the last tap or long press.
  double pointerY() const { return pointerY_; }
  bool minuteMode() const { return minuteMode_; }

  // Prepends older bars, keeping the same bars in view, and feeds the engine again.
  void addAll(std::vector<CandlestickData> bars);
  // Replaces every bar; the selection goes.
  void assignAll(std::vector<CandlestickData> bars);
  // Appends a new newest bar. A view that showed the newest bar follows it, so the live end
  // stays on screen at any zoom; one dragged back to older bars stays where it is. In minute
  // mode bars that all fit are fitted again.
  void insert(const CandlestickData& bar);
  // Replaces the newest bar (nothing without bars).
  void update(const CandlestickData& bar);
  // Resets the engine, feeds every bar oldest first and announces a full refresh.
  void calcAll();
  void calcItem(const CandlestickData& bar);

  // Gestures; x is local to the chart area, y global.
  void onScaleStart();
  // A drag moves by focalDeltaX (right shows older bars); a pinch scales from its start.
  void onScaleUpdate(double focalDeltaX, double scaleFactor);
  // Flings on with the release velocity (px/s) and slows down.
  void onScaleEnd(double velocityX);
  void onTapUp(double x, double globalY);
  void onLongPressStart(double x, double globalY);
  void onLongPressMove(double x, double globalY);
  // Selects the bar under x; beyond the bars the selection stays. Always notifies.
  void updateActive(double x, double y);
  // No bar selected (the cursor and the info window go); notifies when one was.
  void clearActive();
  // itemWidth = base * s within [3, 64], with the content rescaled about `anchor`. In minute mode
  // bars fitted narrower than 3 px (or wider than 64) may stay as narrow (or wide) as the fit.
  void scaleTo(double s, double anchor);
  // One zoom step from the bars on screen.
  void zoomIn();
  void zoomOut();
  // Scale 2^exponent; while the newest bar is in view it keeps its place (the live end stays on
  // screen), otherwise about the view's middle.
  void zoomAnimate(double exponent);
  // Whether the newest bar's slot lies wholly or partly in the view.
  bool newestInView() const;
  // The mouse wheel: scale by `factor` keeping the content under x in place. Off in minute mode,
  // as panning and pinching are.
  void zoomAt(double factor, double x);

  // Minute mode fits every bar into the view but its right margin; leaving it restores the item
  // width saved on entry with its scale and shows the newest bars at the right margin, as a new
  // load does.
  void setMinuteMode(bool on);
  void updateMinuteMode();
  double savedItemWidth() const { return savedItemWidth_; }

  bool isFlinging() const { return flinging_; }
  void stopFling();
  // One step of a running fling (the fling's timer calls it).
  void flingTick();

  void notifyListeners() { emit changed(); }

 signals:
  void changed();
  void allAdded();
  void barInserted(const velkan::CandlestickData& bar);
  void barUpdated(const velkan::CandlestickData& bar);
  void cleared();

 private:
  template <typename Emit>
  void emitLater(Emit emitIt);
  void moveTo(double x, bool widthChanged);
  // Scale s within the zoom limits, the content under view position x staying under x.
  void zoomAbout(double s, double x);
  double clampedOffset(double x) const;
  // The item width for scale s within the zoom limits, stretched in minute mode to the fit.
  double boundedWidth(double s) const;
  void setItemWidth(double width);
  // The width that fits every bar into the view but the minute-mode margin; none when nothing fits.
  std::optional<double> minuteFitWidth() const;
  // Whether every bar is fitted into the view as minute mode fits them.
  bool minuteFitted() const;
  void fitMinuteMode();

  Options options_;
  std::unique_ptr<Tarvine> engine_;
  std::vector<CandlestickData> data_;
  double offset_;
  double viewWidth_ = 0;
  double scale_ = 1;
  double itemWidth_;
  double savedItemWidth_ = 0;
  double pointerY_ = 0;
  std::optional<int> activeIndex_;
  bool minuteMode_ = false;
  double scaleStart_ = 0;

  QTimer flingTimer_;
  bool flinging_ = false;
  double flingVelocity_ = 0;  // |v|
  double flingDirection_ = 0;
  double flingStartOffset_ = 0;
  int64_t flingStartMs_ = 0;
};

}  // namespace velkan
