#include "pages/create_order/create_order_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "pages/create_order/create_order_controller.h"
#include "pages/create_order/create_order_form.h"
#include "pages/create_order/investor_info/investor_info.h"
#include "pages/create_order/positions/position_list.h"
#include "pages/create_order/positions/positions_controller.h"
#include "pages/instrument_trading/orders.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/format/format.h"
#include "widgets/form_field/number_text.h"
#include "widgets/line_icons.h"

namespace velkan {

namespace {

goproto::quant::admin::InstrumentCodeInfo codeOf(const goproto::quant::db_model::InstrumentInfo& info) {
  goproto::quant::admin::InstrumentCodeInfo code;
  code.set_exchangeid(info.exchangeid());
  code.set_instrumentid(info.instrumentid());
  code.set_instrumentname(info.instrumentname());
  code.set_productclass(info.productclass());
  return code;
}

}  // namespace

CreateOrderPage::CreateOrderPage(int initialTab, bool showBackButton, bool compact, QWidget* parent) : Page(parent) {
  Q_UNUSED(compact);  // a desktop window does not shrink for a keyboard
  setObjectName(QStringLiteral("createOrderPage"));
  // A second order entry page (the quote detail panel over the trade tab's) shares the first one's
  // controller: it leaves what the user typed there as it is.
  const bool sharesController = Registry::isRegistered<CreateOrderController>();
  c_ = useController(std::make_unique<CreateOrderController>());
  trade_ = Registry::findOrNull<TradeHomeController>();
  attach(trade_);
  positions_ = useController(std::make_unique<PositionsController>());
  c_->setPositionSelection({.selected = [p = positions_] { return p->selectedPosition(); },
                            .clear = [p = positions_] { p->clearSelectedPosition(); },
                            .changed = positions_->selectedPosition.notifier()});
  // A picked position: its instrument, its quantity and its trading record for the next order. A
  // quantity that is no count of lots is no volume: the field is left empty for the trader's own,
  // rather than keep one typed for something else.
  connect(positions_, &PositionsController::positionPicked, this, [this](const PositionsController::Position& p) {
    if (create_order::rules::lotCount(p.totalposition()))
      c_->volumeText->setText(form::formatNumber(p.totalposition()));
    else
      c_->volumeText->clear();
    goproto::quant::admin::InstrumentCodeInfo code;
    code.set_exchangeid(p.exchangeid());
    code.set_instrumentid(p.instrumentid());
    code.set_instrumentname(p.instrumentname());
    c_->setInstrument(code, p.tradingid());
  });
  connect(positions_, &PositionsController::selectionCleared, this, [this] { c_->volumeText->clear(); });
  followFills();

  // Every part is made under the parent it stays in (the narrow layout's, which the panel of the
  // quote detail page shows): moving a built part to another parent has the app's style sheet
  // polish all of it again, which took most of the time of opening that page.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  body_ = new QStackedWidget(this);
  outer->addWidget(body_);

  // The offer to trade the main contract instead of a continuous one.
  switchPanel_ = new QWidget(body_);
  switchPanel_->setObjectName(QStringLiteral("mainContractPanel"));
  auto* offer = new QVBoxLayout(switchPanel_);
  offer->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(QStringLiteral("主连合约不支持交易，是否切换到对应的主力合约"), switchPanel_);
  text->setStyleSheet(QStringLiteral("color: %1;").arg(hintColor(this).name()));
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  offer->addWidget(text);
  switchButton_ = new QPushButton(QStringLiteral("切换主力合约"), switchPanel_);
  switchButton_->setObjectName(QStringLiteral("switchMainContract"));
  offer->addWidget(switchButton_, 0, Qt::AlignCenter);
  connect(switchButton_, &QPushButton::clicked, this, [this] {
    if (c_->mainInstrument()) c_->setInstrument(codeOf(*c_->mainInstrument()));
  });

  content_ = new QWidget(body_);
  auto* contentLayout = new QHBoxLayout(content_);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(0);

  tabArea_ = new QWidget(content_);
  auto* tabColumn = new QVBoxLayout(tabArea_);
  tabColumn->setContentsMargins(0, 0, 0, 0);
  tabColumn->setSpacing(0);
  scroll_ = new QScrollArea(tabArea_);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  column_ = new QWidget;
  new QVBoxLayout(column_);
  column_->layout()->setContentsMargins(0, 0, 0, 0);
  scroll_->setWidget(column_);
  contentLayout->addWidget(tabArea_, 1);

  head_ = new QWidget(column_);
  head_->setObjectName(QStringLiteral("orderEntryHead"));
  auto* headColumn = new QVBoxLayout(head_);
  headColumn->setContentsMargins(0, 0, 0, 0);
  auto* accountRow = new QHBoxLayout;
  if (showBackButton) {
    auto* back = new QToolButton(head_);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(icons::back());
    back->setIconSize({24, 24});
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { pop(this); });
    accountRow->addWidget(back);
  }
  accountRow->addWidget(new create_order::InvestorInfo(
                            {.selectable = true, .onChanged = [this](const auto&) { accountChosen(c_); }}, head_),
                        1);
  headColumn->addLayout(accountRow);
  headColumn->addWidget(new create_order::AssetRow(head_));
  form_ = new CreateOrderForm(c_, head_);
  headColumn->addWidget(form_);

