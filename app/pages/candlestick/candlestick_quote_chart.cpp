#include "pages/candlestick/candlestick_quote_chart.h"

#include "framework/registry.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/quote_detail/quote_detail_controller.h"

namespace velkan {

namespace {

const std::string& none() {
  static const std::string empty;
  return empty;
}

}  // namespace

CandlestickQuoteChart::CandlestickQuoteChart(CandlestickChartController::Options options)
    : options_(std::move(options)) {}

CandlestickChartController::Options CandlestickQuoteChart::quoteDetailOptions() {
  CandlestickChartController::Options options;
  options.volumeMultiple = []() -> std::optional<double> {
    const auto* detail = Registry::findOrNull<QuoteDetailController>();
    if (!detail || !detail->instrumentInfo()) return std::nullopt;
    const double multiple = detail->instrumentInfo()->volumemultiple();
    return multiple > 0 ? std::optional<double>(multiple) : std::nullopt;
  };
  return options;
}

void CandlestickQuoteChart::onInit() {
  auto fresh = std::make_unique<CandlestickChartController>(options_);
  const CandlestickChartController* made = fresh.get();
  // A chart that is already registered (another detail page's) is shared, never replaced.
  controller_ = Registry::put(std::move(fresh));
  owned_ = controller_ == made;
  CandlestickChartController* c = controller_;
  // Neither value can be compared, so each change is passed on whole.
  watch(
      this, [this, c] { newestBar.update([c](auto& held) { held = c->newestBar(); }); }, c->newestBar);
  watch(
      this, [this, c] { indicatorAnalysis.update([c](auto& held) { held = c->indicatorAnalysis(); }); },
      c->indicatorAnalysis);
  // The controller's start ends its loading with the bars in (or their failure).
  watch(
      this, [this, c] { verdictsPending.set(verdictsPending() && c->loading()); }, c->loading);
  // Without bars, because their load failed, there is no verdict to count.
  watch(
      this, [this, c] { verdictsFailed.set(c->loadFailed() && c->bars().empty()); }, c->loadFailed, c->bars);
}

void CandlestickQuoteChart::onClose() {
  if (owned_ && controller_) Registry::removeInstance(controller_);
  controller_ = nullptr;
}

const std::string& CandlestickQuoteChart::instrumentId() const {
  return controller_ ? controller_->instrumentId() : none();
}

const std::string& CandlestickQuoteChart::exchangeId() const {
  return controller_ ? controller_->exchangeId() : none();
}

void CandlestickQuoteChart::init(const std::string& instrumentId, const std::string& exchangeId) {
  if (!controller_) return;
  verdictsPending.set(true);
  controller_->init(instrumentId, exchangeId);
}

void CandlestickQuoteChart::fetchOrders() {
  if (controller_) controller_->fetchOrders();
}

std::int64_t CandlestickQuoteChart::fixedEndTime() const { return controller_ ? controller_->fixedEndTime : 0; }

void CandlestickQuoteChart::setFixedEndTime(std::int64_t seconds) {
  if (controller_) controller_->fixedEndTime = seconds;
}

void CandlestickQuoteChart::updateOrders(std::vector<goproto::quant::db_model::Order> orders) {
  if (controller_) controller_->updateOrders(std::move(orders));
}

void CandlestickQuoteChart::reloadBars() {
  // Not awaited: a failed reload has shown its error, and the bars stay as they were.
  if (controller_) controller_->fetchCandlestickData({.reload = true});
}

QWidget* CandlestickQuoteChart::createWidget(QWidget* parent) { return new CandlestickWidget(parent); }

void CandlestickQuoteChart::fitWidget(QWidget* widget, int height) {
  if (auto* chart = qobject_cast<CandlestickWidget*>(widget)) chart->setHeightCap(height);
}

}  // namespace velkan
