#pragma once
// The columns every orders table shares, in order: "操作" (撤单 for a pending order), "合约",
// "类型", "报单价格", "成交价", "平仓盈亏", "成交/报单量", "报单时间", "状态", "触发条件".

#include <QColor>
#include <functional>
#include <vector>

#include "goproto/quant/db_model/db_model.pb.h"
#include "widgets/data_grid/data_grid_column.h"

namespace velkan::instrument_trading {

using Order = goproto::quant::db_model::Order;

// The button "撤单" of a row was pressed; `button` is the pressed button.
using CancelHandler = std::function<void(QWidget* button, const Order& order)>;

std::vector<DataGridColumn<Order>> orderColumns(CancelHandler cancel);

// The colour of the "状态" text: the error colour from 8 up, the hint colour for 5, else none.
std::optional<QColor> statusColour(const QWidget* context, std::int32_t status);
// The theme's error colour.
QColor errorColour();

}  // namespace velkan::instrument_trading