  tabs_ = new QTabBar(column_);
  tabs_->setObjectName(QStringLiteral("orderEntryTabs"));
  tabs_->setExpanding(false);
  tabs_->setFixedHeight(40);
  for (const char* t : {"持仓", "挂单", "委托", "成交", "资金明细"}) tabs_->addTab(QString::fromUtf8(t));
  views_ = new QStackedWidget(column_);
  views_->addWidget(new create_order::PositionList(views_));
  for (int type = 1; type <= 3; ++type) views_->addWidget(new QWidget(views_));
  views_->addWidget(new create_order::BalanceRecords(views_));
  buildOrders();
  // The orders tables belong to the account in use: another account builds them again.
  if (trade_)
    for (Notifier* n :
         {trade_->tradeMode.notifier(), trade_->realAccount.notifier(), trade_->simulationAccount.notifier()})
      connect(n, &Notifier::changed, this, &CreateOrderPage::buildOrders);
  tabs_->setCurrentIndex(std::clamp(initialTab, 0, kTabCount - 1));
  connect(tabs_, &QTabBar::currentChanged, this, &CreateOrderPage::showView);
  showView(tabs_->currentIndex());

  body_->addWidget(content_);
  body_->addWidget(switchPanel_);
  relayout(false);

  watch(
      this, [this] { showMainContractOffer(); }, c_->mainInstrument, c_->instrument);

  // Entering starts with no selection and empty fields; the tick refresh runs while a page that
  // uses the controller is on screen.
  if (!sharesController)
    QTimer::singleShot(0, this, [this] {
      c_->clearSelectedPosition();
      c_->priceText->clear();
      c_->volumeText->clear();
    });
  followQuoteDetail();
}

void CreateOrderPage::followFills() {
  // The book fills a resting order after its reply, when nothing else tells the orders tables:
  // the refresh that sees the fill in the positions or the funds reloads them (and the chart's
  // marks), so that 挂单 and 委托 never keep an order that traded.
  const auto investor = [this]() -> std::optional<std::string> {
    if (!trade_) return std::nullopt;
    const auto account = trade_->currentAccount();
    if (!account) return std::nullopt;
    return account->investorid();
  };
  connect(positions_, &DataGridControllerBase::updated, this, [this, investor] {
    const auto id = investor();
    if (id && !positions_->loading() && bookMoves_.positionsMoved(*id, positions_->items())) c_->ordersChanged(*id);
  });
  if (!trade_) return;
  connect(trade_->assetsInfo.notifier(), &Notifier::changed, this, [this, investor] {
    const auto id = investor();
    if (id && trade_->assetsInfo() && bookMoves_.fundsMoved(*id, *trade_->assetsInfo())) c_->ordersChanged(*id);
  });
}

