#pragma once
// One of the user's strategies as it runs on the gateway: its accumulated profit and headline
// figures, then four tabs (statistics with charts, its orders, its profit records page by page,
// its script log). From the title bar the strategy opens in the editor, or runs, stops or closes
// out. Pushed by a strategy card of the list and by a position row's menu.
//
//   to(context, new StrategyDetailPage(strategy));   // an AiStrategyInfo: ID, TradingID, TradingStatus
//
// The detail and the log load once when the page is made; the tabs load their own data when first
// shown. What failed to load is asked again when the gateway answers again
// (framework/gateway_return.h). Replies that arrive after the page closed are dropped. While the orders tab is shown an
// open candlestick chart marks the strategy's orders; closing the page gives it back its own.

#include <QPointer>
#include <functional>
#include <optional>

#include "framework/gateway_return.h"
#include "framework/observable.h"
#include "framework/page.h"
#include "goproto/quant/admin/admin.pb.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "pages/quote_detail/code_logs/code_logs.h"
#include "utils/message_rules/admin_accounts.h"

class QStackedWidget;
class QTabBar;
class QToolButton;

namespace velkan {

class StrategyDetailPage : public Page {
  Q_OBJECT
 public:
  using Strategy = goproto::quant::db_model::AiStrategyInfo;
  using Detail = goproto::quant::admin::AiStrategyDetailInfo;
  using Operation = gateway::rules::admin::StrategyOperation;

  explicit StrategyDetailPage(Strategy strategy, QWidget* parent = nullptr);
  ~StrategyDetailPage() override;

  const Strategy& strategy() const { return strategy_; }
  Rx<std::optional<Detail>> detail;
  Rx<CodeLogs::Logs> logs;

  // What the menu "更多操作" offers, in order.
  std::vector<Operation> operations() const;
  // Asks "确认<label>?" and sends the operation for this strategy alone.
  void action(Operation operation);
  QToolButton* menuButton() const { return menu_; }
  QToolButton* editButton() const { return edit_; }
  QTabBar* tabs() const { return tabs_; }
  // The view of tab `index`, built when it was first shown (nullptr before).
  QWidget* tabView(int index) const;

 private:
  void init();
  void fetchCodeLogs();
  void showTab(int index);

  Strategy strategy_;
  QToolButton* edit_ = nullptr;
  QToolButton* menu_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::vector<QPointer<QWidget>> views_;
  QPointer<Controller> ordersController_;
  Reloads* reloads_ = new Reloads(this);
};

}  // namespace velkan
