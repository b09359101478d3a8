#pragma once
// The my page's menu: entries that open a page, run an action or hold further entries, and the
// row that shows one entry.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/page.h"
#include "pages/my/menu_icons.h"

class QLabel;

namespace velkan {

class MyPageController;

struct MenuItem {
  MenuIcon icon = MenuIcon::None;
  QString title;
  // Builds the entry's page.
  std::function<QWidget*()> page{};
  // Runs on a tap instead of opening a page; given the tapped row.
  std::function<void(QWidget*)> action{};
  // Builds a view for the row's end.
  std::function<QWidget*()> trailing{};
  std::vector<std::unique_ptr<MenuItem>> children{};

  // A row without a page, an action or entries of its own ignores taps.
  bool enabled() const { return page || action || !children.empty(); }
  // Whether `item` is one of this group's own entries.
  bool holds(const MenuItem* item) const;
};

// One entry as a row: its icon, its title on one line and its trailing view. It shows whether its
// entry (or, for a group, one of its own entries) is the one the wide layout shows.
class MenuRow : public QWidget {
  Q_OBJECT
 public:
  MenuRow(MenuItem* item, MyPageController* controller, QWidget* parent = nullptr);
  MenuItem* item() const { return item_; }
  // Its entry is the active one, or one of its own entries is.
  bool highlighted() const;
  // Drawn as the wide layout's selection.
  bool selected() const;
  QColor textColor() const;
  void tap();
  QSize sizeHint() const override { return {240, 48}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A theme change repaints the text and icon in the new theme's colours.
  void changeEvent(QEvent* event) override;

 private:
  void restyle();

  MenuItem* item_;
  MyPageController* controller_;
  QLabel* icon_;
  QLabel* title_;
  QWidget* trailing_ = nullptr;
};

// The page of a group entry: its title in the app bar and its entries as rows.
class MenuPage : public Page {
  Q_OBJECT
 public:
  MenuPage(MenuItem* group, MyPageController* controller, QWidget* parent = nullptr);
  QList<MenuRow*> rows() const { return rows_; }

 private:
  QList<MenuRow*> rows_;
};

}  // namespace velkan
