#pragma once
// The running strategy's profit records, 20 a page in the gateway's order, in the rows of the
// quick test's profit list under its header, whose labels cannot be pressed here (these records
// are not sorted). The grid's controller is registered without a tag while the page lives.

#include <QWidget>

#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/trade_report/trade_report.pb.h"
#include "pages/instrument_trading/orders.h"
#include "widgets/data_grid/data_grid.h"

namespace velkan {

class StrategyProfitList : public QWidget {
  Q_OBJECT
 public:
  using Item = goproto::quant::trade_report::StrategyProfitItem;
  explicit StrategyProfitList(const goproto::quant::db_model::AiStrategyInfo& strategy, QWidget* parent = nullptr);
  DataGrid<Item>* grid() const { return grid_; }

 private:
  DataGrid<Item>* grid_;
};

// The strategy's orders (of its trading configuration), page by page, marked on an open
// candlestick chart as they load.
instrument_trading::Orders* strategyOrdersView(const goproto::quant::db_model::AiStrategyInfo& strategy);

}  // namespace velkan
