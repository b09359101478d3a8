#pragma once
// The window the chart shows beside the bar under the cursor: the bar's time, prices, average,
// change and volume, and the table of the orders placed on that bar.
//
//   chartSettings.infoWindowBuilder = [](const CandlestickData& bar) { return new InfoWindow(bar); };

#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <vector>

#include "candlestick_chart/candlestick_data.h"
#include "goproto/quant/db_model/db_model.pb.h"

namespace velkan {

// The traded orders of one bar (orders with nothing traded get no row), seven columns:
// "条件", "价格", "成交", "类型", "方向", "状态", "时间".
class OrderList : public QTableWidget {
  Q_OBJECT
 public:
  explicit OrderList(const std::vector<goproto::quant::db_model::Order>& orders, QWidget* parent = nullptr);
  // The cells of one order's row.
  static QStringList rowTexts(const goproto::quant::db_model::Order& order);
};

class InfoWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 300;
  static constexpr int kNarrowWidth = 200;
  static constexpr int kMaxHeight = 300;

  // The orders come from the registered page controller's order map; `wide` is the page's
  // wide layout.
  InfoWindow(const CandlestickData& bar, bool wide, QWidget* parent = nullptr);
  // The value texts of the nine rows, top to bottom.
  QStringList values() const;
  OrderList* orderList() const { return orders_; }
  // The window's own box inside its margins (8 left and right, 32 on top).
  QWidget* panel() const { return panel_; }
  QSize sizeHint() const override;

 private:
  QWidget* panel_;
  QList<QLabel*> valueLabels_;
  OrderList* orders_ = nullptr;
  int width_;
};

}  // namespace velkan
