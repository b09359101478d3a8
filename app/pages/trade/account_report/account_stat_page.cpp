/*
 * Shows a trading account's interval statistics with one tab for each period from
 * tr::statisticsPeriods(). AccountStatPage builds a period's AccountStat the first time its tab is
 * shown, swapping it in for a placeholder in the stacked widget. An AccountStat sends its request
 * once, from its constructor, and shows a skeleton until `reply` is set. Any change to `reply` or
 * `chart` triggers rebuild, which replaces the whole content. Widgets get object names
 * ("value:<label>", "segment<i>") so that figure() and segment() can find them again.
 */
#include "pages/trade/account_report/account_stat_page.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "grpc/grpc_request.h"
#include "pages/trade/account_report/equity_chart.h"
#include "pages/trade/account_report/yield_chart.h"
#include "utils/format/format.h"
#include "utils/message_rules/trade_report.h"
#include "widgets/app_bar.h"

namespace velkan {

namespace tr = gateway::rules::trade_report;

namespace {

constexpr int kTabBarHeight = 42;
constexpr int kTileWidth = 200;
constexpr int kTileHeight = 56;

// Takes its text colour from hintColor(parent); a pointSize of 0 or below keeps the label's
// default size.
QLabel* hintLabel(const QString& text, QWidget* parent, int pointSize = 0) {
  auto* label = new QLabel(text, parent);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, hintColor(parent));
  label->setPalette(p);
  if (pointSize > 0) {
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  return label;
}

// Grey bars where the texts and the chart will be.
QWidget* skeletonView(QWidget* parent) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("skeleton"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  // The two arrays are read by the same index. A width of -1 marks a bar that spans the full
  // width.
  const int widths[] = {80, 160, 120, -1, -1};
  const int heights[] = {14, 28, 14, 120, 200};
  for (int i = 0; i < 5; ++i) {
    auto* bar = new QFrame(view);
    bar->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.18); border-radius: 4px;"));
    bar->setFixedHeight(heights[i]);
    if (widths[i] > 0) bar->setFixedWidth(widths[i]);
    layout->addWidget(bar, 0, Qt::AlignLeft);
    // Clearing the alignment lets this bar stretch across the column; with Qt::AlignLeft it would
    // shrink to its size hint.
    if (widths[i] < 0) layout->setAlignment(bar, Qt::Alignment());
  }
  layout->addStretch();
  return view;
}

}  // namespace

AccountStat::AccountStat(QString label, int days, TradingAccount account, TodayFunction today, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), days_(days), account_(std::move(account)), today_(std::move(today)) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  skeleton_ = skeletonView(this);
  layout_->addWidget(skeleton_);
  // Both the reply and the chart choice lead to rebuild. rebuild returns while no reply has
  // arrived, so a call before then draws nothing.
  watch(
      this, [this] { rebuild(); }, reply, chart);
  // Sent once, from the constructor; showPeriod creates the view only on first show, so the
  // request waits until then.
  request();
}

// A failed request leaves `reply` empty, so the view stays a skeleton until a retry succeeds.
bool AccountStat::isSkeleton() const { return !reply().has_value(); }

void AccountStat::request() {
  // today_ is injected so the period's end date can be fixed; it becomes a std::chrono date, and
  // days_ holds the period's code.
  const QDate today = today_();
  const auto req = tr::intervalStatRequest(
      UserController::currentUserId().value_or(0), account_.investorid(), days_,
      std::chrono::year_month_day{std::chrono::year{today.year()}, std::chrono::month{unsigned(today.month())},
                                  std::chrono::day{unsigned(today.day())}});
  gateway::onceGrpcStreamRequest(gateway::cmd::TRADE_REPORT_INVESTOR_INTERVAL_STAT_REQ_CMD, req,
                                 gateway::RequestOptions{.context = this})
      .then([this](const goproto::quant::trade_report::InvestorIntervalStatRsp& rsp) {
        reloads_->done("statistics");
        reply.set(rsp);
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("statistics", [this] { request(); }); });
}

