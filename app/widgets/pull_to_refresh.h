#pragma once
// A vertical scroll view that refreshes when pulled down past its top: dragging the content
// down, or turning the wheel up, while it already shows its top reveals a round indicator; let
// go beyond the threshold and the refresh action runs, the indicator spinning until the action
// says it is done.
//
//   auto* scroll = new velkan::PullToRefresh(column);
//   scroll->setOnRefresh([=](std::function<void()> done) { c->fetch().finally(done); });

#include <QScrollArea>
#include <QTimer>
#include <functional>

namespace velkan {

class PullToRefresh : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr double kThreshold = 80;  // pixels of pull that start a refresh

  explicit PullToRefresh(QWidget* content, QWidget* parent = nullptr);

  using Action = std::function<void(std::function<void()> done)>;
  void setOnRefresh(Action action) { action_ = std::move(action); }
  // Runs the refresh as a completed pull does; nothing while one runs.
  void refresh();
  bool refreshing() const { return refreshing_; }
  // How far the content is pulled down (0 at rest).
  double pullDistance() const { return pull_; }
  QWidget* indicator() const;
  // The pause after the last wheel turn that ends a wheel pull; tests shorten it.
  void setWheelSettleInterval(int ms) { wheelSettle_.setInterval(ms); }

 protected:
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Indicator;
  bool atTop() const;
  void setPull(double distance);
  void release();
  void finish();
  void placeIndicator();

  Action action_;
  Indicator* indicator_;
  QTimer wheelSettle_;
  double pull_ = 0;
  bool dragging_ = false;
  double dragStartY_ = 0;
  bool refreshing_ = false;
  int generation_ = 0;
};

}  // namespace velkan
