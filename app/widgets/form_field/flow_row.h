/*
 * Declares the wrapping row as a QLayout. It keeps its items in the order they are added, with one
 * gap between items across. It reports height-for-width, so a parent can give it the height that
 * its wrapped lines need.
 */
#pragma once
// A row of widgets that wraps onto further lines when the width runs out.

#include <QLayout>
#include <QList>

namespace velkan::form {

class FlowRow : public QLayout {
 public:
  explicit FlowRow(QWidget* parent = nullptr, int spacing = 16);
  ~FlowRow() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  // QList::value gives nullptr for an index out of range, as Qt expects of itemAt.
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  // Asks for no room beyond what its items' hints need.
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;
  QList<QLayoutItem*> items_;
  int gap_;
};

}  // namespace velkan::form
