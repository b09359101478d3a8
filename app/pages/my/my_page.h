#pragma once
// The "我的" tab: the user card and the menu. Narrow windows show one column with "退出登录" at
// its end, and each entry opens its page over the window. Wide windows show the menu in a left
// pane 300 wide and the chosen entry's page in a right pane, which starts afresh whenever
// another entry is chosen.

#include <QPointer>

#include "framework/page.h"

class QPushButton;

namespace velkan {

class MenuRow;
class MyPageController;
class NestedNavigator;
class UserCard;

class MyPage : public Page {
  Q_OBJECT
 public:
  explicit MyPage(QWidget* parent = nullptr);
  MyPageController* controller() const { return c_; }
  bool wide() const { return wide_; }
  // The top-level entries' rows in the layout shown now.
  QList<MenuRow*> rows() const { return rows_; }
  UserCard* userCard() const { return card_; }
  // Narrow only.
  QPushButton* logoutButton() const { return logout_; }
  // Wide only.
  NestedNavigator* leftPane() const { return left_; }
  NestedNavigator* rightPane() const { return right_; }
  // What "退出登录" does: asks, then ends the session.
  void confirmLogout();

 protected:
  // A theme change repaints the right pane in the new theme's container colour.
  void changeEvent(QEvent* event) override;

 private:
  void build();
  QWidget* menuColumn(bool withLogout);
  void showActive();

  MyPageController* c_;
  bool wide_ = false;
  bool built_ = false;
  QPointer<QWidget> content_;
  QList<MenuRow*> rows_;
  UserCard* card_ = nullptr;
  QPushButton* logout_ = nullptr;
  NestedNavigator* left_ = nullptr;
  NestedNavigator* right_ = nullptr;
  QWidget* rightFrame_ = nullptr;
};

}  // namespace velkan
