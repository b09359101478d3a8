// The quote detail page: a future opened from the quotes list with its tabs and panels, then an
// option of the board's call side with its underlying strip, each wide and narrow.
#include <QCoreApplication>
#include <QTabBar>
#include <string_view>

#include "local_gateway/local_gateway.h"
#include "local_gateway/services/market_service.h"
#include "pages/home/home_page.h"
#include "pages/quote_detail/analysis.h"
#include "pages/quote_detail/instrument_info.h"
#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quote_detail/quote_detail_controller.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quote_detail/target_instrument_info.h"
#include "pages/quote_detail/tick_list.h"
#include "pages/quotes/quotes_page.h"
#include "session_demo/demo.h"
#include "widgets/skeleton.h"

namespace velkan::demo {
namespace {

using goproto::quant::admin::InstrumentCodeInfo;

InstrumentCodeInfo codeOf(const local_gateway::sim::Instrument& i) {
  InstrumentCodeInfo code;
  code.set_exchangeid(i.exchangeId);
  code.set_instrumentid(i.instrumentId);
  code.set_instrumentname(i.name);
  return code;
}

// Chooses a content tab by its title.
void showTab(QuoteDetailPage* page, const QString& title) {
  for (int i = 0; i < page->contentTabs()->count(); ++i)
    if (page->contentTabs()->tabText(i) == title) page->contentTabs()->setCurrentIndex(i);
}

// The detail page on screen (a closed one may linger until its deletion is delivered).
QuoteDetailPage* shownPage(Demo& d) {
  if (!d.window()) return nullptr;
  for (auto* page : d.window()->findChildren<QuoteDetailPage*>())
    if (page->isVisible()) return page;
  return nullptr;
}

// Back to the page the detail page was opened from.
void closePage(Demo& d, QuoteDetailPage* page) {
  page->back();
  d.waitFor([&] { return shownPage(d) == nullptr; }, 5000, "the detail page did not close");
  // The scenes run inside an event of the loop, which holds deletions back until it returns; the
  // page's controllers go with the page, so that the next instrument opens a page of its own.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The two widths the demo shows. A change of width closes what was opened inside the quotes
// tab, so each width opens the page afresh.
struct Width {
  int pixels;
  const char* name;
};
constexpr Width kWidths[] = {{1400, "wide"}, {800, "narrow"}};

QString shotName(const char* what, const Width& w) {
  return QStringLiteral("quote-detail-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(w.name));
}

// Opens the instrument as a tap in the quotes list (or on the option board) does, and waits for
// the page with its records and analysis.
QuoteDetailPage* openPage(Demo& d, const InstrumentCodeInfo& code,
                          const std::vector<goproto::quant::quote_stat::TQuoteInfo>& side = {}) {
  d.homeTab(HomeTab::Quotes);
  if (!d.waitFor([&] { return d.find<QuotesPage>() != nullptr; }, 20000, "the quotes page is not shown"))
    return nullptr;
  openQuoteDetail(d.find<QuotesPage>(), code, side, 0);
  QuoteDetailPage* page = nullptr;
  if (!d.waitFor([&] { return (page = shownPage(d)) != nullptr; }, 20000, "no detail page opened")) return nullptr;
  auto* analysis = page->findChild<Analysis*>();
  d.waitFor([&] { return analysis && !analysis->skeleton()->loading(); }, 20000, "the analysis did not load");
  d.waitFor([&] { return page->controller()->detail().has_value(); }, 20000, "the detail record did not load");
  return page;
}

const Scene future{400, "quote detail of a future", [](Demo& d) {
                     const auto& market = d.gateway().service<local_gateway::MarketService>().market();
                     const InstrumentCodeInfo code = codeOf(*market.mainContract("rb"));
                     for (const Width& w : kWidths) {
                       d.resize(w.pixels, 900);
                       QuoteDetailPage* page = openPage(d, code);
                       if (!page) return;
                       d.shot(shotName("future", w));
                       showTab(page, QStringLiteral("成交"));
                       auto* ticks = page->findChild<TickList*>();
                       d.waitFor([&] { return ticks && !ticks->book().rows().empty(); }, 20000, "no ticks were listed");
                       d.shot(shotName("ticks", w));
                       showTab(page, QStringLiteral("关联"));
                       d.shot(shotName("related", w));
                       showTab(page, QStringLiteral("资料"));
                       d.shot(shotName("info", w));
                       if (std::string_view(w.name) == "narrow") {
                         // The strategy panel in the sheet over the page; back closes the sheet first.
                         page->openPanelSheet(1);
                         d.waitFor([&] { return page->sheet() != nullptr; }, 5000, "the panel sheet did not open");
                         d.shot(shotName("sheet", w));
                         page->back();
                       }
                       closePage(d, page);
                     }
                     d.resize(1400, 900);
                   }};

const Scene option{410, "quote detail of an option", [](Demo& d) {
                     const auto& market = d.gateway().service<local_gateway::MarketService>().market();
                     // The board's call side of a soybean meal contract, opened on its third strike.
                     std::string underlying;
                     for (const auto& i : market.instruments())
                       if (underlying.empty() && i.isCall() && i.underlying && i.underlying->productId == "m")
                         underlying = i.underlyingId;
                     std::vector<goproto::quant::quote_stat::TQuoteInfo> side;
                     InstrumentCodeInfo chosen;
                     for (const auto& i : market.instruments())
                       if (i.isCall() && i.underlyingId == underlying && side.size() < 5) {
                         goproto::quant::quote_stat::TQuoteInfo q;
                         q.set_exchangeid(i.exchangeId);
                         q.set_instrumentid(i.instrumentId);
                         q.set_instrumentname(i.name);
                         side.push_back(q);
                         if (side.size() == 3) chosen = codeOf(i);
                       }
                     if (side.size() < 3) return d.fail(QStringLiteral("the market lists too few options"));
                     for (const Width& w : kWidths) {
                       d.resize(w.pixels, 900);
                       QuoteDetailPage* page = openPage(d, chosen, side);
                       if (!page) return;
                       d.waitFor(
                           [&] { return page->strip() && page->strip()->bar() && page->strip()->bar()->close() > 0; },
                           20000, "the underlying strip is empty");
                       d.shot(shotName("option", w));
                       closePage(d, page);
                     }
                     d.resize(1400, 900);
                   }};

}  // namespace
}  // namespace velkan::demo
