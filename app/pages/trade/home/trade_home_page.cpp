/*
 * Draws the trading tab. TradeHomePage holds a bar with the account type switch and a scrolled
 * stack showing a busy indicator, the two buttons for users without an account, or the TradeHome
 * dashboard, chosen from the shared TradeHomeController's mode, loading flag and account list.
 * TradeHome shows the current account's tile and asset figures, four order tiles and three links,
 * and re-reads the controller through watch whenever the watched values change. Its two parts
 * stand in one column, or side by side on wide windows, and CellGrid wraps figures and links into
 * as many columns as the width allows.
 */
#include "pages/trade/home/trade_home_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

#include "framework/route_names.h"
#include "framework/routes.h"
#include "pages/trade/accounts/account_select.h"
#include "pages/trade/accounts/account_type_switch.h"
#include "pages/trade/ctp_apply/apply_list_page.h"
#include "pages/trade/ctp_login/ctp_login_page.h"
#include "pages/trade/trade_home_controller.h"
#include "utils/format/format.h"
#include "utils/message_rules/records.h"
#include "widgets/line_icons.h"
#include "widgets/paint_helpers.h"
#include "widgets/stale_mark.h"
#include "widgets/tap_target.h"

namespace velkan {

namespace records = gateway::rules::records;

namespace {

constexpr int kGap = 16;
// The texts of a stop stand this far in from its sides, clear of the ring of the keyboard's focus.
constexpr int kStopPadding = 2 * kFocusRingWidth;
constexpr int kBarHeight = 56;
// What the body's placeholder boxes leave of the screen's height.
constexpr int kBodyReserve = 168;

// Sets the pixel size and gives the text the colour hintColor returns for this label, used for
// secondary texts.
void hinted(QLabel* label, int pixelSize) {
  QFont f = label->font();
  f.setPixelSize(pixelSize);
  label->setFont(f);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, hintColor(label));
  label->setPalette(p);
}

// Children in rows of cells at most `maxCell` wide and `height` high.
class CellGrid : public QWidget {
 public:
  // The column count comes from the width, so the grid is rearranged whenever a cell is added or
  // its width changes.
  CellGrid(int maxCell, int height, int gap) : maxCell_(maxCell), height_(height), gap_(gap) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(gap);
    grid_->setVerticalSpacing(gap);
  }
  void add(QWidget* w) {
    w->setFixedHeight(height_);
    // A cell left out of the rows is still the grid's: shown without a parent, it would stand as a
    // window of its own for a moment, which takes the keyboard from the app's window.
    w->setParent(this);
    cells_ << w;
    arrange();
  }
  void arrange() {
    // This is the most columns that keep each cell at or under maxCell: with maxCell 300 and gap
    // 16, a width of 616 gives ceil(632 / 316) = 2 columns of 300, while 617 gives 3. A width of 0
    // before the first show still yields one column.
    const int columns = std::max(1, static_cast<int>(std::ceil((width() + gap_) / double(maxCell_ + gap_))));
    // Every cell is taken out first so all can be placed again from the top left in their list
    // order.
    for (QWidget* w : cells_) grid_->removeWidget(w);
    int at = 0;
    for (QWidget* w : cells_) {
      // Hidden cells marked hiddenEntry are skipped and leave no hole; any other hidden cell keeps
      // its slot.
      if (w->isHidden() && w->property("hiddenEntry").toBool()) continue;
      grid_->addWidget(w, at / columns, at % columns);
      ++at;
    }
    // Equal stretch gives the columns equal widths.
    for (int c = 0; c < columns; ++c) grid_->setColumnStretch(c, 1);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    arrange();
  }

 private:
  QGridLayout* grid_;
  QList<QWidget*> cells_;
  int maxCell_;
  int height_;
  int gap_;
};

// The stretches above and below centre the content vertically once TradeHomePage::resizeEvent
// gives the box a minimum height.
QWidget* centredBox(QWidget* content) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->addStretch();
  column->addWidget(content, 0, Qt::AlignHCenter);
  column->addStretch();
  return box;
}

