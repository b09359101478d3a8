#pragma once
// The horizontal scroll position shared by the header and every row of one table: scrolling
// one of them scrolls all, and a row made later starts at the group's position.

#include <QObject>

namespace velkan {

class ScrollGroup : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  int offset() const { return offset_; }
  void setOffset(int offset);

 signals:
  void offsetChanged(int offset);

 private:
  int offset_ = 0;
};

}  // namespace velkan
