#pragma once
// The look of a row that is still loading: grey shapes in place of its texts and boxes, laid
// over the row, which takes no pointer input meanwhile.

#include <QWidget>

namespace velkan {

class Skeleton : public QWidget {
  Q_OBJECT
 public:
  // Covers `target` and follows its size.
  explicit Skeleton(QWidget* target);
  // The shapes drawn now, in the target's coordinates.
  QList<QRect> bones() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QWidget* target_;
};

}  // namespace velkan
