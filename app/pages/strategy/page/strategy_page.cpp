/*
 * Builds the strategy page: a top row with the filter button, the two segment buttons and the
 * create button, above the content of the chosen segment. The content is destroyed and built anew
 * on every segment switch. Each switch also rewires the filter button: on the home tab it opens
 * the account filter modal, and in the panel it becomes a checkable toggle bound to the registered
 * list controller's onlyCurrentInstrument. The create button opens a two-entry dialog that leads
 * to the editor route or the import dialog. The filter modal fills a combo box from the trade
 * controller's account list and writes the chosen InvestorID into the list controller's
 * investorFilter.
 */
#include "pages/strategy/page/strategy_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/observable.h"
#include "framework/overlay.h"
#include "framework/page.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/strategy/list/my_strategy_list.h"
#include "pages/strategy/list/my_strategy_list_controller.h"
#include "pages/strategy/share/import_modal.h"
#include "pages/trade/accounts/account_type_label.h"
#include "pages/trade/trade_home_controller.h"
#include "widgets/line_icons.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"

namespace velkan {

// setSegment needs the segment buttons, the filter button and column_, so it must run after
// buildTopRow.
StrategyPage::StrategyPage(bool inPanel, QWidget* parent) : QWidget(parent), inPanel_(inPanel) {
  setObjectName(QStringLiteral("strategyPage"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  buildTopRow();
  setSegment(0);
}

void StrategyPage::buildTopRow() {
  topRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(topRow_);
  row->setContentsMargins(8, 4, 8, 4);
  filter_ = new QToolButton(topRow_);
  filter_->setObjectName(QStringLiteral("strategyFilter"));
  filter_->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  filter_->setAutoRaise(true);
  row->addWidget(filter_);
  row->addStretch(1);
  auto* segments = new QButtonGroup(topRow_);
  mine_ = new QPushButton(QStringLiteral("我的"), topRow_);
  templates_ = new QPushButton(QStringLiteral("模板"), topRow_);
  mine_->setObjectName(QStringLiteral("segmentMine"));
  templates_->setObjectName(QStringLiteral("segmentTemplates"));
  for (auto* b : {mine_, templates_}) {
    b->setCheckable(true);
    segments->addButton(b);
    row->addWidget(b);
  }
  segments->setExclusive(true);
  // clicked also fires for the segment that is already checked, and then setSegment rebuilds that
  // segment's content.
  connect(mine_, &QPushButton::clicked, this, [this] { setSegment(0); });
  connect(templates_, &QPushButton::clicked, this, [this] { setSegment(1); });
  row->addStretch(1);
  create_ = new QToolButton(topRow_);
  create_->setObjectName(QStringLiteral("createStrategy"));
  create_->setIcon(icons::plus());
  create_->setIconSize({20, 20});
  create_->setToolTip(QStringLiteral("手动创建"));
  create_->setAutoRaise(true);
  connect(create_, &QToolButton::clicked, this, &StrategyPage::create);
  row->addWidget(create_);
  column_->addWidget(topRow_);
}

// Decided when the page is (re)built: the panel's toggle needs the list controller, which the
// first my-strategies list registers.
void StrategyPage::buildFilter() {
  // Drops every connection from the filter button to this page, so calling this on each segment
  // switch never stacks click handlers.
  filter_->disconnect(this);
  if (!inPanel_) {
    filter_->setToolTip(QStringLiteral("筛选"));
    filter_->setVisible(true);
    connect(filter_, &QToolButton::clicked, this, &StrategyPage::showFilterModal);
    return;
  }
  // In the panel the toggle stays hidden while no list controller is registered. Once one is, the
  // checked state follows onlyCurrentInstrument, and a click writes the opposite of the current
  // value.
  auto* c = Registry::findOrNull<MyStrategyListController>();
  filter_->setVisible(c != nullptr);
  if (!c) return;
  filter_->setToolTip(QStringLiteral("只显示当前合约关联的策略"));
  filter_->setCheckable(true);
  watch(
      filter_, [this, c] { filter_->setChecked(c->onlyCurrentInstrument()); }, c->onlyCurrentInstrument);
  connect(filter_, &QToolButton::clicked, this, [c] { c->filter(!c->onlyCurrentInstrument()); });
}

void StrategyPage::setSegment(int segment) {
  segment_ = segment;
  mine_->setChecked(segment == 0);
  templates_->setChecked(segment == 1);
  buildFilter();
  // Deleting the old content also takes it out of the layout; on the first call content_ is null
  // and the delete does nothing. The new widget is then added with stretch 1.
  delete content_;
  if (segment == 0) {
    content_ = new MyStrategyList(inPanel_);
  } else {
    // Without a registered template market route the segment shows an empty widget.
    content_ = routes::provided(routes::kStrategyTemplateMarket) ? routes::build(routes::kStrategyTemplateMarket)
                                                                 : new QWidget;
  }
  content_->setParent(this);
  column_->addWidget(content_, 1);
  content_->show();
  // The panel's toggle appears once the list has registered its controller.
  if (inPanel_ && !filter_->isVisible()) buildFilter();
}

void StrategyPage::mousePressEvent(QMouseEvent* event) {
  // A press on the page's bare area takes focus away from whichever widget holds it, and then the
  // press is handled as usual.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  QWidget::mousePressEvent(event);
}

void StrategyPage::showFilterModal() { alert(QStringLiteral("筛选"), {.content = new StrategyFilterModal}); }

// Each entry first closes the overlay holding the dialog, when one is found, and then opens the
// editor or the import dialog. alert is given an explicitly empty action list.
void StrategyPage::create() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("createDialog"));
  auto* column = new QVBoxLayout(content);
  auto* manual = new QPushButton(icons::plus(QPalette::Highlight), QStringLiteral("手动创建"));
  manual->setObjectName(QStringLiteral("createManually"));
  manual->setFlat(true);
  column->addWidget(manual);
  auto* importButton = new QPushButton(icons::download(QPalette::Highlight), QStringLiteral("导入"));
  importButton->setObjectName(QStringLiteral("importStrategy"));
  importButton->setFlat(true);
  column->addWidget(importButton);
  connect(manual, &QPushButton::clicked, this, [this, content] {
    if (auto* o = Overlay::of(content)) o->closeWith();
    createManually();
  });
  connect(importButton, &QPushButton::clicked, this, [this, content] {
    if (auto* o = Overlay::of(content)) o->closeWith();
    showImportDialog(this);
  });
  alert(QStringLiteral("创建策略"), {.content = content, .actions = QList<QPushButton*>{}});
}

void StrategyPage::createManually() {
  // Nothing happens when the editor route is not registered. The empty argument makes that route
  // build a StrategyEditPage for a new strategy.
  if (!routes::provided(routes::kStrategyEdit)) return;
  QWidget* editor = routes::build(routes::kStrategyEdit, QByteArray());
  // When lg(create_) holds, or when no root navigator is found, the editor goes through to();
  // otherwise it is pushed on the root navigator.
  if (lg(create_)) return to(create_, editor);
  if (auto* root = rootNavigatorOf(create_)) return root->push(editor);
  to(create_, editor);
}

StrategyFilterModal::StrategyFilterModal(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("strategyFilterModal"));
  setFixedWidth(300);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("交易账户")));
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  auto* badge = new QWidget;
  badge->setObjectName(QStringLiteral("selectedBadge"));
  badge->setFixedWidth(40);
  new QHBoxLayout(badge);
  badge->layout()->setContentsMargins(0, 0, 0, 0);
  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("accountFilter"));
  // The badge and the box share 244 pixels of the 300-pixel-wide modal.
  box->setFixedWidth(244 - 40);
  row->addWidget(badge);
  row->addWidget(box);
  auto* trade = Registry::findOrNull<TradeHomeController>();
  auto* list = Registry::findOrNull<MyStrategyListController>();
  // Without a trade controller the account list is empty and the box holds only 所有账户.
  const auto accounts = [trade] { return trade ? trade->accountList() : std::vector<TradeHomeController::Account>{}; };
  // Rebuilds the box from the accounts and selects the entry whose data equals the list
  // controller's investorFilter. When no entry matches it falls back to index 0, which is 所有账户
  // with an empty string as data. Signals are blocked while the items change.
  const auto refresh = [box, badge, accounts, list] {
    const QString current = list ? list->investorFilter() : QString();
    box->blockSignals(true);
    box->clear();
    box->addItem(QStringLiteral("所有账户"), QString());
    for (const auto& a : accounts())
      box->addItem((a.accounttype() == 1 ? QStringLiteral("模拟  ") : QStringLiteral("实盘  ")) +
                       QString::fromStdString(a.label()),
                   QString::fromStdString(a.investorid()));
    const int at = box->findData(current);
    box->setCurrentIndex(at < 0 ? 0 : at);
    box->blockSignals(false);
    // The badge of the chosen account; none for all accounts.
    qDeleteAll(badge->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // Old badge widgets are deleted first, so at most one badge shows, and none when all accounts
    // are chosen.
    for (const auto& a : accounts())
      if (!current.isEmpty() && QString::fromStdString(a.investorid()) == current) {
        badge->layout()->addWidget(new AccountTypeLabel(a.accounttype()));
        break;
      }
  };
  // The chosen InvestorID is stored before refresh rereads it. Without a list controller nothing
  // is stored, and refresh puts the box back on 所有账户.
  connect(box, &QComboBox::activated, this, [box, list, refresh](int index) {
    if (list) list->investorFilter.set(box->itemData(index).toString());
    refresh();
  });
  // With a trade controller, refresh is tied to its account list through watch; without one,
  // refresh runs once here.
  if (trade)
    watch(this, refresh, trade->accountList);
  else
    refresh();
}

// setCurrentIndex does not emit activated, so activated is emitted by hand to store the choice the
// same way a user pick does. An ID that is not in the box changes nothing.
void StrategyFilterModal::choose(const QString& investorId) {
  auto* box = findChild<QComboBox*>(QStringLiteral("accountFilter"));
  const int at = box->findData(investorId);
  if (at < 0) return;
  box->setCurrentIndex(at);
  emit box->activated(at);
}

}  // namespace velkan
