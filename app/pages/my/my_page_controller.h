#pragma once
// The controller of the my page: the menu tree and the entry whose page the wide layout shows.
// Registered once, so the shown entry survives switching tabs until logout.

#include <memory>
#include <vector>

#include "framework/observable.h"
#include "framework/registry.h"
#include "pages/my/menu_item.h"

namespace velkan {

class AppController;
class UserController;

class MyPageController : public Controller {
  Q_OBJECT
 public:
  MyPageController();

  const std::vector<std::unique_ptr<MenuItem>>& menuItems() const { return menuItems_; }
  // The entry with this title anywhere in the tree, or nullptr.
  MenuItem* find(const QString& title) const;
  Rx<MenuItem*> activeMenuItem{nullptr};
  void activateMenuItem(MenuItem* item) { activeMenuItem.set(item); }

  // The invite code shown and copied: the session's UserCode.
  QString inviteCode() const;
  // What "邀请码" does: copies the code and says so.
  void copyInviteCode();

 private:
  AppController* appController_;
  UserController* userController_;
  std::vector<std::unique_ptr<MenuItem>> menuItems_;
};

}  // namespace velkan