QPushButton* AccountStat::segment(int which) const {
  // Returns nullptr before the first rebuild or for an index other than 0–2.
  return content_ ? content_->findChild<QPushButton*>(QStringLiteral("segment%1").arg(which)) : nullptr;
}

QString AccountStat::figure(const QString& label) const {
  if (!content_) return {};
  // Before the first reply, or for an unknown label, this gives an empty string. For "收益率" it
  // returns the whole text, prefix included, e.g. "收益率 5.00%".
  auto* value = content_->findChild<QLabel*>(QStringLiteral("value:") + label);
  return value ? value->text() : QString();
}

void AccountStat::rebuild() {
  // Nothing to draw until a reply has arrived.
  if (!reply()) return;
  skeleton_->hide();
  if (content_) {
    // Out of the layout at once: the old figures must not stand beside the new ones until the
    // event loop gets to deleting them.
    layout_->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  // The old chart belongs to the old content that is being deleted.
  chartView_ = nullptr;

  const auto& rsp = *reply();
  // Every text below is read from this reply; the charts are given pointers into its lists.
  const auto& stat = rsp.tradestat();
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Has no parent until setWidget below, which hands ownership to the scroll area.
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(4);

  column->addWidget(hintLabel(label_ + QStringLiteral("盈亏"), body));
  auto* profit = new QLabel(decimal(stat.profit()), body);
  profit->setObjectName(QStringLiteral("value:盈亏"));
  QFont big = profit->font();
  big.setPointSize(24);
  big.setWeight(QFont::Medium);
  profit->setFont(big);
  column->addWidget(profit);
  // Its object name is "value:收益率", but the text keeps its prefix, unlike the tiles.
  auto* yield = hintLabel(QStringLiteral("收益率 ") + percent(stat.intervalyield()), body);
  yield->setObjectName(QStringLiteral("value:收益率"));
  column->addWidget(yield);

  auto* card = new QFrame(body);
  card->setObjectName(QStringLiteral("statCard"));
  card->setFrameShape(QFrame::StyledPanel);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(16, 16, 16, 16);
  cardLayout->setSpacing(8);
  cardLayout->addWidget(hintLabel(QStringLiteral("交易统计 (%1)").arg(label_), card, 12));
  auto* tiles = new QGridLayout;
  tiles->setHorizontalSpacing(16);
  const std::pair<QString, QString> figures[] = {
      {QStringLiteral("胜率"), percent(stat.winrate(), FigureKind::share)},
      {QStringLiteral("盈亏比"), decimal(stat.profitlossratio(), FigureKind::rate)},
      // How far the profit fell from a peak: never below 0.
      {QStringLiteral("最大回撤"), decimal(stat.maxdrawdown(), FigureKind::holding)},
      {QStringLiteral("最大使用率"), percent(stat.maxamtusagerate(), FigureKind::rate)},
  };
  // All four tiles sit in row 0, in columns 0 to 3 in array order.
  int col = 0;
  for (const auto& [name, text] : figures) {
    auto* tile = new QWidget(card);
    tile->setMaximumWidth(kTileWidth);
    tile->setFixedHeight(kTileHeight);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->setSpacing(2);
    tileLayout->addWidget(hintLabel(name, tile));
    auto* value = new QLabel(text, tile);
    value->setObjectName(QStringLiteral("value:") + name);
    tileLayout->addWidget(value);
    tiles->addWidget(tile, 0, col++, Qt::AlignLeft);
  }
  cardLayout->addLayout(tiles);
  cardLayout->addWidget(hintLabel(QStringLiteral("收益走势 (%1)").arg(label_), card, 12));

  // A segmented control as the trade mode switch draws it: the chosen chart filled.
  auto* segmentBox = new QWidget(card);
  segmentBox->setStyleSheet(QStringLiteral(
      "QPushButton{border:1px solid palette(mid);padding:4px 14px;background:palette(base);}"
      "QPushButton:checked{background:palette(highlight);color:palette(highlighted-text);}"));
  auto* segments = new QHBoxLayout(segmentBox);
  segments->setContentsMargins(0, 0, 0, 0);
  segments->setSpacing(0);
  auto* group = new QButtonGroup(card);
  const QString names[] = {QStringLiteral("收益率"), QStringLiteral("权益"), QStringLiteral("盈亏")};
  // Button IDs 0–2 match the Chart enum values, so the button checked is the one equal to chart().
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(names[i], segmentBox);
    b->setObjectName(QStringLiteral("segment%1").arg(i));
    b->setCheckable(true);
    b->setChecked(chart() == i);
    group->addButton(b, i);
    segments->addWidget(b);
    // Only the drawn chart changes; the statistics are not asked for again.
    connect(b, &QPushButton::clicked, this, [this, i] { chart.set(i); });
  }
  cardLayout->addWidget(segmentBox, 0, Qt::AlignLeft);

  // The default branch covers YieldTrend and any other value of chart().
  switch (chart()) {
    case EquityTrend:
      chartView_ = new EquityChart(&rsp.equityinfolist(), {}, card);
      break;
    case ProfitTrend:
      chartView_ = new account_report::ProfitChart(&rsp.dailyprofitlist(), &rsp.accuprofitlist(), card);
      break;
    default:
      chartView_ = new YieldChart(&rsp.dailyyieldlist(), &rsp.accuyieldlist(), {}, card);
      break;
  }
  cardLayout->addWidget(chartView_);
  column->addSpacing(12);
  column->addWidget(card);
  column->addStretch();
  scroll->setWidget(body);
  // Kept so the next rebuild can take it out of the layout.
  content_ = scroll;
  layout_->addWidget(content_);
}

