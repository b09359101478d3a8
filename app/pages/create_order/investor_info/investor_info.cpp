/*
 * Order entry's account line, asset row and fund-records grid, all reading the trade home
 * controller from the registry when one is registered. InvestorInfo and AssetRow watch its account
 * and asset values and redraw when these change; without the controller they draw once from
 * defaults. BalanceRecords loads pages of fund records by command, building each request through
 * balanceRequest for the account current at that load.
 */
#include "pages/create_order/investor_info/investor_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/create_order/investor_info/balance_rules.h"
#include "pages/trade/accounts/account_select.h"
#include "pages/trade/accounts/account_type_label.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/format/format.h"
#include "utils/message_rules/records.h"
#include "widgets/data_grid/command_loader.h"
#include "widgets/data_grid/data_grid_column.h"
#include "widgets/data_grid/scroll_group.h"
#include "widgets/line_icons.h"
#include "widgets/shrink_label.h"
#include "widgets/stale_mark.h"
#include "widgets/tip.h"

namespace velkan::create_order {

namespace records = gateway::rules::records;

namespace {

// Sizes are set in pixels rather than points.
QLabel* sizedLabel(int pixelSize, bool bold = false) {
  auto* l = new QLabel;
  QFont f = l->font();
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  l->setFont(f);
  return l;
}

// Colours only the palette's WindowText role, which is the one a QLabel's text uses.
void tint(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  w->setPalette(p);
}

// Null when no trade home controller is registered; every caller here checks for that.
TradeHomeController* tradeHome() { return Registry::findOrNull<TradeHomeController>(); }

}  // namespace

// ---- InvestorInfo ----

InvestorInfo::InvestorInfo(Options options, QWidget* parent)
    : QPushButton(parent),
      options_(std::move(options)),
      badgeSlot_(new QWidget),
      title_(sizedLabel(14)),
      investor_(sizedLabel(12)) {
  setFlat(true);
  // Without a border and with the text on the left, the button reads as a line of text.
  setStyleSheet("QPushButton{border:none;text-align:left;}");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 4, 12, 4);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  lines->addWidget(title_);
  auto* second = new QHBoxLayout;
  second->setSpacing(6);
  auto* slot = new QHBoxLayout(badgeSlot_);
  slot->setContentsMargins(0, 0, 0, 0);
  second->addWidget(badgeSlot_);
  second->addWidget(investor_);
  second->addStretch(1);
  lines->addLayout(second);
  row->addLayout(lines, 1);
  if (options_.selectable) {
    row->addWidget(new IconLabel(icons::chevronRight(QPalette::WindowText), 18));
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, [this] {
      // The dialog's result is ignored: onChanged runs each time the account select closes. It
      // gets the current account, or none when there is no trade home controller.
      showAccountSelect(/*showSwitch*/ true).then(this, [this](const QVariant&) {
        if (!options_.onChanged) return;
        auto* trade = tradeHome();
        options_.onChanged(trade ? trade->currentAccount() : std::nullopt);
      });
    });
  } else {
    // A non-selectable line stays enabled but takes no focus; nothing is connected to its clicks.
    setEnabled(true);
    setFocusPolicy(Qt::NoFocus);
  }
  if (auto* trade = tradeHome()) {
    // It redraws on the trade mode and on either account, since currentAccount depends on all
    // three.
    watch(
        this, [this] { refresh(); }, trade->tradeMode, trade->simulationAccount, trade->realAccount);
  } else {
    refresh();
  }
}

void InvestorInfo::refresh() {
  auto* trade = tradeHome();
  // An account fixed in the options wins over the trade home's current one.
  const auto account = options_.account ? options_.account : (trade ? trade->currentAccount() : std::nullopt);
  // The badge follows the account's type, then the trade mode, and falls back to a real account
  // when there is neither.
  const int kind = account ? account->accounttype() : (trade ? trade->tradeMode() : records::kRealAccount);
  if (account) {
    title_->setText(QString::fromStdString(account->label()));
    tint(title_, palette().color(QPalette::WindowText));
  } else {
    title_->setText(QStringLiteral("请选择交易账户"));
    tint(title_, hintColor(this));
  }
  investor_->setText(account ? QString::fromStdString(account->investorid()) : QString());
  tint(investor_, hintColor(this));
  // The old badge is deleted before the new one goes in, so the slot only ever holds one. Its text
  // is kept for badge().
  qDeleteAll(badgeSlot_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  auto* badge = new AccountTypeLabel(kind, badgeSlot_);
  badgeSlot_->layout()->addWidget(badge);
  badgeText_ = badge->text();
}

QString InvestorInfo::title() const { return title_->text(); }
QString InvestorInfo::badge() const { return badgeText_; }
QString InvestorInfo::investorId() const { return investor_->text(); }

// ---- AssetInfoItem and the asset row ----

AssetInfoItem::AssetInfoItem(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), value_(sizedLabel(12, /*bold*/ true)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* name = sizedLabel(12);
  name->setText(label);
  tint(name, hintColor(this));
  row->addWidget(name, 0, Qt::AlignBottom);
  value_->setText(value);
  row->addWidget(value_, 0, Qt::AlignBottom);
}

void AssetInfoItem::setValue(const QString& value) { value_->setText(value); }
QString AssetInfoItem::value() const { return value_->text(); }
void AssetInfoItem::setOld(bool old) { showAsOld(value_, old); }

QString AssetRow::tipText() {
  return QStringList{"权益：",
                     "权益，即账户的总价值",
                     "权益=现有资金余额+∑（持仓数量*最新市场价格）- 负债",
                     "",
                     "可用：",
                     "现有的可用资金净值（可用资金余额）。",
                     "",
                     "使用率：",
                     "资金使用率=（持仓占用资金（保证金）/权益）*100%"}
      .join('\n');
}

// Three items in the order 权益, 可用, 使用率; show() addresses them by the indices 0 to 2.
AssetRow::AssetRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new Tip(tipText()));
  auto* mark = new StaleMark(staleFundsText());
  row->addWidget(mark);
  for (const char* label : {"权益", "可用", "使用率"}) {
    auto* item = new AssetInfoItem(QString::fromUtf8(label), QString());
    items_.append(item);
    row->addWidget(item, 1);
  }
  auto show = [this, mark] {
    auto* trade = tradeHome();
    const auto& figures = trade ? trade->assetsInfo() : std::optional<TradeHomeController::Assets>();
    // With no figures the equity and available amounts read "0" and the rate is a 0 percent.
    items_[0]->setValue(figures ? shortDecimal(figures->currentequity()) : "0");
    items_[1]->setValue(figures ? shortDecimal(figures->availableamt()) : "0");
    items_[2]->setValue(percent(figures ? figures->amtusagerate() : 0, FigureKind::rate));
    // Marked old only when figures exist and are stale; with no figures nothing is greyed,
    // whatever the stale flag says.
    const bool old = figures && trade->assetsStale();
    mark->setStale(old);
    for (auto* item : items_) item->setOld(old);
  };
  if (auto* trade = tradeHome())
    watch(this, show, trade->assetsInfo, trade->assetsStale);
  else
    show();
}