// White glyphs of the four tiles, drawn in a 24 by 24 box.
void swapHoriz(QPainter& p) {
  // The pen and origin come from NavItem::paintEvent: white, 2 wide, round caps, no brush, with
  // (0, 0) at the glyph box's top left.
  p.drawLine(QPointF(4, 9), QPointF(19, 9));
  p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(19, 9), QPointF(15, 13)}));
  p.drawLine(QPointF(20, 15), QPointF(5, 15));
  p.drawPolyline(QPolygonF({QPointF(9, 11), QPointF(5, 15), QPointF(9, 19)}));
}
void eventBusy(QPainter& p) {
  p.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
  p.drawLine(QPointF(4, 9.5), QPointF(20, 9.5));
  p.drawLine(QPointF(8, 3), QPointF(8, 7));
  p.drawLine(QPointF(16, 3), QPointF(16, 7));
  p.drawLine(QPointF(9.5, 12.5), QPointF(14.5, 17.5));
  p.drawLine(QPointF(14.5, 12.5), QPointF(9.5, 17.5));
}
void approval(QPainter& p) {
  p.drawEllipse(QPointF(12, 7), 3.5, 3.5);
  p.drawLine(QPointF(12, 10.5), QPointF(12, 14));
  p.drawRoundedRect(QRectF(5, 14, 14, 4), 1, 1);
  p.drawLine(QPointF(5, 21), QPointF(19, 21));
}
void verifiedUser(QPainter& p) {
  p.drawPath(paint::shieldOutline());
  p.drawPolyline(QPolygonF({QPointF(8.5, 12), QPointF(11, 14.5), QPointF(15.5, 9.5)}));
}

}  // namespace

// ---- AccountInfoItem ----

AccountInfoItem::AccountInfoItem(const QString& label, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* caption = new QLabel(label);
  // TradeHome::figure finds an item by its caption text through this object name.
  caption->setObjectName(QStringLiteral("figureLabel"));
  hinted(caption, 12);
  value_ = new QLabel;
  QFont f = value_->font();
  f.setPixelSize(16);
  f.setWeight(QFont::Medium);
  value_->setFont(f);
  placeholder_ = new QWidget;
  placeholder_->setFixedSize(72, 14);
  placeholder_->setAttribute(Qt::WA_StyledBackground);
  placeholder_->setStyleSheet(QStringLiteral("background:palette(midlight);border-radius:4px;"));
  column->addWidget(caption);
  column->addWidget(value_);
  column->addWidget(placeholder_);
  column->addStretch();
  // Starting with no value shows the grey placeholder bar until the first figures arrive.
  setValue(std::nullopt);
}

void AccountInfoItem::setOld(bool old) { showAsOld(value_, old); }

void AccountInfoItem::setValue(const std::optional<QString>& text) {
  // Only one of the value and the placeholder is visible at a time.
  value_->setText(text.value_or(QString()));
  value_->setVisible(text.has_value());
  placeholder_->setVisible(!text.has_value());
}

// ---- NavItem ----

NavItem::NavItem(const QString& title, Glyph glyph, QColor light, QColor dark, std::function<void()> onTap,
                 QWidget* parent)
    : QWidget(parent), title_(title), glyph_(std::move(glyph)), light_(light), dark_(dark), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  setMinimumSize(sizeHint());
  setToolTip(title);
  makeTapTarget(this, [this] { onTap_(); });
}

void NavItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 48-pixel circle is centred horizontally, 4 pixels from the top; the title goes in the 20
  // pixels from 56 down, below it.
  const QRectF circle(width() / 2.0 - 24, 4, 48, 48);
  p.setPen(Qt::NoPen);
  p.setBrush(backgroundColor(this, {light_, dark_}));
  p.drawEllipse(circle);
  p.save();
  // Moves the origin so the 24 by 24 glyph box sits at the circle's centre: for a width of 100 the
  // circle spans 26 to 74, its centre is (50, 28) and the glyph box starts at (38, 16).
  p.translate(circle.center() - QPointF(12, 12));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  glyph_(p);
  // Restoring drops the translation and the white pen before the title is drawn in the window text
  // colour.
  p.restore();
  p.setPen(palette().color(QPalette::WindowText));
  QFont f = font();
  f.setPixelSize(13);
  p.setFont(f);
  p.drawText(QRectF(0, 56, width(), 20), Qt::AlignCenter, title_);
}

// ---- NavLinkItem ----

