#pragma once
// One picture on the whole window: centred, zoomed with the wheel or a pinch and moved by
// dragging while zoomed. A tap, Return or Space closes the page; dragging the unzoomed picture
// far enough in any direction slides it away and closes the page, a shorter drag springs back in
// 500 ms. Only the picture moves, the dark background stays.
//
//   toRoot(this, new ImageViewPage(address));

#include <QImage>
#include <QPointF>
#include <QString>

#include "framework/page.h"

class QVariantAnimation;

namespace velkan::strategy_template {

class ImageViewPage : public Page {
  Q_OBJECT
 public:
  static constexpr int kSpringBackMs = 500;
  static constexpr double kMaxScale = 5.0;

  explicit ImageViewPage(const QString& address, QWidget* parent = nullptr);

  const QString& address() const { return address_; }
  double scale() const { return scale_; }
  QPointF shift() const { return shift_; }
  bool springingBack() const;
  // Zooms by `factor` around the point `at` of the page.
  void zoom(double factor, QPointF at);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A release over it (the end of a tap or of a drag), or Return or Space.
  void tapped();
  // The end of a press: a tap closes the page, a drag slides the picture away or back.
  void endPress();
  QRectF pictureRect() const;
  // Distance the unzoomed picture must be dragged to go.
  double dismissDistance() const;

  QString address_;
  QImage image_;
  double scale_ = 1.0;
  QPointF shift_;
  bool pressed_ = false;
  bool moved_ = false;
  QPointF last_;
  QPointF pressAt_;
  QVariantAnimation* spring_;
};

}  // namespace velkan::strategy_template
