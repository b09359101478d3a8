/*
 * Builds the logged-in home page. A static tab list pairs each HomeTab with a label, an icon and a
 * factory that asks PageGroupPlugs for the plugged page when it is called, falling back to a
 * titled placeholder. HomePage registers a HomeController, creates a rail button and a bar button
 * for each tab, and has both write the controller's index. Watching that index swaps the page
 * shown in area_ and updates the check marks. Window width decides whether the rail or the bar is
 * visible; the logout button confirms before ending the session.
 */
#include "pages/home/home_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/user_controller.h"
#include "pages/home/home_icons.h"
#include "widgets/app_bar.h"
#include "widgets/form_container.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"

namespace velkan {
namespace {

// Until a tab's own page exists: its title on an empty page of its own navigation area.
QWidget* titledTab(const QString& title) {
  // The placeholder is wrapped in a RootNestedNavigator, so it occupies a tab's navigation area
  // the way a plugged page would.
  auto* page = new Page;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new AppBar(title));
  auto* text = new QLabel(title);
  text->setAlignment(Qt::AlignCenter);
  QPalette muted = text->palette();
  // The label takes the palette's PlaceholderText colour, which marks it as standing in for real
  // content.
  muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
  text->setPalette(muted);
  column->addWidget(text, 1);
  return new RootNestedNavigator(page);
}

QList<PageItem>& tabs() {
  // Built once, on the first call; the icons are created at that time.
  static QList<PageItem> list = [] {
    QList<PageItem> l;
    // The order here must match HomeTab, because index i is cast to HomeTab below.
    const std::pair<QString, QIcon> items[kHomeTabCount] = {
        {QStringLiteral("智选"), home_icons::star()},       {QStringLiteral("行情"), home_icons::chartLine()},
        {QStringLiteral("交易"), home_icons::swapCircle()}, {QStringLiteral("策略"), home_icons::puzzle()},
        {QStringLiteral("我的"), home_icons::person()},
    };
    for (int i = 0; i < kHomeTabCount; ++i) {
      const auto tab = static_cast<HomeTab>(i);
      const QString label = items[i].first;
      // The group's page when one is plugged in by now, else the tab's title.
      auto page = [tab, label] {
        const auto& plugged = PageGroupPlugs::installed().tabPage(tab);
        return plugged ? plugged() : titledTab(label);
      };
      // The factory is stored rather than its result, so each call builds a new widget.
      l.append(PageItem{page, label, items[i].second});
    }
    return l;
  }();
  return list;
}

// Checkable, so the checked state selects the icon's On state and the stylesheets' :checked rules.
QToolButton* destination(const PageItem& item, Qt::ToolButtonStyle style) {
  auto* b = new QToolButton;
  b->setText(item.label);
  b->setIcon(item.icon);
  b->setIconSize(QSize(24, 24));
  b->setToolButtonStyle(style);
  b->setCheckable(true);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setObjectName(QStringLiteral("homeDestination"));
  return b;
}

}  // namespace

const QList<PageItem>& homeTabs() { return tabs(); }

// Runs every shared controller registration the page groups plugged in, in their plug order.
void HomeController::onInit() { PageGroupPlugs::installed().registerSharedControllers(); }

