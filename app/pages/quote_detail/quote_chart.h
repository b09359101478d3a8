#pragma once
// What the quote detail page needs of its candlestick chart. The chart page group provides the
// real chart through the chart factory (page_seams.h); until then a placeholder keeps the page
// whole: it knows its instrument, polls the newest bar and shows an empty frame.
//
//   QuoteChart* chart = page->useController(makeQuoteChart());        // registered as QuoteChart
//   chart->init("rb2605", "SHFE");
//   watch(label, [=] { ... chart->newestBar() ... }, chart->newestBar);
//   if (auto* c = Registry::findOrNull<QuoteChart>()) c->fetchOrders();

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/observable.h"
#include "framework/registry.h"
#include "goproto/quant/db_model/db_model.pb.h"
#include "goproto/quant/quote/quote.pb.h"
#include "pages/candlestick/indicator_analysis.h"

namespace velkan {

class QuoteChart : public Controller {
  Q_OBJECT
 public:
  virtual const std::string& instrumentId() const = 0;
  virtual const std::string& exchangeId() const = 0;
  // Shows another instrument; returns at once, the loads go on in the background.
  virtual void init(const std::string& instrumentId, const std::string& exchangeId) = 0;
  // Loads the account's orders on the chart again.
  virtual void fetchOrders() = 0;
  // The chart's widget, owned by `parent`.
  virtual QWidget* createWidget(QWidget* parent) = 0;
  // The most height `widget` (made by createWidget) may take: what the page's first screen leaves
  // it over the content tabs. A chart area gives up height for it, down to a least height of its
  // own; a widget that cannot give any up stays as it is.
  virtual void fitWidget(QWidget* /*widget*/, int /*height*/) {}

  // A back-test holds the chart at a moment of its own: 0 shows live bars; otherwise reloads end
  // at this time (seconds) and neither the newest bar nor the account's orders are fetched.
  virtual std::int64_t fixedEndTime() const = 0;
  virtual void setFixedEndTime(std::int64_t seconds) = 0;
  // Marks exactly these orders on the bars (none: no marks).
  virtual void updateOrders(std::vector<goproto::quant::db_model::Order> orders) = 0;
  // Reloads the bars ending at the fixed end time (or now); returns at once.
  virtual void reloadBars() = 0;

  // The instrument's newest bar; none until it arrives.
  Rx<std::optional<goproto::quant::quote::BarInfo>> newestBar;
  // The indicator verdicts of the loaded bars, refilled at once (one notification per refill).
  Rx<std::vector<IndicatorAnalysisItem>> indicatorAnalysis;
  // From a start on an instrument until its bars have loaded (or failed to): the verdicts are not
  // known yet, and none of them is not a verdict of none.
  Rx<bool> verdictsPending{false};
  // The bars the verdicts come from could not be loaded: no verdict is known, and none of them is
  // not a verdict of none either.
  Rx<bool> verdictsFailed{false};
};

// The chart that stands in until the chart page group plugs in its own: the ids, the newest bar
// polled quietly every `pollMs` while its page is shown, no verdicts, no orders, an empty frame.
class PlaceholderQuoteChart : public QuoteChart {
  Q_OBJECT
 public:
  explicit PlaceholderQuoteChart(int pollMs = 1000);

  const std::string& instrumentId() const override { return instrumentId_; }
  const std::string& exchangeId() const override { return exchangeId_; }
  void init(const std::string& instrumentId, const std::string& exchangeId) override;
  void fetchOrders() override { ++ordersFetched_; }
  QWidget* createWidget(QWidget* parent) override;
  std::int64_t fixedEndTime() const override { return fixedEndTime_; }
  void setFixedEndTime(std::int64_t seconds) override { fixedEndTime_ = seconds; }
  void updateOrders(std::vector<goproto::quant::db_model::Order> orders) override { marked_ = std::move(orders); }
  void reloadBars() override { ++reloads_; }

  int ordersFetched() const { return ordersFetched_; }
  const std::vector<goproto::quant::db_model::Order>& markedOrders() const { return marked_; }
  int reloads() const { return reloads_; }
  void onInit() override;

 private:
  void fetchLatestBar();

  int pollMs_;
  std::string instrumentId_;
  std::string exchangeId_;
  int generation_ = 0;  // a reply for an earlier instrument is dropped
  int ordersFetched_ = 0;
  std::int64_t fixedEndTime_ = 0;
  std::vector<goproto::quant::db_model::Order> marked_;
  int reloads_ = 0;
};

}  // namespace velkan
