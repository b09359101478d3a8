/*
 * Keeps one handler for the whole process that serves every request to open a quote detail page.
 * Until it is replaced, a request only logs the instrument id.
 */
#include "pages/quote_detail/open_quote_detail.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace velkan {
namespace {

OpenQuoteDetailHandler& handler() {
  // A function-local static, built on first use, so a call made before any install finds the
  // logging default.
  static OpenQuoteDetailHandler current = [](QWidget*, const goproto::quant::admin::InstrumentCodeInfo& instrument,
                                             const std::vector<goproto::quant::quote_stat::TQuoteInfo>&, int) {
    spdlog::info("quote detail of {} requested; no detail page installed", instrument.instrumentid());
  };
  return current;
}

}  // namespace

void openQuoteDetail(QWidget* context, const goproto::quant::admin::InstrumentCodeInfo& instrument,
                     const std::vector<goproto::quant::quote_stat::TQuoteInfo>& options, int panelIndex) {
  // A handler set to an empty function is skipped instead of throwing bad_function_call.
  if (handler()) handler()(context, instrument, options, panelIndex);
}

OpenQuoteDetailHandler setOpenQuoteDetailHandler(OpenQuoteDetailHandler next) {
  // The caller gets back the previous handler and can restore it later.
  return std::exchange(handler(), std::move(next));
}

}  // namespace velkan
