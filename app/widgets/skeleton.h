#pragma once
// A placeholder over a view whose data has not arrived: while loading it hides the view and
// draws grey bars where the view's texts are, and rounded blocks for its other controls, so the
// page keeps its shape.
//
//   auto* skeleton = new velkan::Skeleton(statsView);
//   skeleton->setLoading(true);     // until the first reply
//   ...; skeleton->setLoading(false);

#include <QList>
#include <QRect>
#include <QWidget>

namespace velkan {

class Skeleton : public QWidget {
  Q_OBJECT
 public:
  explicit Skeleton(QWidget* child, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  void setLoading(bool loading);
  bool loading() const { return loading_; }
  // The shapes drawn while loading, in this widget's coordinates.
  QList<QRect> shapes() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Cover;
  QWidget* child_;
  Cover* cover_;
  bool loading_ = false;
};

}  // namespace velkan
