#include "pages/my/my_page.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <vector>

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

MyPage::MyPage(QWidget* parent) : Page(parent), pages_(new AreaPages(this)) {
  // Registered for the session, not for this page: the shown entry survives switching tabs.
  c_ = Registry::put(std::make_unique<MyPageController>());
  attach(c_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  menu_ = menuColumn();
  followWindowWidth(this, [this] { applyWidth(); });
  applyWidth();
  watch(
      this, [this] { showActive(); }, c_->activeMenuItem);
}

QWidget* MyPage::menuColumn() {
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
  // Narrow only: on a wide window the home page's rail has its own.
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
  column->addStretch();
  scroll->setWidget(body);
  outer->addWidget(scroll);
  return page;
}

void MyPage::applyWidth() {
  const bool wide = lg(this);
  if (decided_ && wide == wide_) return;
  Navigator* outer = Navigator::of(this);
  pages_->follow(outer);
  // Nowhere to move the panes' pages to: the panes stay rather than lose them.
  const bool panesHold = left_ && (left_->navigator()->depth() > 1 || right_);
  if (!wide && panesHold && !outer) return;
  // Decided before any page moves: moving one shows or hides this page, which comes back here.
  const bool relayout = decided_;
  decided_ = true;
  wide_ = wide;
  if (wide) {
    buildPanes();
    if (relayout && outer) movePagesIn(outer);
    showActive();
  } else {
    if (left_ && outer) movePagesOut(outer);
    dropPanes();
  }
}

void MyPage::buildPanes() {
  layout()->removeWidget(menu_);
  logout_->hide();
  content_ = new QWidget;
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  left_ = new NestedNavigator(menu_);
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
  layout()->addWidget(content_);
}

void MyPage::dropPanes() {
  // The menu leaves the left pane's navigator before the panes go.
  menu_->setParent(this);
  layout()->addWidget(menu_);
  menu_->show();
  logout_->show();
  if (content_) {
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  left_ = right_ = nullptr;
  rightFrame_ = nullptr;
  rightItem_ = nullptr;
}

void MyPage::movePagesOut(Navigator* outer) {
  std::vector<Navigator::Entry> moving;
  Navigator* menus = left_->navigator();
  while (menus->depth() > 1) moving.push_back(menus->take(menus->widget(1)));
  if (right_) {
    // The entry's page is the pane's first page, which the pane gives up as it goes.
    Navigator* pane = right_->navigator();
    QWidget* first = pane->widget(0);
    std::vector<Navigator::Entry> above;
    while (pane->depth() > 1) above.push_back(pane->take(pane->widget(1)));
    pane->removeWidget(first);
    entryPage_ = first;
    entryItem_ = rightItem_;
    // Opened from this page, as far as an area around it can tell.
    moving.push_back({first, {}, this});
    for (auto& entry : above) moving.push_back(std::move(entry));
  }
  // Right above the page that holds this one, below whatever was opened over the whole window.
  int at = outer->indexOfPageHolding(this) + 1;
  for (auto& entry : moving) {
    entry.followsLayout = true;
    pages_->adopt(entry.page);
    outer->insert(at++, std::move(entry));
  }
}

void MyPage::movePagesIn(Navigator* outer) {
  for (QWidget* page : pages_->onOuter()) {
    if (right_) {
      right_->navigator()->push(outer->take(page));
      continue;
    }
    if (qobject_cast<MenuPage*>(page)) {
      left_->navigator()->push(outer->take(page));
      continue;
    }
    // An entry's page: the one the right pane held, or one a row opened over the narrow window.
    MenuItem* item = page == entryPage_ ? entryItem_ : nullptr;
    if (!item)
      if (auto* row = qobject_cast<MenuRow*>(outer->entryAt(outer->indexOf(page)).opener.data())) item = row->item();
    // Opened from elsewhere: it stays over the window with what lies above it.
    if (!item) return;
    outer->take(page);
    handOver_.title = item->title;
    handOver_.page = [page] { return page; };
    if (c_->activeMenuItem() == item)
      showActive();
    else
      c_->activateMenuItem(item);
  }
}

void MyPage::showActive() {
  if (!wide_ || !rightFrame_) return;
  // The pane shows this entry already, with what was typed in it.
  if (right_ && rightItem_ == c_->activeMenuItem() && !handOver_.page) return;
  // Another entry: the pane's navigation starts again from that entry's page.
  if (right_) {
    right_->hide();
    right_->deleteLater();
    right_ = nullptr;
  }
  rightItem_ = c_->activeMenuItem();
  MenuItem* active = handOver_.page ? &handOver_ : c_->activeMenuItem();
  if (!active || !active->page) return;
  right_ = new NestedNavigator(active->page(), myPanePalette(this));
  right_->setObjectName(active->title);
  rightFrame_->layout()->addWidget(right_);
  handOver_.page = nullptr;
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
