// The quotes tab: the favourites, a block with child-block chips, and the instrument search with
// its hits and its history.
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>

#include "pages/quote_detail/open_quote_detail.h"
#include "pages/quotes/quotes_page.h"
#include "pages/quotes/quotes_search.h"
#include "session_demo/demo.h"

namespace velkan::demo {
namespace {

QuotesPage* quotesPage(Demo& d) {
  d.homeTab(HomeTab::Quotes);
  if (!d.waitFor([&] { return d.find<QuotesPage>() != nullptr; }, 20000, "the quotes page did not show"))
    return nullptr;
  return d.find<QuotesPage>();
}

// The list on show has rows, and the bars of them have come in.
bool listFilled(QuotesPage* page) {
  auto* store = page->store();
  return store && !store->rows().empty() && !store->bars.empty();
}

const Scene favourites{
    300, "quotes", [](Demo& d) {
      QuotesPage* page = quotesPage(d);
      if (!page) return;
      if (!d.waitFor([&] { return page->tabBar()->count() > 2 && listFilled(page); }, 20000,
                     "the favourites did not fill"))
        return;
      d.wideAndNarrow("quotes-favourites");

      // The first block whose list shows chips for its children, chosen as a tap on its tab does.
      int withChips = -1;
      for (int i = 0; i < page->body()->count() && withChips < 0; ++i)
        if (auto* block = qobject_cast<BlockQuotes*>(page->body()->widget(i)); block && !block->chips().isEmpty())
          withChips = i;
      if (withChips < 0) return d.fail(QStringLiteral("no block has child blocks"));
      page->tabBar()->setCurrentIndex(withChips);
      auto* block = qobject_cast<BlockQuotes*>(page->currentTabPage());
      if (!d.waitFor([&] { return listFilled(page) && block->table()->quoteModel()->rowCount() > 0; }, 20000,
                     "the block's list did not fill"))
        return;
      d.wideAndNarrow("quotes-block");
      page->tabBar()->setCurrentIndex(0);
    }};

QuotesSearch* openSearch(Demo& d, QuotesPage* page) {
  QTest::mouseClick(page->searchButton(), Qt::LeftButton);
  if (!d.waitFor([&] { return d.find<QuotesSearch>() != nullptr; }, 20000, "the search did not open")) return nullptr;
  return d.find<QuotesSearch>();
}

// Types the text as the input method commits Chinese, and waits for its own hits (those of the
// text before stay until replaced).
bool searchFor(Demo& d, QuotesSearch* search, const QString& text) {
  search->queryField()->clear();
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QCoreApplication::sendEvent(search->queryField(), &typed);
  return d.waitFor(
      [&] { return search->controller()->lastQuery == text.toStdString() && !search->resultTiles().isEmpty(); }, 20000,
      QStringLiteral("no hits for %1").arg(text));
}

bool showHistory(Demo& d, QuotesSearch* search) {
  search->queryField()->clear();
  return d.waitFor([&] { return search->showingHistory() && search->historyButtons().size() >= 2; }, 20000,
                   "the history did not show");
}

void closeSearch(Demo& d, QuotesSearch* search) {
  QPointer<QuotesSearch> closing(search);
  pop(search);
  d.waitFor([&] { return !closing || !closing->isVisible(); }, 20000, "the search did not close");
}

// Wide, the search opens inside the quotes tab; narrow, over the whole window. A change of width
// closes what was opened inside the tab, so each width opens its own.
const Scene search{310, "quotes-search", [](Demo& d) {
                     QuotesPage* page = quotesPage(d);
                     if (!page) return;
                     d.resize(1400, 900);
                     QuotesSearch* wide = openSearch(d, page);
                     if (!wide) return;
                     // Two choices make a history; the detail page they would open is not part of this
                     // group, so here the choices only note the instrument (the detail group's scenes
                     // open it).
                     {
                       struct Quiet {
                         OpenQuoteDetailHandler opener = setOpenQuoteDetailHandler(
                             [](QWidget*, const goproto::quant::admin::InstrumentCodeInfo&,
                                const std::vector<goproto::quant::quote_stat::TQuoteInfo>&, int) {});
                         ~Quiet() { setOpenQuoteDetailHandler(opener); }
                       } quiet;
                       for (const QString& text : {QStringLiteral("螺纹"), QStringLiteral("豆粕")}) {
                         if (!searchFor(d, wide, text)) return;
                         wide->select(wide->resultTiles().first()->instrument());
                       }
                     }
                     d.shot("quotes-search-wide");
                     if (!showHistory(d, wide)) return;
                     d.shot("quotes-search-history-wide");
                     closeSearch(d, wide);

                     d.resize(800, 900);
                     QuotesSearch* narrow = openSearch(d, page);
                     if (narrow && searchFor(d, narrow, QStringLiteral("沪深300"))) {
                       d.shot("quotes-search-narrow");
                       if (showHistory(d, narrow)) d.shot("quotes-search-history-narrow");
                       closeSearch(d, narrow);
                     }
                     d.resize(1400, 900);
                   }};

}  // namespace
}  // namespace velkan::demo
