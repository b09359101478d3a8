#pragma once
// One row of a profit list: the time, the profit (signed, in the rise or fall colour), the
// accumulated profit and the remark, each on one line that shrinks from 12 px to 8 px to fit
// its cell. Without a record the row is a placeholder of the same shape (skeleton bars while a
// page of a grid loads). The list draws its rows with the same painter.

#include <QWidget>
#include <optional>

#include "goproto/quant/trade_report/trade_report.pb.h"

namespace velkan {

// Paints one row into `rect` (32 px high in the lists).
void paintProfitRow(QPainter& painter, const QRect& rect, const QWidget* context,
                    const goproto::quant::trade_report::StrategyProfitItem* item);

class StrategyProfitItemWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 32;
  explicit StrategyProfitItemWidget(std::optional<goproto::quant::trade_report::StrategyProfitItem> item = std::nullopt,
                                    QWidget* parent = nullptr);
  QSize sizeHint() const override { return {360, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<goproto::quant::trade_report::StrategyProfitItem> item_;
};

}  // namespace velkan