NavLinkItem::NavLinkItem(const QString& title, const QString& subtitle, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), title_(title), onTap_(std::move(onTap)) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  // The same inner margins as the account tile keep the texts clear of the focus ring.
  row->setContentsMargins(kStopPadding, kFocusRingWidth, kStopPadding, kFocusRingWidth);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* name = new QLabel(title);
  QFont f = name->font();
  f.setPixelSize(14);
  name->setFont(f);
  auto* sub = new QLabel(subtitle);
  hinted(sub, 12);
  texts->addWidget(name);
  texts->addWidget(sub);
  row->addLayout(texts, 1);
  row->addWidget(new IconLabel(icons::chevronRight(QPalette::PlaceholderText), 18));
  makeTapTarget(this, [this] { onTap_(); });
}

// ---- TradeHome ----

TradeHome::TradeHome(TradeHomeController* c, QWidget* parent) : QWidget(parent), c_(c) {
  // The account part: the tile, a divider and the figures.
  accountPart_ = new QWidget;
  auto* accountColumn = new QVBoxLayout(accountPart_);
  accountColumn->setContentsMargins(0, 0, 0, 0);
  accountColumn->setSpacing(12);
  tile_ = new QWidget;
  tile_->setCursor(Qt::PointingHandCursor);
  tile_->setObjectName(QStringLiteral("accountTile"));
  auto* tileRow = new QHBoxLayout(tile_);
  tileRow->setContentsMargins(kStopPadding, kFocusRingWidth, kStopPadding, kFocusRingWidth);
  auto* tileTexts = new QVBoxLayout;
  tileTexts->setSpacing(2);
  title_ = new QLabel;
  QFont big = title_->font();
  big.setPixelSize(18);
  big.setWeight(QFont::Medium);
  title_->setFont(big);
  line_ = new QLabel;
  hinted(line_, 13);
  tileTexts->addWidget(title_);
  tileTexts->addWidget(line_);
  tileRow->addLayout(tileTexts, 1);
  auto* change = new QLabel(QStringLiteral("切换账户"));
  hinted(change, 13);
  tileRow->addWidget(change);
  tileRow->addWidget(new IconLabel(icons::chevronRight(QPalette::PlaceholderText), 14));
  // A tap anywhere on the tile opens the account selection.
  makeTapTarget(tile_, [this] { chooseAccount(); });
  accountColumn->addWidget(tile_);
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setStyleSheet(QStringLiteral("color:palette(midlight);"));
  accountColumn->addWidget(divider);
  staleMark_ = new StaleMark(staleFundsText());
  accountColumn->addWidget(staleMark_);
  // In the 400-pixel account column of a wide window, ceil(408 / 308) = 2 columns, so the four
  // figures stand in two rows.
  auto* figureGrid = new CellGrid(300, 42, 8);
  for (const QString& label : {QStringLiteral("当前权益"), QStringLiteral("持仓盈亏"), QStringLiteral("可用资金"),
                               QStringLiteral("资金使用率")}) {
    auto* item = new AccountInfoItem(label);
    // figures_ keeps this order, which the assets watch relies on when it fills figures_[0] to
    // figures_[3].
    figures_ << item;
    figureGrid->add(item);
  }
  accountColumn->addWidget(figureGrid);

  // The action part: the tiles and the links.
  actionPart_ = new QFrame;
  actionPart_->setObjectName(QStringLiteral("tradeActions"));
  auto* actionColumn = new QVBoxLayout(actionPart_);
  actionColumn->setSpacing(kGap);
  auto* tileRowBox = new QWidget;
  auto* tilesRow = new QHBoxLayout(tileRowBox);
  tilesRow->setContentsMargins(0, 0, 0, 0);
  struct Tile {
    QString title;
    NavItem::Glyph glyph;
    QColor light, dark;
  };
  // Material blue, red, orange and green, shades 300 and 700.
  const Tile tiles[] = {{QStringLiteral("下单"), swapHoriz, QColor(0x64B5F6), QColor(0x1976D2)},
                        {QStringLiteral("撤单"), eventBusy, QColor(0xE57373), QColor(0xD32F2F)},
                        {QStringLiteral("委托"), approval, QColor(0xFFB74D), QColor(0xF57C00)},
                        {QStringLiteral("成交"), verifiedUser, QColor(0x81C784), QColor(0x388E3C)}};
  int tab = 0;
  // When the order entry route is not provided, all four tiles stay hidden.
  const bool orderEntry = routes::provided(routes::kCreateOrder);
  for (const auto& t : tiles) {
    // tab = tab++ gives each tile its own index, 0 for 下单 through 3 for 成交, passed to the order
    // entry route as the tab to open.
    auto* item = new NavItem(t.title, t.glyph, t.light, t.dark, [this, tab = tab++] {
      if (QWidget* page = routes::build(routes::kCreateOrder, tab)) to(this, page);
    });
    tiles_ << item;
    tilesRow->addWidget(item, 1);
    item->setVisible(orderEntry);  // once in the row, not as a window of its own
  }
  actionColumn->addWidget(tileRowBox);
  auto* links = new CellGrid(300, 48, kGap);
  linkGrid_ = links;
  struct Link {
    QString title, subtitle;
    const char* route;
  };
  const Link entries[] = {{QStringLiteral("账户分析"), QStringLiteral("多维度分析报告"), routes::kAccountStat},
                          {QStringLiteral("结算单"), QStringLiteral("日结算单查询"), routes::kBill},
                          {QStringLiteral("银期转账"), QStringLiteral("银行转到期货账户"), routes::kTransfer}};
  for (const auto& l : entries) {
    auto* item = new NavLinkItem(l.title, l.subtitle, [this, route = QString::fromLatin1(l.route)] {
      if (QWidget* page = routes::build(route)) to(this, page);
    });
    // hiddenEntry lets CellGrid close the gap when a link is hidden; availability is read once
    // here and kept for the watch below.
    item->setProperty("hiddenEntry", true);
    item->setProperty("available", routes::provided(QString::fromLatin1(l.route)));
    links_ << item;
    links->add(item);
  }
  actionColumn->addWidget(links);
  actionColumn->addStretch();

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setSpacing(kGap);

  watch(
      this,
      [this] {
        const auto account = c_->currentAccount();
        title_->setText(account ? QString::fromStdString(records::accountTitle(*account)) : QStringLiteral("模拟账号"));
        // Without an account in use the line still says what it is for.
        line_->setText(account ? QString::fromStdString(records::accountLine(*account))
                               : QStringLiteral("交易账户: --"));
      },
      c_->tradeMode, c_->simulationAccount, c_->realAccount);
  watch(
      this,
      [this] {
        const auto& info = c_->assetsInfo();
        // The stale mark shows only when there are figures to be stale, while the figures are
        // dimmed by the stale flag alone.
        staleMark_->setStale(info && c_->assetsStale());
        for (auto* f : figures_) f->setOld(c_->assetsStale());
        // Without asset info every figure falls back to its placeholder.
        if (!info) {
          for (auto* f : figures_) f->setValue(std::nullopt);
          return;
        }
        figures_[0]->setValue(decimal(info->currentequity()));
        figures_[1]->setValue(decimal(info->positionprofit()));
        figures_[2]->setValue(decimal(info->availableamt()));
        figures_[3]->setValue(percent(info->amtusagerate(), FigureKind::rate));
      },
      c_->assetsInfo, c_->assetsStale);
  watch(
      this,
      [this, links] {
        for (auto* l : links_) {
          // The transfer link is told apart by its title and is hidden in simulation mode even
          // when its route is provided.
          const bool transfer = l->title() == QStringLiteral("银期转账");
          l->setVisible(l->property("available").toBool() &&
                        !(transfer && c_->tradeMode() == records::kSimulatedAccount));
        }
        // Showing or hiding a cell does not rearrange the grid by itself, so arrange runs here to
        // close or reopen the gaps.
        links->arrange();
      },
      c_->tradeMode);
  // The first call lays out both parts, since laidOut_ is still false.
  relayout();
}

