#pragma once
// Usage:
//   column->addWidget(new velkan::AppBar("日志管理"));

#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace velkan {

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
