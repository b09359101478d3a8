#pragma once
// Usage:
//   auto* sheet = new velkan::DraggableSheet(content, pageArea);

#include <QFrame>

namespace velkan {

// A sheet anchored at the bottom of `area` that the user drags to any height; 56 pixels of it
// always stay visible. It starts at half of the area's height.
class DraggableSheet : public QFrame {
  Q_OBJECT
 public:
  DraggableSheet(QWidget* child, QWidget* area);
  double size() const { return size_; }
  double minSize() const { return minSize_; }
  // A vertical drag by `dy` pixels (positive is down).
  void dragBy(double dy);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void relayout();
  QWidget* area_;
  double size_ = 0.5;
  double minSize_ = 0.25;
  int lastHeight_ = 0;
  double lastY_ = 0;
};

}  // namespace velkan
