// The candlestick chart of an instrument opened from the quotes page.
#include <QTest>

#include "framework/overlay.h"

#include "pages/candlestick/candlestick_chart_controller.h"
#include "pages/candlestick/candlestick_widget.h"
#include "pages/candlestick/indicators_config/color_select.h"
#include "pages/candlestick/indicators_config/indicator_config_page.h"
#include "pages/candlestick/indicators_config/indicator_edit_page.h"
#include "pages/candlestick/indicators_config/indicators_select.h"
#include "pages/candlestick/indicators_config/indicators_setting.h"
#include "pages/candlestick/modal_bar.h"
#include "pages/candlestick/settings.h"
#include "pages/quote_detail/quote_detail_page.h"
#include "pages/quotes/quote_table.h"
#include "pages/quotes/quotes_page.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

// Opens the first favourite as a tap on its row does, and waits for its chart's bars.
CandlestickWidget* openChart(Demo& d) {
  // The 行情 tab must show before the favourites can be reached.
  d.homeTab(HomeTab::Quotes);
  if (!d.waitFor([&] { return d.find<QuotesPage>() != nullptr; }, 20000, "the quotes page did not show"))
    return nullptr;
  QuotesPage* quotes = d.find<QuotesPage>();
  // Tab 0 of the quotes page is the favourites.
  quotes->tabBar()->setCurrentIndex(0);
  QuoteTable* table = nullptr;
  if (!d.waitFor(
          [&] {
            table = quotes->currentTabPage()->findChild<QuoteTable*>();
            // Waits until the table exists in the current tab and its model has at least one row.
            return table && table->quoteModel()->rowCount() > 0;
          },
          20000, "the favourites did not fill"))
    return nullptr;
  // Row 0, column 1; the click lands on the centre of that cell as drawn, so the table's own click
  // handling opens the chart.
  const QModelIndex first = table->model()->index(0, 1);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
  CandlestickWidget* page = nullptr;
  if (!d.waitFor(
          [&] {
            page = d.find<CandlestickWidget>();
            // Ready only when the chart is visible, done loading, holds bars and has a newest bar.
            return page && page->isVisible() && !page->controller().loading() && !page->controller().bars().empty() &&
                   page->controller().newestBar();
          },
          30000, "the chart did not load"))
    return nullptr;
  return page;
}

void closeChartDetail(Demo& d) {
  // Pops the detail page if one is found, then waits up to 20 s for it to be gone.
  if (auto* detail = d.find<QuoteDetailPage>()) pop(detail);
  d.waitFor([&] { return d.find<QuoteDetailPage>() == nullptr; }, 20000, "the detail page did not close");
}

// The widget of type W inside the open sheets, newest first.
template <class W>
W* inSheets() {
  const QList<Overlay*> open = Overlay::open();
  // Walks the open overlays from the end of the list and returns the first visible W found in any
  // of them.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    for (W* w : (*it)->findChildren<W*>())
      if (w->isVisible()) return w;
  }
  return nullptr;
}

// From the gear under the chart: the settings sheet, its formula list, a formula's
// configuration with its colour palette, and the editor copying a formula.
void showIndicatorPages(Demo& d) {
  CandlestickWidget* page = d.find<CandlestickWidget>();
  // Without a chart, or with an empty formula strip after 20 s, nothing further opens.
  if (!page ||
      !d.waitFor([&] { return !page->formulaStrip()->items().isEmpty(); }, 20000, "the formula strip stayed empty"))
    return;
  page->formulaStrip()->settingsButton()->click();
  CandlestickSettings* settings = nullptr;
  if (!d.waitFor([&] { return (settings = inSheets<CandlestickSettings>()) != nullptr; }, 20000,
                 "the chart settings did not open"))
    return;
  settings->indicatorsRow()->click();
  IndicatorsSetting* list = nullptr;
  if (!d.waitFor([&] { return (list = inSheets<IndicatorsSetting>()) != nullptr; }, 20000,
                 "the formula list did not open"))
    return;
  d.shot("candlestick-indicators");
  // The first formula in the list opens its configuration page.
  list->items().front()->open();
  IndicatorConfigPage* config = nullptr;
  if (!d.waitFor([&] { return (config = inSheets<IndicatorConfigPage>()) != nullptr; }, 20000,
                 "the configuration page did not open"))
    return;
  d.shot("candlestick-indicator-config");
  // The palette is only shown when the formula has paint rows; it is then closed as the last open
  // overlay.
  if (!config->paintRows().isEmpty()) {
    config->paintRows().front().color->openPalette();
    d.shot("candlestick-indicator-colors");
    if (Overlay* palette = Overlay::open().back(); palette) palette->closeWith();
  }
  // The back button returns to the formula list; that wait records no message of its own.
  config->bar()->backButton()->click();
  d.waitFor([&] { return inSheets<IndicatorsSetting>() != nullptr; }, 20000);
  // The last formula's copy button opens the editor on a copy of it.
  list->items().back()->copyButton()->click();
  if (!d.waitFor([&] { return inSheets<IndicatorEditPage>() != nullptr; }, 20000, "the formula editor did not open"))
    return;
  d.shot("candlestick-indicator-edit");
}

const Scene chart{500, "candlestick", [](Demo& d) {
                    if (!openChart(d)) return;
                    showIndicatorPages(d);
                    // Every open overlay is closed before the wide and narrow shots of the chart.
                    for (Overlay* o : Overlay::open()) o->closeWith();
                    d.wideAndNarrow("candlestick");
                    // The detail page that the favourite's tap opened is popped at the end.
                    closeChartDetail(d);
                  }};

}  // namespace
}  // namespace velkan::demo
