/*
 * Builds the running strategy's profit-records tab and, as a free function, its orders view. The
 * profit grid pages through the gateway with the signed-in user's id and the strategy's id,
 * turning each reply's list into rows drawn by the quick test's profit row widget under its
 * header. Any controller of the same item type still registered is removed before the grid is
 * made. The orders view is the trading page's order list for the strategy's trading id; each load
 * is handed to a registered candlestick chart, if one is open.
 */
#include "pages/strategy/detail/strategy_profit_list.h"

#include <QVBoxLayout>

#include "command/trade_report_commands.h"
#include "controllers/user_controller.h"
#include "pages/quote_detail/quote_chart.h"
#include "pages/quote_detail/tester_result/strategy_profit_header.h"
#include "pages/quote_detail/tester_result/strategy_profit_item.h"
#include "utils/message_rules/trade_report.h"
#include "widgets/data_grid/command_loader.h"

namespace velkan {

StrategyProfitList::StrategyProfitList(const goproto::quant::db_model::AiStrategyInfo& strategy, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("strategyProfitList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Only the id is captured, so the fetch lambda never refers to the caller's strategy record
  // after construction.
  const std::int64_t strategyId = strategy.id();
  auto controller = std::make_unique<DataGridController<Item>>(DataGridController<Item>::Options{
      .fetchItems = commandLoader<Item>(
          gateway::cmd::TRADE_REPORT_GET_STRATEGY_PROFIT_DETAIL_LIST_REQ_CMD,
          [strategyId](const PageInfo& page) {
            // The user is looked up on every page fetch; with no signed-in user or no id the
            // request carries user id 0.
            const auto* user = UserController::current();
            return gateway::rules::trade_report::strategyProfitRequest(user ? user->userId().value_or(0) : 0,
                                                                       strategyId, page.current(), page.pagesize());
          },
          [](const goproto::quant::trade_report::GetStrategyProfitDetailListRsp& rsp) {
            // Each reply's records are copied into the grid's items in the order the gateway sent
            // them.
            return std::vector<Item>(rsp.infolist().begin(), rsp.infolist().end());
          })});
  // A grid made again on the same tab starts at page 1 with the controller it finds registered.
  Registry::remove<DataGridController<Item>>();
  // The rows and header of the quick test's profit list: one look for profit records.
  grid_ = new DataGrid<Item>({.controller = GridController<Item>(std::move(controller)),
                              .itemBuilder = [](const Item* item) -> QWidget* {
                                // A null item reaches the row widget as nullopt rather than as a
                                // record.
                                return new StrategyProfitItemWidget(item ? std::optional<Item>(*item) : std::nullopt);
                              },
                              .mainAxisExtent = StrategyProfitItemWidget::kHeight,
                              .mainAxisSpacing = 10},
                             this);
  // The header sits above the rows inside the grid, so it scrolls with the grid.
  grid_->addTopWidget(new StrategyProfitHeader());
  column->addWidget(grid_);
}

instrument_trading::Orders* strategyOrdersView(const goproto::quant::db_model::AiStrategyInfo& strategy) {
  goproto::quant::db_model::InstrumentTrading trading;
  // Only the id of the trading record is filled; the orders list needs nothing else to fetch the
  // strategy's orders.
  trading.set_id(strategy.tradingid());
  auto* view = new instrument_trading::Orders(
      {.instrumentTrading = trading, .onUpdate = [](const std::vector<goproto::quant::db_model::Order>& loaded) {
         // An open chart marks the strategy's orders loaded so far.
         if (auto* chart = Registry::findOrNull<QuoteChart>()) chart->updateOrders(loaded);
       }});
  view->setObjectName(QStringLiteral("strategyOrders"));
  return view;
}

}  // namespace velkan
