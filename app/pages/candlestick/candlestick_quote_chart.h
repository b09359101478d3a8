#pragma once
// The candlestick chart as the quote detail page's chart: registered as that page's QuoteChart,
// it registers the page controller CandlestickChartController for the chart's own components
// (and the strategy pages), passes the page's calls on to it, mirrors its newest bar and
// indicator verdicts, and builds the candlestick page body in the page's chart area.
//
//   quote_detail::setChartFactory([] { return std::make_unique<CandlestickQuoteChart>(); });

#include <QPointer>

#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/quote_detail/quote_chart.h"

namespace velkan {

class CandlestickQuoteChart : public QuoteChart {
  Q_OBJECT
 public:
  explicit CandlestickQuoteChart(CandlestickChartController::Options options = quoteDetailOptions());

  // The page controller's options on a quote detail page: the average price waits for the
  // instrument's volume multiple from the detail controller's instrument information.
  static CandlestickChartController::Options quoteDetailOptions();

  const std::string& instrumentId() const override;
  const std::string& exchangeId() const override;
  void init(const std::string& instrumentId, const std::string& exchangeId) override;
  void fetchOrders() override;
  QWidget* createWidget(QWidget* parent) override;
  void fitWidget(QWidget* widget, int height) override;
  std::int64_t fixedEndTime() const override;
  void setFixedEndTime(std::int64_t seconds) override;
  void updateOrders(std::vector<goproto::quant::db_model::Order> orders) override;
  void reloadBars() override;

  void onInit() override;
  void onClose() override;

  CandlestickChartController* controller() const { return controller_; }

 private:
  CandlestickChartController::Options options_;
  QPointer<CandlestickChartController> controller_;
  bool owned_ = false;  // this chart registered the controller (and removes it)
};

}  // namespace velkan
