#pragma once
// The "我的" tab: the user card and the menu. Narrow windows show one column with "退出登录" at
// its end, and each entry opens its page over the window. Wide windows show the menu in a left
// pane 300 wide and the chosen entry's page in a right pane, which starts afresh whenever
// another entry is chosen. Crossing the width limit moves the pages rather than building them
// again, with what was typed in them: going narrow puts the panes' pages over the window (the
// groups' lists, then the entry's page and what it opened), going wide takes the pages opened
// from the menu back, the groups' lists into the left pane and an entry's page, which becomes the
// chosen entry, into the right one.

#include <QPointer>

#include "framework/page.h"
#include "pages/my/menu_item.h"

class QPushButton;

namespace velkan {

class AreaPages;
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
  QPushButton* logoutButton() const { return wide_ ? nullptr : logout_; }
  // Wide only.
  NestedNavigator* leftPane() const { return left_; }
  NestedNavigator* rightPane() const { return right_; }
  // What "退出登录" does: asks, then ends the session.
  void confirmLogout();

 protected:
  // A theme change repaints the right pane in the new theme's container colour.
  void changeEvent(QEvent* event) override;

 private:
  void applyWidth();
  QWidget* menuColumn();
  void buildPanes();
  void dropPanes();
  // Moves the panes' pages to the navigator around this page, and the pages opened from the menu
  // back into the panes.
  void movePagesOut(Navigator* outer);
  void movePagesIn(Navigator* outer);
  void showActive();

  MyPageController* c_;
  AreaPages* pages_;
  bool wide_ = false;
  bool decided_ = false;
  // The user card and the top-level rows, built once: one layout hands them to the other.
  QWidget* menu_ = nullptr;
  QPointer<QWidget> content_;
  QList<MenuRow*> rows_;
  UserCard* card_ = nullptr;
  QPushButton* logout_ = nullptr;
  NestedNavigator* left_ = nullptr;
  NestedNavigator* right_ = nullptr;
  QWidget* rightFrame_ = nullptr;
  // The entry whose page the right pane was built around.
  MenuItem* rightItem_ = nullptr;
  // The right pane's first page while it is over the window, and its entry.
  QPointer<QWidget> entryPage_;
  MenuItem* entryItem_ = nullptr;
  // An entry's page that exists already, handed to the right pane rather than built anew: a
  // stand-in of its entry whose builder gives it.
  MenuItem handOver_;
};

}  // namespace velkan