AccountStatPage::AccountStatPage(TradingAccount account, TodayFunction today, QWidget* parent)
    : Page(parent), account_(std::move(account)), today_(std::move(today)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new AppBar(QStringLiteral("账户分析"), this));
  tabs_ = new QTabBar(this);
  tabs_->setFixedHeight(kTabBarHeight);
  tabs_->setExpanding(false);
  tabs_->setUsesScrollButtons(true);
  views_ = new QStackedWidget(this);
  // Adds one tab, one placeholder and one null entry for each period, so that tab, stack and
  // vector indexes stay aligned.
  for (const auto& period : tr::statisticsPeriods()) {
    tabs_->addTab(QString::fromUtf8(period.text.data(), qsizetype(period.text.size())));
    views_->addWidget(new QWidget(views_));  // the period view replaces it when first shown
    periods_.push_back(nullptr);
  }
  layout->addWidget(tabs_);
  layout->addWidget(views_, 1);
  connect(tabs_, &QTabBar::currentChanged, this, &AccountStatPage::showPeriod);
  // Connected before this call, so the first period is built here, explicitly.
  showPeriod(0);
}

AccountStat* AccountStatPage::period(int index) const {
  // Out of range, or a tab not yet shown, gives nullptr.
  return index >= 0 && index < int(periods_.size()) ? periods_[std::size_t(index)] : nullptr;
}

void AccountStatPage::showPeriod(int index) {
  // Also ignores the -1 that QTabBar reports when it has no current tab.
  if (index < 0 || index >= int(periods_.size())) return;
  if (!periods_[std::size_t(index)]) {
    const auto& p = tr::statisticsPeriods()[std::size_t(index)];
    auto* view = new AccountStat(QString::fromUtf8(p.text.data(), qsizetype(p.text.size())), int(p.code), account_,
                                 today_, views_);
    QWidget* placeholder = views_->widget(index);
    // Inserting first puts the view at `index` and pushes the placeholder to index+1; removing the
    // placeholder then leaves every other index unchanged.
    views_->insertWidget(index, view);
    views_->removeWidget(placeholder);
    // removeWidget does not delete the widget.
    placeholder->deleteLater();
    periods_[std::size_t(index)] = view;
  }
  views_->setCurrentIndex(index);
}

}  // namespace velkan