AccountInfoItem* TradeHome::figure(const QString& label) const {
  for (auto* f : figures_)
    if (f->findChild<QLabel*>(QStringLiteral("figureLabel"))->text() == label) return f;
  return nullptr;
}

void TradeHome::chooseAccount() { showAccountSelect(false); }

void TradeHome::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void TradeHome::relayout() {
  const bool wide = lg(this);
  // After the first layout, only crossing the lg breakpoint moves the parts, so ordinary resizes
  // change nothing here.
  if (laidOut_ && wide == wide_) return;
  laidOut_ = true;
  wide_ = wide;
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->removeWidget(accountPart_);
  grid->removeWidget(actionPart_);
  if (wide) {
    // The account column on the left, the actions in a card filling the rest.
    accountPart_->setFixedWidth(400);
    grid->addWidget(accountPart_, 0, 0, Qt::AlignTop);
    grid->addWidget(actionPart_, 0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 0);
    actionPart_->setStyleSheet(QStringLiteral("#tradeActions{background:palette(alternate-base);border-radius:12px;}"));
  } else {
    // setFixedWidth set both the minimum and the maximum, so both are reset to let the account
    // part follow the window again.
    accountPart_->setMinimumWidth(0);
    accountPart_->setMaximumWidth(QWIDGETSIZE_MAX);
    grid->addWidget(accountPart_, 0, 0);
    grid->addWidget(actionPart_, 1, 0);
    grid->setColumnStretch(1, 0);
    // Both parts keep their height; what is left stays below them.
    grid->setRowStretch(0, 0);
    grid->setRowStretch(2, 1);
    actionPart_->setStyleSheet(QString());
  }
}

