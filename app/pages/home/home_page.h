#pragma once
// The home page of a logged-in user: five tabs, a navigation rail with "退出" on wide windows
// and a bottom bar on narrow ones. Only the selected tab's page exists.
//
// The tab pages and the controllers that several of them share come from the page groups'
// folders, plugged in through pages/home/page_group.h; a tab that no group fills shows its title.

#include <QAbstractButton>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <functional>

#include "framework/observable.h"
#include "framework/page.h"
#include "pages/home/page_group.h"

namespace velkan {

struct PageItem {
  std::function<QWidget*()> page;
  QString label;
  QIcon icon;
};

// The five tabs, in the order of HomeTab: 智选, 行情, 交易, 策略, 我的.
const QList<PageItem>& homeTabs();

class HomeController : public Controller {
  Q_OBJECT
 public:
  Rx<int> index{0};
  void onInit() override;
};

class HomePage : public Page {
  Q_OBJECT
 public:
  explicit HomePage(QWidget* parent = nullptr);
  HomeController* controller() const { return c_; }
  // The page of the selected tab.
  QWidget* current() const { return current_; }
  QWidget* rail() const { return rail_; }
  QWidget* bottomBar() const { return bottomBar_; }
  QAbstractButton* logoutButton() const { return logout_; }
  QList<QAbstractButton*> railButtons() const { return railButtons_; }
  QList<QAbstractButton*> barButtons() const { return barButtons_; }
  // What "退出" does: asks, then ends the session.
  void confirmLogout();

 private:
  void showTab();
  // The current destination marked on the rail and the bar, the others not.
  void markDestinations();
  void applyWidth();

  HomeController* c_;
  QWidget* rail_;
  QWidget* bottomBar_;
  QWidget* area_;
  QAbstractButton* logout_;
  QList<QAbstractButton*> railButtons_;
  QList<QAbstractButton*> barButtons_;
  QPointer<QWidget> current_;
  int shownIndex_ = -1;
};

}  // namespace velkan