// ---- BalanceRecords ----

QString amountText(double amount) { return (amount > 0 ? QStringLiteral("+") : QString()) + decimal(amount); }

BalanceRecords::BalanceRecords(QWidget* parent) : QWidget(parent) {
  auto* group = new ScrollGroup(this);
  // Every cell label starts at 12 pixels with 12 as its minimum; the colour is optional.
  auto shrink = [](const QString& s, Qt::Alignment align, std::optional<QColor> colour = std::nullopt) {
    auto* l = new ShrinkLabel(s, 12);
    l->setMinimumPixelSize(12);
    l->setAlignment(align);
    if (colour) tint(l, *colour);
    return l;
  };
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  // Placeholder rows of the first load show the grid's grey bars, as the other tables of order
  // entry do.
  auto cell = [](auto build) {
    // A null row means a placeholder row, which gets the grid's placeholder cell instead of the
    // built one.
    return [build](const BalanceDetail* d) -> QWidget* {
      return d ? static_cast<QWidget*>(build(*d)) : placeholderCell();
    };
  };
  std::vector<DataGridColumn<BalanceDetail>> columns{
      {.width = 140, .label = "时间", .cellBuilder = cell([=](const BalanceDetail& d) {
                                        return shrink(dateTimeString(d.dateupdated()),
                                                      Qt::AlignLeft | Qt::AlignVCenter);
                                      })},
      {.width = 100,
       .label = "余额",
       .cellBuilder = cell([=](const BalanceDetail& d) { return shrink(decimal(d.balance()), right); }),
       .alignment = right},
      {.width = 100,
       .label = "金额变动",
       .cellBuilder = cell([=](const BalanceDetail& d) {
         // Only a positive amount gets a leading "+". The colour comes from changeColor on the
         // amount, with the hint colour passed in as well.
         auto* l = shrink(amountText(d.amount()), right);
         tint(l, changeColor(d.amount(), hintColor(l)));
         return l;
       }),
       .alignment = right},
      {.width = 120,
       .label = "备注",
       .cellBuilder = cell([=](const BalanceDetail& d) { return shrink(QString::fromStdString(d.remark()), right); }),
       .alignment = right},
  };
  // The account is read again at each page load, so after a switch the next load asks for the new
  // account. With no user, the user id is 0.
  auto loader = [](const PageInfo& page) {
    auto* trade = tradeHome();
    const auto account = trade ? trade->currentAccount() : std::nullopt;
    return balance::balanceRequest(UserController::currentUserId().value_or(0),
                                   account ? std::optional<std::string>(account->investorid()) : std::nullopt, page);
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new DataGridHeader<BalanceDetail>(group, columns));
  grid_ = new DataGrid<BalanceDetail>({
      .tag = kTag,
      .controller = std::make_unique<DataGridController<BalanceDetail>>(DataGridController<BalanceDetail>::Options{
          .fetchItems = commandLoader<BalanceDetail>(
              gateway::cmd::TRADE_REPORT_INVESTOR_BALANCE_DETAIL_LIST_REQ_CMD, loader,
              [](const goproto::quant::trade_report::GetInvestorBalanceDetailListRsp& rsp) {
                return rowsOf(rsp.infolist());
              })}),
      .itemBuilder = [group, columns](const BalanceDetail* d) -> QWidget* {
        // Each row is built from the same group and columns as the header, at the fixed height
        // kRowHeight.
        auto* row = new DataGridItem<BalanceDetail>(group, columns, d);
        row->setFixedHeight(kRowHeight);
        return row;
      },
  });
  layout->addWidget(grid_, 1);
}

}  // namespace velkan::create_order