// ---- TradeHomePage ----

TradeHomePage::TradeHomePage(QWidget* parent) : Page(parent) {
  // Unlike the login page's controller, this one is looked up in the Registry rather than created
  // for the page.
  c_ = &Registry::find<TradeHomeController>();
  attach(c_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new QWidget;
  bar_->setFixedHeight(kBarHeight);
  auto* barRow = new QHBoxLayout(bar_);
  barRow->setContentsMargins(16, 0, 16, 0);
  switch_ = new AccountTypeSwitch;
  // The expanding spacer before the switch and the stretch after it centre the switch; resizeEvent
  // changes the spacer on wide windows.
  leading_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
  barRow->addItem(leading_);
  barRow->addWidget(switch_);
  barRow->addStretch();
  column->addWidget(bar_);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  body_ = new QStackedWidget;
  auto* spinner = new QProgressBar;
  // A range of 0 to 0 turns the bar into an endless busy indicator.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(120);
  progress_ = centredBox(spinner);
  auto* buttons = new QWidget;
  auto* buttonColumn = new QVBoxLayout(buttons);
  buttonColumn->setSpacing(kGap);
  haveAccount_ = new QPushButton(QStringLiteral("已有账户"));
  haveAccount_->setDefault(true);
  openAccount_ = new QPushButton(QStringLiteral("立即开户"));
  for (QPushButton* b : {haveAccount_, openAccount_}) {
    b->setMinimumSize(160, 40);
    b->setCursor(Qt::PointingHandCursor);
    buttonColumn->addWidget(b);
  }
  noAccount_ = centredBox(buttons);
  dashboard_ = new TradeHome(c_);
  body_->addWidget(progress_);
  body_->addWidget(noAccount_);
  // The stack holds the busy indicator, the no-account buttons and the dashboard; showBody picks
  // one.
  body_->addWidget(dashboard_);
  scroll->setWidget(body_);
  column->addWidget(scroll, 1);

  connect(haveAccount_, &QPushButton::clicked, this, [this] { to(this, new CTPLoginPage); });
  connect(openAccount_, &QPushButton::clicked, this, [this] { to(this, new ApplyListPage); });
  watch(
      this, [this] { showBody(); }, c_->tradeMode, c_->loading, c_->accountList);
  // Each opening of the tab asks for the accounts again.
  c_->initAccounts();
}

void TradeHomePage::showBody() {
  // Simulation mode shows the dashboard even while loading; otherwise loading comes first, then an
  // empty account list, then the dashboard.
  if (c_->tradeMode() == records::kSimulatedAccount)
    body_->setCurrentWidget(dashboard_);
  else if (c_->loading())
    body_->setCurrentWidget(progress_);
  else if (c_->accounts().empty())
    body_->setCurrentWidget(noAccount_);
  else
    body_->setCurrentWidget(dashboard_);
}

void TradeHomePage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  // The boxes of the progress indicator and the buttons are as high as the window minus 168.
  const int boxHeight = std::max(0, window()->height() - kBodyReserve);
  progress_->setMinimumHeight(boxHeight);
  noAccount_->setMinimumHeight(boxHeight);
  // The switch is centred, except on wide windows where it sits at the start.
  leading_->changeSize(0, 0, lg(this) ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Minimum);
  // changeSize does not notify the layout, so invalidating it makes the bar apply the new spacer
  // policy.
  bar_->layout()->invalidate();
}

}  // namespace velkan
