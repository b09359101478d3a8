#pragma once
// A placeholder over a view whose data has not arrived: while loading it hides the view and
// draws grey bars where the view's texts are, and rounded blocks for its other controls, so the
// page keeps its shape. Data whose load failed is not on its way: the view is then covered by the
// failure's text instead, until the next setLoading.
//
//   auto* skeleton = new velkan::Skeleton(statsView);
//   skeleton->setLoading(true);     // until the first reply
//   ...; skeleton->setLoading(false);
//   skeleton->setFailed(noDataText(true));   // the request failed: "数据加载失败"

#include <QList>
#include <QRect>
#include <QWidget>

class QLabel;

namespace velkan {

class Skeleton : public QWidget {
  Q_OBJECT
 public:
  explicit Skeleton(QWidget* child, QWidget* parent = nullptr);

  QWidget* child() const { return child_; }
  void setLoading(bool loading);
  bool loading() const { return loading_; }
  // Hides the view behind `text`, centred in the hint colour, with no placeholder shapes.
  void setFailed(const QString& text);
  bool failed() const { return failed_; }
  // The shapes drawn while loading, in this widget's coordinates.
  QList<QRect> shapes() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Cover;
  QWidget* child_;
  Cover* cover_;
  QLabel* notice_;
  bool loading_ = false;
  bool failed_ = false;
};

}  // namespace velkan
