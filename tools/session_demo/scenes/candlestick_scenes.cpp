// The candlestick chart of an instrument opened from the quotes page.
#include <QTest>

#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quotes/quote_table.h"
#include "pages/quotes/quotes_page.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

// Opens the first favourite as a tap on its row does, and waits for its chart's bars.
CandlestickWidget* openChart(Demo& d) {
  d.homeTab(HomeTab::Quotes);
  if (!d.waitFor([&] { return d.find<QuotesPage>() != nullptr; }, 20000, "the quotes page did not show"))
    return nullptr;
  QuotesPage* quotes = d.find<QuotesPage>();
  quotes->tabBar()->setCurrentIndex(0);
  QuoteTable* table = nullptr;
  if (!d.waitFor(
          [&] {
            table = quotes->currentTabPage()->findChild<QuoteTable*>();
            return table && table->quoteModel()->rowCount() > 0;
          },
          20000, "the favourites did not fill"))
    return nullptr;
  const QModelIndex first = table->model()->index(0, 1);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
  CandlestickWidget* page = nullptr;
  if (!d.waitFor(
          [&] {
            page = d.find<CandlestickWidget>();
            return page && page->isVisible() && !page->controller().loading() && !page->controller().bars().empty() &&
                   page->controller().newestBar();
          },
          30000, "the chart did not load"))
    return nullptr;
  return page;
}

void closeDetail(Demo& d) {
  if (auto* detail = d.find<QuoteDetailPage>()) pop(detail);
  d.waitFor([&] { return d.find<QuoteDetailPage>() == nullptr; }, 20000, "the detail page did not close");
}

const Scene chart{500, "candlestick", [](Demo& d) {
                    if (!openChart(d)) return;
                    d.wideAndNarrow("candlestick");
                    closeDetail(d);
                  }};

}  // namespace
}  // namespace velkan::demo
