// The quote detail page group plugs in: every "open this instrument" in the app (quote rows,
// search, option boards) goes through its rule, and the groups of other subsystems open the
// page by its route name.
#include <algorithm>

#include "framework/route_names.h"
#include "pages/home/page_group.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quote_detail/quote_detail_page.h"

namespace velkan {

void plugInQuoteDetailPages(PageGroupPlugs& app) {
  setOpenQuoteDetailHandler(&openQuoteDetailPage);
  app.route(routes::kQuoteDetail, [](const QVariant& argument) -> QWidget* {
    const QVariantMap map = argument.toMap();
    goproto::quant::admin::InstrumentCodeInfo instrument;
    instrument.set_exchangeid(map.value(QStringLiteral("ExchangeID")).toString().toStdString());
    instrument.set_instrumentid(map.value(QStringLiteral("InstrumentID")).toString().toStdString());
    instrument.set_instrumentname(map.value(QStringLiteral("InstrumentName")).toString().toStdString());
    if (instrument.instrumentid().empty()) return nullptr;
    return new QuoteDetailPage(instrument, {}, true, std::clamp(map.value(QStringLiteral("panelIndex")).toInt(), 0, 3));
  });
}

}  // namespace velkan
