#include <gtest/gtest.h>

#include <QWidget>

#include "qt_app.h"
#include "widgets/flow_layout.h"

namespace velkan {
namespace {

class Box : public QWidget {
 public:
  explicit Box(QSize size) : size_(size) {}
  QSize sizeHint() const override { return size_; }

 private:
  QSize size_;
};

TEST(FlowLayoutTest, WrapsItemsIntoLinesWithFixedGaps) {
  test::app();
  QWidget container;
  auto* flow = new FlowLayout(&container, 8, 8);
  QList<Box*> boxes;
  for (int w : {100, 100, 100, 60}) {
    boxes << new Box(QSize(w, 30));
    flow->addWidget(boxes.back());
  }
  struct Case {
    int width;
    QList<QPoint> places;
    int height;
  };
  const Case cases[] = {
      {400, {{0, 0}, {108, 0}, {216, 0}, {324, 0}}, 30},  // all on one line
      {250, {{0, 0}, {108, 0}, {0, 38}, {108, 38}}, 68},  // two a line
      {216, {{0, 0}, {108, 0}, {0, 38}, {108, 38}}, 68},  // the second ends exactly at the edge
      {150, {{0, 0}, {0, 38}, {0, 76}, {0, 114}}, 144},   // one a line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(flow->heightForWidth(c.width), c.height);
    container.resize(c.width, c.height);
    flow->setGeometry(QRect(0, 0, c.width, c.height));
    for (int k = 0; k < boxes.size(); ++k) EXPECT_EQ(boxes[k]->pos(), c.places[k]) << k;
  }
  // An item wider than the container gets a line of its own, cut to the width.
  auto* wide = new Box(QSize(500, 30));
  flow->addWidget(wide);
  flow->setGeometry(QRect(0, 0, 250, 200));
  EXPECT_EQ(wide->geometry(), QRect(0, 76, 250, 30));
  // Hidden items take no place.
  boxes[1]->hide();
  flow->setGeometry(QRect(0, 0, 250, 200));
  EXPECT_EQ(boxes[2]->pos(), QPoint(108, 0));
}

}  // namespace
}  // namespace velkan
