#pragma once
// Usage:
//   column->addWidget(new velkan::AppBar("日志管理"));

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace velkan {

// What every bar holds, the page's and those inside sheets alike: its height, the back arrow and
// the title in one row. The bar decides what the arrow does and adds its actions to the row.
struct BarRow {
  QHBoxLayout* row;
  QToolButton* back;
  QLabel* title;
};
BarRow buildBarRow(QWidget* bar, const QString& title);

// The bar at the top of a page: a back button while the page can be popped, and the title.
class AppBar : public QWidget {
  Q_OBJECT
 public:
  explicit AppBar(const QString& title, QWidget* parent = nullptr);
  QLabel* titleLabel() const { return title_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* back_;
  QLabel* title_;
};

}  // namespace velkan
