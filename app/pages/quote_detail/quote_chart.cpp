#include "pages/quote_detail/quote_chart.h"

#include <QFrame>
#include <utility>

#include "command/quote_commands.h"
#include "grpc/grpc_request.h"
#include "utils/message_rules/quote.h"

namespace velkan {

namespace quote_rules = gateway::rules::quote;

PlaceholderQuoteChart::PlaceholderQuoteChart(int pollMs) : pollMs_(pollMs) {}

void PlaceholderQuoteChart::onInit() {
  every(pollMs_, [this] { fetchLatestBar(); });
}

void PlaceholderQuoteChart::init(const std::string& instrumentId, const std::string& exchangeId) {
  instrumentId_ = instrumentId;
  exchangeId_ = exchangeId;
  // The generation is bumped and the bar cleared before fetching, so a reply still in flight for
  // the old instrument is dropped.
  ++generation_;
  newestBar.set(std::nullopt);
  fetchLatestBar();
}

void PlaceholderQuoteChart::fetchLatestBar() {
  // Polls that run before the first init send nothing.
  if (instrumentId_.empty()) return;
  const quote_rules::pb::InstrumentItem items[] = {quote_rules::instrumentItem(exchangeId_, instrumentId_)};
  const int generation = generation_;
  using Bars = quote_rules::pb::GetBatchNewestBarRsp;
  // Bars of other instruments alone are no answer: their close never prices this instrument.
  auto answers = gateway::answering<Bars>(
      [id = instrumentId_](const Bars& rsp) { return quote_rules::answersNewestBar(rsp, id); });
  gateway::grpcRequest(gateway::cmd::QUOTE_GET_BATCH_NEWEST_BAR_REQ_CMD, quote_rules::newestBarsRequest(items),
                       {.context = this, .quiet = true, .answers = std::move(answers)})
      .then([this, generation, id = instrumentId_](const Bars& rsp) {
        // A newer init has happened since this request went out.
        if (generation != generation_) return;
        const auto* bar = quote_rules::newestBarOf(rsp, id);
        if (!bar) return;  // an empty reply keeps the bar
        newestBar.set(*bar);
      })
      .fail([](const gateway::GatewayError&) {});  // the next poll tries again
}

QWidget* PlaceholderQuoteChart::createWidget(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("placeholderChart"));
  frame->setFrameShape(QFrame::NoFrame);
  // The minimum height keeps room for a chart in the page layout.
  frame->setMinimumHeight(360);
  return frame;
}

}  // namespace velkan
