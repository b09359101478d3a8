/*
 * The account picker page: a 56-pixel bar with back, either the trade mode switch or a title, and
 * the add button, above a scrolling list of account rows with an empty-state label. A watch on the
 * controller's trade mode, account list, simulation account and real account reruns rebuild on any
 * change, and shows the add button only in real mode. rebuild discards every row and recreates one
 * per entry of c_->accounts(); a row's tap calls choose with its index, which re-reads the
 * accounts, sets the chosen one on the controller and pops the page. showAccountSelect wraps the
 * page in a NestedNavigator of its own and shows it modally.
 */
#include "pages/trade/accounts/account_select.h"

#include <QHBoxLayout>
#include <QScrollArea>

#include "pages/trade/accounts/account_type_switch.h"
#include "pages/trade/ctp_login/ctp_login_page.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/format/format.h"
#include "utils/message_rules/records.h"
#include "widgets/line_icons.h"
#include "widgets/nested_navigator.h"
#include "widgets/notify.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace records = gateway::rules::records;

namespace {

// A row that takes its account on a tap, or on Return or Space once Tab came to it.
class AccountRow : public QWidget {
 public:
  // Tap, Return and Space handling all come from makeTapTarget; the row itself only adds the
  // pointing cursor.
  AccountRow(std::function<void()> onTap) {
    setCursor(Qt::PointingHandCursor);
    makeTapTarget(this, std::move(onTap));
  }
};

// A borderless 36x36 button with a 24-pixel icon; the 18-pixel radius is half the side, so the
// hover background is a circle.
QToolButton* barButton(const QIcon& icon) {
  auto* b = new QToolButton;
  b->setIcon(icon);
  b->setIconSize({24, 24});
  b->setAutoRaise(true);
  b->setFixedSize(36, 36);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(
      QStringLiteral("QToolButton{border:none;border-radius:18px;}QToolButton:hover{background:palette(midlight);}"));
  return b;
}

}  // namespace

AccountSelect::AccountSelect(bool showSwitch, QWidget* parent)
    : Page(parent), c_(&Registry::find<TradeHomeController>()) {
  attach(c_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget;
  bar->setFixedHeight(56);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 8, 0);
  back_ = barButton(icons::back());
  connect(back_, &QToolButton::clicked, this, [this] { pop(this); });
  barRow->addWidget(back_);
  if (showSwitch) {
    barRow->addStretch();
    barRow->addWidget(new AccountTypeSwitch);
    barRow->addStretch();
  } else {
    auto* title = new QLabel(QStringLiteral("账户切换"));
    QFont f = title->font();
    f.setPixelSize(20);
    title->setFont(f);
    barRow->addWidget(title, 1);
  }
  add_ = barButton(icons::plus());
  add_->setToolTip(QStringLiteral("添加账号"));
  // The login page is pushed from this page, so it opens inside the picker's own navigator.
  connect(add_, &QToolButton::clicked, this, [this] { to(this, new CTPLoginPage); });
  barRow->addWidget(add_);
  column->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  list_ = new QVBoxLayout(body);
  list_->setContentsMargins(0, 0, 0, 8);
  list_->setSpacing(0);
  empty_ = new QLabel(QStringLiteral("暂无账户"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(120);
  QPalette hint = empty_->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  empty_->setPalette(hint);
  list_->addWidget(empty_);
  // The stretch must stay the last item: rebuild inserts each row at count() - 1 so rows sit above
  // it and the list stays top-aligned.
  list_->addStretch(1);
  scroll->setWidget(body);
  // Tall enough for the broker login that opens inside it.
  setMinimumHeight(560);
  column->addWidget(scroll, 1);

  watch(
      this,
      [this] {
        add_->setVisible(c_->tradeMode() == records::kRealAccount);
        rebuild();
      },
      c_->tradeMode, c_->accountList, c_->simulationAccount, c_->realAccount);
}

void AccountSelect::rebuild() {
  // deleteLater defers the deletion, so a row is not freed while its own tap handler may still be
  // on the stack (choose sets the account, which can rerun rebuild).
  for (QWidget* row : rows_) {
    list_->removeWidget(row);
    row->deleteLater();
  }
  rows_.clear();
  const auto accounts = c_->accounts();
  empty_->setVisible(accounts.empty());
  const auto inUse = c_->currentAccount();
  for (int i = 0; i < static_cast<int>(accounts.size()); ++i) {
    const auto& a = accounts[static_cast<std::size_t>(i)];
    // The row captures its index, not the account; choose looks the index up in the accounts as
    // they are at tap time and ignores one that no longer exists.
    auto* row = new AccountRow([this, i] { choose(i); });
    row->setMinimumHeight(56);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 6, 16, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QString::fromStdString(records::accountTitle(a)));
    title->setObjectName(QStringLiteral("accountTitle"));
    QFont f = title->font();
    f.setPixelSize(14);
    title->setFont(f);
    auto* subtitle = new QLabel(QString::fromStdString(records::accountLine(a)));
    QPalette hint = subtitle->palette();
    hint.setColor(QPalette::WindowText, hintColor(this));
    subtitle->setPalette(hint);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    // What a screen reader says of the row, which shows its texts in labels of its own.
    row->setAccessibleName(title->text());
    row->setAccessibleDescription(subtitle->text());
    // The account in use is found by investor id; with no current account no row gets the check.
    if (inUse && inUse->investorid() == a.investorid()) {
      auto* check = new IconLabel(icons::check(QPalette::Highlight), 20);
      check->setObjectName(QStringLiteral("inUse"));
      line->addWidget(check);
    }
    list_->insertWidget(list_->count() - 1, row);  // above the closing stretch
    rows_ << row;
  }
}

void AccountSelect::choose(int row) {
  const auto accounts = c_->accounts();
  // An out-of-range row does nothing, and in particular does not close the picker.
  if (row < 0 || row >= static_cast<int>(accounts.size())) return;
  c_->setAccount(accounts[static_cast<std::size_t>(row)]);
  pop(this);
}

QFuture<QVariant> showAccountSelect(bool showSwitch) {
  return showModal(new NestedNavigator(new AccountSelect(showSwitch)));
}

}  // namespace velkan
