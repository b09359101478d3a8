#include "pages/my/my_page.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "controllers/user_controller.h"
#include "pages/home/home_page.h"
#include "pages/my/menu_item.h"
#include "pages/my/my_page_controller.h"
#include "pages/my/user_card.h"
#include "utils/format/format.h"
#include "widgets/form_container.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

// The right pane's colours: the page's own, on the theme's container colour.
QPalette myPanePalette(const QWidget* page) {
  QPalette pane = page->palette();
  pane.setColor(QPalette::Window, containerColor(isDark(page)));
  return pane;
}

}  // namespace

MyPage::MyPage(QWidget* parent) : Page(parent) {
  // Registered for the session, not for this page: the shown entry survives switching tabs.
  c_ = Registry::put(std::make_unique<MyPageController>());
  attach(c_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  followWindowWidth(this, [this] {
    if (!built_ || lg(this) != wide_) build();
  });
  build();
  watch(
      this, [this] { showActive(); }, c_->activeMenuItem);
}

QWidget* MyPage::menuColumn(bool withLogout) {
  auto* page = new Page;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  card_ = new UserCard(c_);
  column->addWidget(card_);
  rows_.clear();
  for (const auto& item : c_->menuItems()) {
    auto* row = new MenuRow(item.get(), c_);
    rows_.append(row);
    column->addWidget(row);
  }
  logout_ = nullptr;
  if (withLogout) {
    column->addSpacing(16);
    logout_ = new QPushButton(QStringLiteral("退出登录"));
    logout_->setDefault(true);
    logout_->setFixedHeight(40);
    logout_->setCursor(Qt::PointingHandCursor);
    auto* margin = new QHBoxLayout;
    margin->setContentsMargins(16, 0, 16, 0);
    margin->addWidget(logout_);
    column->addLayout(margin);
    connect(logout_, &QPushButton::clicked, this, &MyPage::confirmLogout);
  }
  column->addStretch();
  scroll->setWidget(body);
  outer->addWidget(scroll);
  return page;
}

void MyPage::build() {
  built_ = true;
  wide_ = lg(this);
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  left_ = right_ = nullptr;
  rightFrame_ = nullptr;
  if (!wide_) {
    content_ = menuColumn(/*withLogout*/ true);
  } else {
    content_ = new QWidget;
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    left_ = new NestedNavigator(menuColumn(/*withLogout*/ false));
    left_->setFixedWidth(300);
    row->addWidget(left_);
    rightFrame_ = new QFrame;
    rightFrame_->setObjectName(QStringLiteral("myRightPane"));
    auto* frameColumn = new QVBoxLayout(rightFrame_);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    auto* margin = new QVBoxLayout;
    margin->setContentsMargins(16, 16, 16, 16);
    margin->addWidget(rightFrame_);
    row->addLayout(margin, 1);
    showActive();
  }
  layout()->addWidget(content_);
}

void MyPage::showActive() {
  if (!wide_ || !rightFrame_) return;
  // Another entry: the pane's navigation starts again from that entry's page.
  if (right_) {
    right_->hide();
    right_->deleteLater();
    right_ = nullptr;
  }
  MenuItem* active = c_->activeMenuItem();
  if (!active || !active->page) return;
  right_ = new NestedNavigator(active->page(), myPanePalette(this));
  right_->setObjectName(active->title);
  rightFrame_->layout()->addWidget(right_);
}

void MyPage::changeEvent(QEvent* event) {
  Page::changeEvent(event);
  // The pane's container colour is its own; the rest of its palette follows the page's.
  if (event->type() == QEvent::PaletteChange && right_) right_->setPalette(myPanePalette(this));
}

void MyPage::confirmLogout() {
  confirm({.title = QStringLiteral("确定退出登录？")}).then(this, [](bool ok) {
    if (!ok) return;
    if (auto* user = UserController::current()) user->logout();
  });
}

}  // namespace velkan
