/*
 * Builds the running strategy's page: an app bar with edit and an operations menu, a header with
 * accumulated profit and four figures, and four tabs whose views are created when they are first
 * shown. Data comes from two requests in a fixed order: init() fetches the detail, and only after
 * it succeeds does fetchCodeLogs() fetch the run log. Each response sets an observable (detail,
 * logs), and watch() callbacks read these to fill the title, the header and the log view. A failed
 * request leaves a retry with reloads_. The destructor removes the grid controllers that the tabs
 * registered.
 */
#include "pages/strategy/detail/strategy_detail_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "command/admin_commands.h"
#include "controllers/user_controller.h"
#include "framework/route_names.h"
#include "framework/routes.h"
#include "goproto/quant/strategy/strategy.pb.h"
#include "grpc/grpc_request.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/strategy/detail/stat_item.h"
#include "pages/strategy/detail/strategy_profit_list.h"
#include "pages/strategy/detail/strategy_stat.h"
#include "utils/format/format.h"
#include "widgets/app_bar.h"
#include "widgets/data_grid/data_grid_controller.h"
#include "widgets/line_icons.h"
#include "widgets/notify.h"
#include "widgets/skeleton.h"
#include "widgets/tile_grid_layout.h"

namespace velkan {

namespace cmd = gateway::cmd;
namespace admin = gateway::rules::admin;

namespace {

constexpr int kTabBarHeight = 42;

// With no logged-in user the result is nullopt, and the requests below then send 0.
std::optional<std::int64_t> currentUserId() {
  const auto* user = UserController::current();
  return user ? user->userId() : std::nullopt;
}

QString labelOf(StrategyDetailPage::Operation op) {
  const auto l = gateway::rules::labelOf(admin::strategyOperationLabels(), static_cast<std::int64_t>(op));
  // A missing label gives an empty string, so the menu entry and the dialog title show no name.
  return l ? QString::fromUtf8(l->data(), static_cast<int>(l->size())) : QString();
}

}  // namespace

StrategyDetailPage::StrategyDetailPage(Strategy strategy, QWidget* parent)
    : Page(parent), strategy_(std::move(strategy)), views_(4) {
  setObjectName(QStringLiteral("strategyDetailPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new AppBar({}, this);
  watch(
      bar->titleLabel(),
      [this, bar] {
        // Empty until the detail response has arrived.
        bar->titleLabel()->setText(detail() ? QString::fromStdString(detail()->strategylabel()) : QString());
      },
      detail);
  // The edit and menu buttons are appended to the app bar's own row.
  auto* actions = static_cast<QHBoxLayout*>(bar->layout());
  edit_ = new QToolButton(bar);
  edit_->setObjectName(QStringLiteral("editStrategy"));
  edit_->setIcon(icons::edit());
  edit_->setToolTip(QStringLiteral("编辑"));
  edit_->setAutoRaise(true);
  // The editor loads the rest of the strategy from its ID; nothing is reloaded when it closes.
  edit_->setVisible(routes::provided(routes::kStrategyEdit));
  connect(edit_, &QToolButton::clicked, this, [this] {
    // Only the ID is set in the request.
    goproto::quant::strategy::StrategyEditReq req;
    req.mutable_mainconfig()->set_id(strategy_.id());
    // When the route builds no widget, nothing opens.
    if (QWidget* editor = routes::build(routes::kStrategyEdit, QByteArray::fromStdString(req.SerializeAsString())))
      to(this, editor);
  });
  actions->addWidget(edit_);
  menu_ = new QToolButton(bar);
  menu_->setObjectName(QStringLiteral("moreActions"));
  menu_->setIcon(icons::moreVertical());
  menu_->setToolTip(QStringLiteral("更多操作"));
  menu_->setAutoRaise(true);
  menu_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(menu_);
  // The menu is built once, from the trading status the page was opened with; each entry asks for
  // confirmation before it sends anything.
  for (Operation op : operations()) menu->addAction(labelOf(op), this, [this, op] { action(op); });
  menu_->setMenu(menu);
  actions->addWidget(menu_);
  actions->addSpacing(8);
  column->addWidget(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* lines = new QVBoxLayout(content);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);

  // The header: accumulated profit over its label, then four figures on a card.
  auto* header = new QWidget;
  auto* headerLines = new QVBoxLayout(header);
  headerLines->setContentsMargins(16, 16, 16, 16);
  headerLines->setSpacing(0);
  auto* profit = new QLabel(header);
  profit->setObjectName(QStringLiteral("accuProfit"));
  QFont big = profit->font();
  big.setPixelSize(32);
  big.setWeight(QFont::Medium);
  profit->setFont(big);
  headerLines->addWidget(profit);
  headerLines->addSpacing(8);
  auto* profitLabel = new QLabel(QStringLiteral("累计收益"), header);
  QPalette hint = profitLabel->palette();
  hint.setColor(QPalette::WindowText, hintColor(this));
  profitLabel->setPalette(hint);
  headerLines->addWidget(profitLabel);
  headerLines->addSpacing(16);
  auto* card = new QFrame(header);
  card->setObjectName(QStringLiteral("statCard"));
  card->setFrameShape(QFrame::StyledPanel);
  // As many columns as cells of at most 200 px fill the card: all four side by side on a wide
  // one, two rows on a narrow one.
  auto* grid = new TileGridLayout(card, 200, 56, 16);
  grid->setContentsMargins(16, 16, 16, 0);
  auto* positionProfit = new strategy::StatItem(QStringLiteral("持仓盈亏"), {}, card);
  auto* yield = new strategy::StatItem(QStringLiteral("收益率"), {}, card);
  auto* winRate = new strategy::StatItem(QStringLiteral("胜率"), {}, card);
  auto* yearYield = new strategy::StatItem(QStringLiteral("年利率"), {}, card);
  for (strategy::StatItem* item : {positionProfit, yield, winRate, yearYield}) grid->addWidget(item);
  headerLines->addWidget(card);
  // The skeleton wraps the header and shows it as loading until detail is set.
  auto* skeleton = new Skeleton(header);
  lines->addWidget(skeleton);
  watch(
      skeleton,
      [=, this] {
        skeleton->setLoading(!detail());
        // While loading, the figures are formatted from an empty Detail under the skeleton.
        const Detail d = detail().value_or(Detail{});
        profit->setText(decimal(d.accuprofit()));
        positionProfit->setValue(decimal(d.positionprofit()));
        yield->setValue(percent(d.yield()));
        winRate->setValue(percent(d.winrate(), FigureKind::share));
        yearYield->setValue(percent(d.yearyield()));
      },
      detail);

  tabs_ = new QTabBar(content);
  tabs_->setObjectName(QStringLiteral("detailTabs"));
  tabs_->setFixedHeight(kTabBarHeight);
  tabs_->setDrawBase(false);
  for (const char* title : {"统计概览", "做单明细", "收益明细", "运行日志"}) tabs_->addTab(QString::fromUtf8(title));
  // Wide windows scroll the tabs from the start; narrow ones share the width.
  tabs_->setExpanding(!lg(this));
  lines->addWidget(tabs_);
  stack_ = new QStackedWidget(content);
  stack_->setMinimumHeight(480);
  lines->addWidget(stack_, 1);
  scroll->setWidget(content);
  column->addWidget(scroll, 1);
  // The first addTab emitted currentChanged before this connection existed, so tab 0 is shown by a
  // direct call.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { showTab(i); });
  showTab(0);

  init();
}

StrategyDetailPage::~StrategyDetailPage() {
  // The grids registered without a tag go with the page; an open chart marks its own orders again.
  if (ordersController_) Registry::removeInstance(ordersController_);
  // Remove the grid controllers that the tabs registered.
  Registry::remove<DataGridController<StrategyProfitList::Item>>();
  if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->fetchOrders();
}

std::vector<StrategyDetailPage::Operation> StrategyDetailPage::operations() const {
  return admin::operationsOffered(strategy_.tradingstatus());
}

QWidget* StrategyDetailPage::tabView(int index) const {
  // Any index outside the four tabs, or a tab not yet shown, gives nullptr.
  return index >= 0 && index < static_cast<int>(views_.size()) ? views_[index].data() : nullptr;
}

void StrategyDetailPage::showTab(int index) {
  // A view is built once and then kept, so switching back to a tab keeps its state.
  if (!views_[index]) {
    QWidget* view = nullptr;
    switch (index) {
      case 0:
        view = new StrategyStat(strategy_);
        break;
      case 1: {
        auto* orders = strategyOrdersView(strategy_);
        // Kept so that the destructor can remove this controller from the Registry.
        ordersController_ = orders->controller();
        view = orders;
        break;
      }
      case 2:
        view = new StrategyProfitList(strategy_);
        break;
      default: {
        // The log view starts from the current logs and follows each later change to logs.
        auto* logView = new CodeLogs(logs());
        watch(
            logView, [this, logView] { logView->setLogs(logs()); }, logs);
        view = logView;
      }
    }
    views_[index] = view;
    stack_->addWidget(view);
  }
  stack_->setCurrentWidget(views_[index]);
}

void StrategyDetailPage::init() {
  gateway::grpcRequest(cmd::GET_AI_STRATEGY_DETAIL_INFO_REQ_CMD, admin::strategyDetailRequest(strategy_.id()),
                       {.context = this})
      .then([this](const goproto::quant::admin::GetAiStrategyDetailInfoRsp& rsp) {
        // The run log is requested only after the detail has arrived, so both requests run in
        // sequence.
        reloads_->done("detail");
        detail.set(rsp.info());
        fetchCodeLogs();
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("detail", [this] { init(); }); });
}

void StrategyDetailPage::fetchCodeLogs() {
  gateway::grpcRequest(cmd::GET_SIMILATOR_LOG_REQ_CMD,
                       admin::runLogRequest(currentUserId().value_or(0), strategy_.id(), std::nullopt),
                       {.context = this})
      .then([this](const goproto::quant::admin::GetSimulatorLogRsp& rsp) {
        reloads_->done("logs");
        logs.set(rsp.loglist());
      })
      .fail([this](const gateway::GatewayError&) { reloads_->failed("logs", [this] { fetchCodeLogs(); }); });
}

void StrategyDetailPage::action(Operation op) {
  confirm({.title = QStringLiteral("确认") + labelOf(op) + QStringLiteral("?")}).then(this, [this, op](bool ok) {
    if (!ok) return;
    // The operate request takes a list of IDs; here it holds only this strategy's ID.
    const std::int64_t ids[] = {strategy_.id()};
    gateway::grpcRequest(cmd::AI_STRATEGY_OPERATE_REQ_CMD,
                         admin::strategyOperateRequest(currentUserId().value_or(0), ids, op),
                         {.context = this, .userStarted = true})
        .then([] { successMessage(QString::fromUtf8(admin::kOperationDone.data(), admin::kOperationDone.size())); });
  });
}

}  // namespace velkan
