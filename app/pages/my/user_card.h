#pragma once
// The card at the top of the my page's menu: the user's name on the primary container colour,
// 2.4 times as wide as high. On a wide window a tap on it, or Return or Space once Tab came to
// it, clears the shown entry.

#include <QWidget>

namespace velkan {

class MyPageController;

class UserCard : public QWidget {
  Q_OBJECT
 public:
  explicit UserCard(MyPageController* controller, QWidget* parent = nullptr);
  QString name() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  MyPageController* controller_;
};

}  // namespace velkan