void CreateOrderPage::followQuoteDetail() {
  auto* detail = Registry::findOrNull<QuoteDetailController>();
  if (!detail) return;
  // Order entry takes the page's instrument from its record, once. The record may come after
  // this panel: its load still runs, or failed and runs again when the gateway answers again.
  const auto take = [this](QuoteDetailController* d) {
    if (!d->detail() || !d->detail()->has_info()) return false;
    const auto code = codeOf(d->detail()->info());
    QTimer::singleShot(0, this, [this, code] { c_->setInstrument(code); });
    return true;
  };
  if (take(detail)) return;
  // The record may also come after this page has gone (a 交易 panel closed with its page at once):
  // the connection goes with the page.
  QPointer<QuoteDetailController> d(detail);
  auto arrival = std::make_shared<QMetaObject::Connection>();
  *arrival = connect(detail->detail.notifier(), &Notifier::changed, this, [d, take, arrival] {
    if (d && take(d)) disconnect(*arrival);
  });
  detail->fetchDetail();
}

void CreateOrderPage::buildOrders() {
  std::optional<std::string> investor;
  if (trade_)
    if (auto account = trade_->currentAccount()) investor = account->investorid();
  if (investor == ordersFor_ && ordersBuilt_) return;
  ordersBuilt_ = true;
  ordersFor_ = investor;
  // The tables of the account before go; each is built for this one when its tab shows.
  for (int type = 1; type <= 3; ++type)
    if (qobject_cast<instrument_trading::Orders*>(views_->widget(type))) placeView(type, new QWidget(views_));
  showView(tabs_->currentIndex());
}

void CreateOrderPage::showView(int index) {
  // Only the tab shown is built: each orders table is a grid of rows and its own loads, and
  // opening the page (the 交易 panel of every quote detail page) waited for all three.
  if (index >= 1 && index <= 3 && !qobject_cast<instrument_trading::Orders*>(views_->widget(index)))
    placeView(index, new instrument_trading::Orders({.investorId = ordersFor_, .type = index}, views_));
  views_->setCurrentIndex(index);
}

void CreateOrderPage::placeView(int index, QWidget* view) {
  QWidget* old = views_->widget(index);
  views_->insertWidget(index, view);
  views_->removeWidget(old);
  old->deleteLater();
}

void CreateOrderPage::showMainContractOffer() {
  const auto& main = c_->mainInstrument();
  const bool offer = main && !main->instrumentid().empty() && c_->instrument() &&
                     main->instrumentid() != c_->instrument()->instrumentid();
  body_->setCurrentWidget(offer ? switchPanel_ : content_);
}

void CreateOrderPage::relayout(bool wide) {
  if (laidOut_ && wide == wide_) return;
  laidOut_ = true;
  wide_ = wide;
  auto* tabColumn = static_cast<QVBoxLayout*>(tabArea_->layout());
  auto* column = static_cast<QVBoxLayout*>(column_->layout());
  auto* contentLayout = static_cast<QHBoxLayout*>(content_->layout());
  for (QWidget* w : {head_, static_cast<QWidget*>(tabs_), static_cast<QWidget*>(views_)}) {
    tabColumn->removeWidget(w);
    column->removeWidget(w);
    contentLayout->removeWidget(w);
  }
  tabColumn->removeWidget(scroll_);
  if (wide) {
    // The head at a fixed width beside the pinned tab bar and its views.
    head_->setFixedWidth(kHeadWidth);
    contentLayout->insertWidget(0, head_, 0, Qt::AlignTop);
    tabColumn->addWidget(tabs_);
    column->addWidget(views_, 1);
    tabColumn->addWidget(scroll_, 1);
  } else {
    // One column: the head scrolls away, the tab bar stays pinned above the views.
    head_->setMinimumWidth(0);
    head_->setMaximumWidth(QWIDGETSIZE_MAX);
    column->addWidget(head_);
    column->addWidget(tabs_);
    column->addWidget(views_, 1);
    tabColumn->addWidget(scroll_, 1);
  }
}

void CreateOrderPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  relayout(event->size().width() > kWideAbove);
}

void CreateOrderPage::mousePressEvent(QMouseEvent* event) {
  // A tap on the page takes the focus from the fields.
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  Page::mousePressEvent(event);
}

}  // namespace velkan