HomePage::HomePage(QWidget* parent) : Page(parent) {
  // Kept until the next logout, so the selected tab survives rebuilds of the root page.
  c_ = Registry::put(std::make_unique<HomeController>());
  attach(c_);

  rail_ = new QFrame;
  rail_->setObjectName(QStringLiteral("homeRail"));
  // The palette() references in the stylesheets follow the current theme.
  rail_->setStyleSheet(
      QStringLiteral("#homeRail{background:palette(base);border:none;border-right:1px solid palette(midlight);}"
                     "#homeRail QToolButton{min-width:64px;padding:6px 4px;border-radius:16px;}"
                     "#homeRail QToolButton:checked{background:palette(alternate-base);color:palette(highlight);}"));
  auto* railColumn = new QVBoxLayout(rail_);
  railColumn->setContentsMargins(8, 12, 8, 8);
  railColumn->setSpacing(8);

  bottomBar_ = new QFrame;
  bottomBar_->setObjectName(QStringLiteral("homeBottomBar"));
  bottomBar_->setStyleSheet(
      QStringLiteral("#homeBottomBar{background:palette(base);border-top:1px solid palette(midlight);}"
                     "#homeBottomBar QToolButton{padding:4px;border:none;background:transparent;}"
                     "#homeBottomBar QToolButton:checked{color:palette(highlight);font-weight:bold;}"));
  auto* barRow = new QHBoxLayout(bottomBar_);
  barRow->setContentsMargins(0, 4, 0, 4);

  // railButtons_[i] and barButtons_[i] belong to the same tab; markDestinations relies on this
  // pairing by index.
  for (int i = 0; i < homeTabs().size(); ++i) {
    auto* r = destination(homeTabs()[i], Qt::ToolButtonTextUnderIcon);
    auto* b = destination(homeTabs()[i], Qt::ToolButtonTextUnderIcon);
    // Bar buttons expand, so the tabs share the bar's width equally.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    railColumn->addWidget(r, 0, Qt::AlignHCenter);
    barRow->addWidget(b);
    railButtons_ << r;
    barButtons_ << b;
    // A click on the current destination unchecks it and leaves the index as it was, so the
    // marks are set again after every choice, not only when the index changes.
    for (QToolButton* t : {r, b})
      connect(t, &QToolButton::clicked, this, [this, i] {
        c_->index.set(i);
        markDestinations();
      });
  }
  // The stretch pushes the logout button to the bottom of the rail.
  railColumn->addStretch();
  auto* logout = new QToolButton;
  logout->setText(QStringLiteral("退出"));
  logout->setIcon(home_icons::logout());
  logout->setIconSize(QSize(22, 22));
  logout->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  logout->setAutoRaise(true);
  logout->setCursor(Qt::PointingHandCursor);
  QFont small = logout->font();
  small.setPixelSize(12);
  logout->setFont(small);
  logout->setStyleSheet(QStringLiteral("QToolButton{border-radius:16px;padding:6px;}"));
  connect(logout, &QToolButton::clicked, this, &HomePage::confirmLogout);
  logout_ = logout;
  railColumn->addWidget(logout, 0, Qt::AlignHCenter);
  railColumn->addSpacing(8);

  area_ = new QWidget;
  auto* areaColumn = new QVBoxLayout(area_);
  areaColumn->setContentsMargins(0, 0, 0, 0);

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  right->addWidget(area_, 1);
  right->addWidget(bottomBar_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(rail_);
  row->addLayout(right, 1);

  // Each change of index rebuilds the shown page through showTab.
  watch(
      this, [this] { showTab(); }, c_->index);
  // Applied once now, then again on each window width change.
  applyWidth();
  followWindowWidth(this, [this] { applyWidth(); });
}

void HomePage::markDestinations() {
  // An index outside the list leaves every button unchecked.
  const int index = c_->index();
  for (int i = 0; i < railButtons_.size(); ++i) {
    railButtons_[i]->setChecked(i == index);
    barButtons_[i]->setChecked(i == index);
  }
}

void HomePage::showTab() {
  const int index = c_->index();
  markDestinations();
  // current_ is a QPointer, so a page deleted elsewhere reads as null and is built again even if
  // the index is unchanged. The initial shownIndex_ of -1 makes the first call build a page.
  if (index == shownIndex_ && current_) return;
  shownIndex_ = index;
  // The previous tab's page ends with its state and timers; the chosen one starts afresh.
  if (current_) {
    // The old page is detached and hidden at once; its deletion is deferred to the event loop.
    area_->layout()->removeWidget(current_);
    current_->hide();
    current_->deleteLater();
  }
  // With an index out of range, the area stays empty.
  if (index < 0 || index >= homeTabs().size()) return;
  // Each selection builds a fresh page through the tab's factory.
  current_ = homeTabs()[index].page();
  area_->layout()->addWidget(current_);
}

void HomePage::applyWidth() {
  // Exactly one of the rail and the bar is visible, chosen by lg(this).
  const bool wide = lg(this);
  rail_->setVisible(wide);
  bottomBar_->setVisible(!wide);
}

void HomePage::confirmLogout() {
  // Declining does nothing; the session ends only if the user confirms and a current
  // UserController exists.
  confirm({.title = QStringLiteral("确定退出登录？")}).then(this, [](bool ok) {
    if (!ok) return;
    if (auto* user = UserController::current()) user->logout();
  });
}

}  // namespace velkan
